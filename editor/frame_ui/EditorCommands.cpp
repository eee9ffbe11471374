/*
 * Builds the single dispatcher that holds the editor's page-view command groups and attaches it to
 * a page window. The first request for the dispatcher also connects the hooks those commands read:
 * current character format, data folder, clipboard, Font Style dialog and the editor's other
 * dialogs. Attaching a window asks for the dispatcher, so the hooks are in place before that
 * window's handler can run a command. The Font Style hook converts a character format to the
 * dialog's record and back, and the two conversion functions must stay in step.
 */
#include "editor/frame_ui/EditorCommands.h"

#include <wx/app.h>

#include "editor/dialogs_ui/EditorDialogs.h"
#include "editor/dialogs/FontStyleModel.h"
#include "editor/frame_ui/EditorDialogHooks.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame_ui/FormatBar.h"
#include "editor/panes/LocalServerCalls.h"
#include "elements/CharFormat.h"
#include "elements/Element.h"
#include "ui/base/AppShell.h"
#include "view/EditorState.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/CommandRules.h"
#include "view/commands/FormatCommands.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands_ui/PageCommandHandler.h"
#include "view/commands_ui/WxPageClipboard.h"
#include "view/dragdrop_ui/PageDragDrop.h"
#include "view/formctl_ui/FormControlHost.h"
#include "view/insert/ElementCommands.h"
#include "view/insert/InsertCommands.h"
#include "view/insert/TableCommands.h"
#include "view/insert_ui/PageContextHandler.h"
#include "view/insert_ui/PagePrintout.h"
#include "view/ui/FormsView.h"

namespace {

// The Font Style dialog works on its own record of the format.
CFontStyleRecord RecordOf(const CCharFormat& format)
{
    // Each attribute bit becomes its own flag in the record. A flag added here needs its
    // counterpart in both the mask and the list of TakeRecord, or the dialog's choice for it is
    // lost.
    const std::uint32_t a = format.m_nAttributes;
    CFontStyleRecord record;
    record.m_bBold = (a & CElement::AttrBold) != 0;
    record.m_bItalic = (a & CElement::AttrItalic) != 0;
    record.m_bUnderline = (a & CElement::AttrUnderline) != 0;
    record.m_bStrikeOut = (a & CElement::AttrStrike) != 0;
    record.m_bSubscript = (a & CElement::AttrSubscript) != 0;
    record.m_bSuperscript = (a & CElement::AttrSuperscript) != 0;
    record.m_bTypewriter = (a & CElement::AttrTeletype) != 0;
    record.m_bBlink = (a & CElement::AttrBlink) != 0;
    // The record gets 0 where the format carries NoColor, so the dialog never sees that marker
    // value.
    record.m_color = format.m_color == CCharFormat::NoColor ? 0 : format.m_color;
    record.m_nSizeIndex = format.m_nSize;
    record.m_strFace = format.m_face;
    // A format in the default face starts in mode 0, which TakeRecord treats as leaving face and
    // colour alone; a format with another face starts in mode 1, which writes both back.
    record.m_nFaceMode = format.m_face != CFontStyleModel::DefaultFace ? 1 : 0;
    return record;
}

// Writes the dialog's record back into the format it came from, changing only what the dialog
// covers.
void TakeRecord(const CFontStyleRecord& record, CCharFormat& format)
{
    // Only the eight style bits are cleared before the chosen ones are set again, so other
    // attribute bits in the format survive. With bold and another bit set and the record's flags
    // all off, bold goes and the other bit stays.
    std::uint32_t a =
        format.m_nAttributes &
        ~(CElement::AttrBold | CElement::AttrItalic | CElement::AttrUnderline | CElement::AttrStrike |
          CElement::AttrSubscript | CElement::AttrSuperscript | CElement::AttrTeletype | CElement::AttrBlink);
    if (record.m_bBold) a |= CElement::AttrBold;
    if (record.m_bItalic) a |= CElement::AttrItalic;
    if (record.m_bUnderline) a |= CElement::AttrUnderline;
    if (record.m_bStrikeOut) a |= CElement::AttrStrike;
    if (record.m_bSubscript) a |= CElement::AttrSubscript;
    if (record.m_bSuperscript) a |= CElement::AttrSuperscript;
    if (record.m_bTypewriter) a |= CElement::AttrTeletype;
    if (record.m_bBlink) a |= CElement::AttrBlink;
    format.m_nAttributes = a;
    // A size index of 0 or below becomes 3, while an index of 5 is stored as 5.
    format.m_nSize = record.m_nSizeIndex > 0 ? record.m_nSizeIndex : 3;
    // Face mode 0: the dialog left face, colour and size as they were.
    if (record.m_nFaceMode == 0) return;
    // An empty face name stands for the default face.
    format.m_face = record.m_strFace.IsEmpty() ? CString(CFontStyleModel::DefaultFace) : record.m_strFace;
    // Mode 2 drops the colour to NoColor whatever the record holds; other modes that get this far
    // store the record's colour.
    format.m_color = record.m_nFaceMode == 2 ? CCharFormat::NoColor : record.m_color;
}

// Sets process-wide hooks, so it runs once, from the dispatcher's initialiser. The lambdas look up
// the shell, the frame and the current format when called, not when connected, and so follow
// whichever editor is active then.
void ConnectHooks()
{
    CPageCommandHooks& hooks = PageCommandHooks();
    // The commands' rules ask the local-server calls' flag, as the editor's page views do.
    hooks.isRemoteCallBlocking = [] { return RAZI_IsRemoteCallBlocking() != FALSE; };
    hooks.getCurrentFormat = [] { return GetCurrentCharFormat(); };
    hooks.setCurrentFormat = [](const CCharFormat& format) { SetCurrentCharFormat(format); };
    // With no application shell the folder is an empty string, which callers must be ready for.
    hooks.dataFolder = [] {
        IAppShell* shell = GetAppShell();
        return shell ? shell->GetOpenWeb().dataFolder : CString();
    };
    ConnectEmbeddedFocusHook();
    ConnectSystemClipboard();
    FontStyleDialogHook() = [](CCharFormat& values) {
        CFontStyleModel model(RecordOf(values));
        wxWindow* parent = CEditorFrame::GetActive();
        // The parent is the active editor frame, else the application's top window, else null.
        // When the dialog answers false the format is left as it was.
        if (!RunFontStyleDialog(parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr), model)) return false;
        CFontStyleRecord record = RecordOf(values);
        TakeRecord(model.SetFontStyle(record), values);
        return true;
    };
}

} // namespace

