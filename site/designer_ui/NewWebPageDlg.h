#pragma once
// "New Web Page": the title and file name of a page the designer is about to add. It proposes
// both, cleans the file name and refuses names that are invalid or already used in the web
// folder. The rules themselves need no window, so they are static and tested on their own.

#include <map>

#include "ui/base/ContextHelpDialog.h"
#include "platform/core/CString.h"

class wxStaticText;
class wxTextCtrl;

class CNewWebPageDlg : public CContextHelpDialog
{
public:
    enum { IDD = 176, IDC_TYPE = 1049, IDC_TITLE = 1050, IDC_FILE = 1051, IDC_BROWSE = 1052 };

    // `webFolder` ends in "/".
    CNewWebPageDlg(wxWindow* parent, const CString& webFolder);

    // Set before DoModal: the string id of the page type's name; optional presets.
    UINT m_nTypeId = 0;
    CString m_strTitle;
    CString m_strFileName; // without extension

    // The cleaning rule: the part before ".htm", blanks to "_", characters a file name must
    // not carry dropped, then a number appended until web folder + name + ".html" is free.
    static CString MakeFileName(const CString& webFolder, const CString& text);
    // What OK says about the two entries: 0 when they are accepted, else the message's id.
    static UINT CheckEntries(const CString& webFolder, const CString& title, const CString& fileName);
    // The proposals for empty entries: the kind's name and the kind's next number, raised until
    // the file name is free.
    static void Propose(const CString& webFolder, const CString& typeName, CString& title, CString& fileName);
    // The last number proposed for each kind of page in this run, so that the first page of each
    // kind is number 1 whatever was added before it (tests clear it).
    static std::map<CString, int> s_counters;

    BOOL OnCommand(int id) override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // Cleans the file-name edit; shows the cleaned text when it differs.
    void CleanFileNameEdit();
    void OnBrowse();

    CString m_strWebFolder;
    wxStaticText* m_pType = nullptr;
    wxTextCtrl* m_pTitle = nullptr;
    wxTextCtrl* m_pFile = nullptr;
};
