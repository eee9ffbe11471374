#pragma once
// What adding, importing and removing pages asks of the user beyond the questions of their
// prompt: the "Add Page" and "New Web Page" dialogs, the page wizards, the page properties sheet
// and the import file dialog. The site designer's window supplies them; tests answer them from
// a script.

#include <vector>

#include "platform/core/CString.h"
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