// The static is built on the first call and stays for the rest of the program, so the returned
// reference can be kept. Later calls run no part of the initialiser, and C++ lets just one thread
// run it.
const CPageCommandDispatcher& EditorCommandDispatcher()
{
    static const CPageCommandDispatcher dispatcher = [] {
        ConnectHooks();
        ConnectEditorDialogs();
        CPageCommandDispatcher d;
        d.AddGroup(GetEditCommands());
        d.AddGroup(GetFormatCommands());
        d.AddGroup(GetInsertCommands());
        d.AddGroup(GetElementCommands());
        d.AddGroup(GetTableCommands());
        // The print commands get two callbacks: one for the dialog parent, one for the page's
        // path, which is empty when no editor is active.
        d.AddGroup(GetPrintCommands(&EditorDialogParent, [](const CPageView&) {
            CEditorFrame* editor = CEditorFrame::GetActive();
            return editor ? editor->Session().GetPathName() : CString();
        }));
        return d;
    }();
    return dispatcher;
}

// The lambdas below hold the window by reference, so it must outlive the handlers and the drop
// support attached to it.
CPageContextHandler* AttachEditorCommands(CPageWindow& window)
{
    CPageCommandHandler::Attach(window, EditorCommandDispatcher());
    // The context menu follows the mode of the editor that shows the window.
    CPageContextHandler* context = CPageContextHandler::Attach(window, [&window] {
        // The editor is asked for afresh at each call, so a change of view mode needs no new
        // attachment. A view without an editor counts as Wysiwyg.
        const std::shared_ptr<const IPageViewEditor> editor = window.GetView().GetEditor();
        return editor ? editor->GetViewMode() : EditorViewMode::Wysiwyg;
    });
    InstallPageDragAndDrop(&window, window.GetView(), [&window] { window.Sync(); });
    CFormControlHost::Attach(window);
    return context;
}
