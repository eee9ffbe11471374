#pragma once
// "Spelling": the word the speller does not know, the speller's suggestions and what to do with
// the word. The dialog ends with the id of the button pressed: Ignore (7), Ignore All (8),
// Change (9), Change All (10), Add (1001) or Cancel (2); the change-to text is read on Change and
// Change All.

#include <vector>

#include "editor/find/SpellChecker.h"
#include "ui/base/ContextHelpDialog.h"

class CSpellDlg : public CContextHelpDialog
{
public:
    enum {
        IDD = 194,
        IDC_IGNORE = 7,
        IDC_IGNORE_ALL = 8,
        IDC_CHANGE = 9,
        IDC_CHANGE_ALL = 10,
        IDC_ADD = 1001,
        IDC_CHANGE_TO = 100,
        IDC_SUGGESTIONS = 102,
        IDC_WORD = 103,
    };
    CSpellDlg(const CString& word, const std::vector<CString>& suggestions, wxWindow* parent);

    const CString& GetChangeTo() const { return m_strChangeTo; }
    BOOL OnCommand(int id) override;
    void OnSuggestionChosen();
    // The dialog's answer as the spell checker takes it.
    static CSpellChecker::Decision DecisionOf(int result, const CString& changeTo);

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    CString m_strWord;
    std::vector<CString> m_suggestions;
    CString m_strChangeTo;
};

// The layouts of res/xrc/findspell.xrc, loaded once.
void InitFindSpellResources();
