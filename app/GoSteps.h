#pragma once
// Which Go steps this program carries out, and how each opens its window.
//
// Every step's window is registered by one explicit call at the program's start-up (WireProgram
// in program/ProgramWiring.cpp, called from main); a step nobody registered stays disabled in
// the Go menu and tool bar. A step that gets its window later is one more line there, for
// example
//
//     RegisterGoStep(GoStep::DefineData, {.run = [] { CDefineDataDlg dialog; dialog.ShowModal(); }});
//
// The registry needs no window: it only holds the factories, which the application calls.

#include <functional>

#include "app/GoWorkflow.h"
#include "platform/core/CString.h"

class wxWindow;

class wxDocMDIChildFrame;
class wxDocument;
class wxView;

enum class GoStep { SelectStyle, BuildWeb, DefineData, PreviewWeb, PublishWeb };
inline constexpr GoStep kAllGoSteps[] = {GoStep::SelectStyle, GoStep::BuildWeb, GoStep::DefineData, GoStep::PreviewWeb,
                                         GoStep::PublishWeb};

// How a step's window is made. A step that opens a document in the main frame's workspace gives
// its document (none: the program's plain document), its child frame (none: a maximised one)
// and its view (none: a view that only owns the frame). A step that is a dialog or a library
// call of its own gives `run` instead.
struct GoStepFactory
{
    std::function<wxDocument*()> makeDocument;
    std::function<wxDocMDIChildFrame*()> makeFrame;
    std::function<wxView*()> makeView;
    std::function<void()> run;

    bool OpensDocument() const { return makeDocument || makeFrame || makeView; }
};

// The step's command id (ID_GO_SELECT_STYLE ... ID_GO_PUBLISH_WEB).
int GoStepCommand(GoStep step);

// Registers (or replaces) the step's window factory.
void RegisterGoStep(GoStep step, GoStepFactory factory);
// Takes the step's factory away again (tests).
void UnregisterGoStep(GoStep step);
// The step's factory, or null while none is registered.
const GoStepFactory* FindGoStep(GoStep step);

// The availability the frame's commands are decided with: the registered steps, and the web
// commands (New, Open and Close Web), which the application always has.
GoStepAvailability RegisteredGoSteps();

// What the program does with the open web before it closes: builds the pages the site index
// marks as not yet built (pages added just before Exit would otherwise stay raw). Installed by
// the program's wiring; none installed does nothing.
void SetBuildMarkedPagesHook(
    std::function<void(const CString& webFolder, const CString& installFolder, const CString& styleName)> hook);
void BuildMarkedPagesOfWeb(const CString& webFolder, const CString& installFolder, const CString& styleName);

// The application's banner text command (Popup > Data...): asks for an image file in the
// installation's styles and opens the banner text sheet on it. Installed by the program's wiring;
// none installed does nothing (and the command reports false).
void SetEditBannerTextHook(std::function<void(wxWindow* owner, const CString& installFolder)> hook);
bool EditBannerText(wxWindow* owner, const CString& installFolder);
