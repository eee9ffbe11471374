#pragma once
// The dialogs the insert, element and table commands of the page view open. The commands know
// them only as these hooks, which take and hand back plain values (or the element to edit) and
// answer true on OK; the program connects the real dialogs, tests put fakes here. An empty hook
// leaves its command without effect.

#include <functional>
#include <vector>

#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/form/Form.h"
#include "elements/form/FormControl.h"
#include "elements/table/Table1.h"
#include "platform/core/CString.h"

class CApplet;
class CPageView;
struct CUserResult;
class CUserRequests;

// Text Box Properties.
struct CTextBoxValues
{
    static constexpr int SingleLine = 0, Password = 1, File = 2, MultipleLine = 3;
    CString m_strName, m_strValue;
    int m_nType = SingleLine;
    int m_nWidth = 0, m_nMaxLength = 0;
    // Number of Lines (a multi-line field only).
    int m_nLines = 0;
};

// Check Box and Radio Button Properties.
struct CToggleValues
{
    CString m_strName, m_strValue;
    bool m_bChecked = false;
};

// The list box dialog, for a drop-down (list-box flag off) or a list box.
struct CListBoxValues
{
    bool m_bListBox = false;
    CString m_strName;
    int m_nHeight = 1;
    bool m_bMultiple = false;
    std::vector<COptionDefinition> m_items;
};

// Button Properties.
struct CButtonValues
{
    CString m_strName, m_strLabel;
    bool m_bSubmit = true;
};

// Horizontal Rule Properties; the alignment is the dialog's text ("Left", "Center", "Right").
struct CHorRuleValues
{
    CString m_strAlign = "Center";
    int m_nHeight = 2;
    int m_nWidth = 100;
    bool m_bPercent = true;
    bool m_bShading = true;
};

// The hyperlink sheet: told whether the selection is empty; a new link with an empty selection
// needs its anchor text.
struct CHyperlinkValues
{
    bool m_bSelectionEmpty = true;
    CString m_strAnchorText;
    CLinkAttributes m_link;
};

// The image sheet: the attribute record and the link it puts the image in (empty: none).
struct CImageValues
{
    CImageAttributes m_attributes;
    CString m_strLink, m_strTarget;
};

// The order button wizard: the page's path goes in, the HTML it generated comes back.
struct COrderButtonValues
{
    CString m_strPagePath;
    CString m_strHtml;
};

struct CViewDialogHooks
{
    std::function<bool(CTextBoxValues&)> textBox;
    std::function<bool(CToggleValues&)> checkBox;
    std::function<bool(CToggleValues&)> radioButton;
    std::function<bool(CListBoxValues&)> listBox;
    std::function<bool(CButtonValues&)> button;
    // Comment Properties and Tagname: the text.
    std::function<bool(CString&)> comment;
    std::function<bool(CString&)> tagname;
    // Anchor Properties: the name (filled for Rename).
    std::function<bool(CString&)> anchor;
    std::function<bool(CHyperlinkValues&)> hyperlink;
    std::function<bool(CFormAttributes&)> form;
    // The form properties sheet on the form itself (its hidden fields too): a new form before it
    // goes into the page, and a form of the page (replaced as one undo step). When set, these
    // are used instead of `form`.
    std::function<bool(CForm& form)> newForm;
    std::function<void(CPageView&, CForm&)> formProperties;
    std::function<bool(CTableAttributes&)> insertTable;
    std::function<bool(CHorRuleValues&)> horRule;
    std::function<bool(CImageValues&)> image;
    // The table properties sheet works on the table itself (through its own undo records).
    std::function<void(CPageView&, CTable1&)> tableProperties;
    std::function<void(CPageView&, CApplet&)> appletProperties;
    std::function<void(CPageView&)> insertApplet;
    std::function<bool(COrderButtonValues&)> orderButton;
    // The page's file path (the order wizard's source text, the print header's fallback title).
    std::function<CString(const CPageView&)> pagePath;
    // Shows what a command tells when it refuses (an empty anchor name); unset: nobody is told.
    std::function<void(const CUserResult&)> tell;
    // Who answers the commands' decisions (deleting a table's row or column); unset: nothing is
    // deleted.
    CUserRequests* requests = nullptr;
};

// The hooks every page view's commands use.
CViewDialogHooks& ViewDialogHooks();
