#pragma once
// What adding, importing and removing pages asks of the user: the "Add Page" and "New Web Page"
// dialogs, the page wizards, the page properties sheet and the import file dialog (CAddPageUi),
// and the decisions between them (CAddPageRequests). The site designer's window supplies both;
// tests answer them from a script.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "site/SiteTree.h"

// Where the "Add Page" dialog puts a new or imported page (its radio group, in that order).
enum AddPagePlace : int { PLACE_HOME = 0, PLACE_SECURE_HOME = 1, PLACE_ADMIN_HOME = 2, PLACE_CURRENT = 3 };

// What a wizard sheet ended with.
enum class WizardResult {
    NoWizard, // the type has no wizard
    Finish,
    Cancel
};

class CAddPageUi
{
public:
    virtual ~CAddPageUi() = default;
    // "Add Page": the flags enable the three radios beside Home Page. FALSE on Cancel; else the
    // chosen place.
    virtual BOOL AskPlace(BOOL secureHome, BOOL adminHome, BOOL currentPage, int& place) = 0;
    // "New Web Page" for a page type (the string id of its name): title and file name without
    // extension. FALSE on Cancel.
    virtual BOOL AskNewPage(int type, CString& title, CString& baseName) = 0;
    // The wizard sheet of a page type for the page of `item`; `exists` when the page was there
    // before. Types without a wizard give NoWizard.
    virtual WizardResult RunWizard(int type, HSITEITEM item, BOOL exists) = 0;
    // The store wizard of an Online Store page (its Data step goes through RunWizard).
    virtual WizardResult RunStoreWizard(HSITEITEM item) { return RunWizard(PAGE_STORE, item, TRUE); }
    // Whether RunWizard has a wizard sheet for the type (the Wizard command), and a data step (the
    // Data command). A type whose pages are finished by them is offered for adding only while
    // the program has them. A scripted answerer has them all.
    virtual BOOL HasWizard(int /*type*/) const { return TRUE; }
    virtual BOOL HasDataStep(int /*type*/) const { return TRUE; }
    // The page properties sheet for the page of `item`; TRUE when OK applied its changes.
    virtual BOOL EditProperties(HSITEITEM item) = 0;
    // The import file dialog, opened in `folder`; the chosen files (full paths). FALSE on Cancel.
    virtual BOOL AskImportFiles(const CString& folder, std::vector<CString>& files) = 0;
};

// Who the page commands speak to besides their dialogs: it answers their decisions (the requests
// below, and a package's CKeepPackageFileRequest), and it reads at once what a command told before
// the command opens a dialog or a wizard, so that the user sees it first. What a command tells
// after its last dialog comes back as its result.
class CAddPageRequests : public CUserRequests
{
public:
    virtual void TellBeforeDialog(const CUserResult& told) = 0;
};

// Removing the selected page with the pages below it, or (`module`) the whole web module it
// belongs to: whether it goes.
enum class RemovePages { Remove, Keep };
struct CRemovePagesRequest : CUserDecision<CRemovePagesRequest, RemovePages>
{
    explicit CRemovePagesRequest(bool wholeModule) : CUserDecision(RemovePages::Keep), module(wholeModule) {}
    bool module;
};

// An imported page (its file name without extension): whether the web's style applies to it, or
// it keeps its own look.
enum class ImportedPageStyle { Apply, KeepOwn };
struct CImportedPageStyleRequest : CUserDecision<CImportedPageStyleRequest, ImportedPageStyle>
{
    explicit CImportedPageStyleRequest(const CString& name) : CUserDecision(ImportedPageStyle::Apply), baseName(name) {}
    CString baseName;
};

// Running the wizard of a page that exists, which may write over the user's changes to its pages.
enum class WizardOverwrite { Run, Skip };
struct CWizardOverwriteRequest : CUserDecision<CWizardOverwriteRequest, WizardOverwrite>
{
    CWizardOverwriteRequest() : CUserDecision(WizardOverwrite::Skip) {}
};
