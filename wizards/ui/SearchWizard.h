#pragma once
// The search-results wizard's windows: the table page, the fields page and the sort-and-totals
// page in a wizard sheet captioned "Search-Results Properties". The pages are thin: what they
// offer, enable and write comes from CSearchWizardModel. One set of pages serves the whole
// program run, so that a run starts from the choices of the last one.

#include "ui/base/CWizardPage.h"
#include "platform/core/CString.h"
#include "wizards/SearchWizardModel.h"

class CWebIndexPage;
class wxCheckListBox;
class wxListBox;

// The table page (dialog 110).
class CCWizPage2 : public CCWizardPage
{
public:
    enum { IDD = 110, IDC_TABLES = 1012 };
    explicit CCWizPage2(CSearchWizardModel& model);

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    // The list's selection changed: Next follows it.
    BOOL IsTableSelected();
    wxListBox* TableList() const;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CSearchWizardModel& m_model;
};

// The fields page (dialog 111).
class CCWizPage3 : public CCWizardPage
{
public:
    enum {
        IDD = 111,
        IDC_SEARCH_LIST = 1150,
        IDC_DISPLAY_LIST = 1151,
        IDC_FORMAT_TABLE = 1159,
        IDC_FORMAT_LIST = 1160,
        IDC_FORM_SINGLE = 1161,
        IDC_FORM_ALL = 1162,
        IDC_MATCH_WORD = 1163,
        IDC_MATCH_PHRASE = 1164,
        IDC_COMBINE_ALL = 1165,
        IDC_COMBINE_ANY = 1166
    };
    explicit CCWizPage3(CSearchWizardModel& model);

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // The finish sequence; FALSE keeps the wizard open after a reported failure.
    BOOL OnWizardFinish() override;
    void UpdateWizardButtons();
    void FillFieldLists();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    wxCheckListBox* List(int id) const;
    CSearchWizardModel& m_model;
};

// The sort-and-totals page (dialog 112).
class CCWizPage4 : public CCWizardPage
{
public:
    enum {
        IDD = 112,
        IDC_SORT_LIST = 1151,
        IDC_TOTALS_LIST = 1152,
        IDC_NO_SORT = 1246,
        IDC_ASCENDING = 1247,
        IDC_DESCENDING = 1248,
        IDC_GROUPED = 1249,
        IDC_SUBTOTALS = 1006,
        IDC_COUNT = 1007
    };
    CCWizPage4(CSearchWizardModel& model, CCWizPage3& fieldsPage);

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
    void FillSortAndTotalsLists();
    // A sort entry was ticked, unticked or selected (-1: the selection, whatever it is).
    void OnSortFieldChange(int entry = -1);
    void OnTotalsChange();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    wxCheckListBox* List(int id) const;
    void EnableControls();
    CSearchWizardModel& m_model;
    CCWizPage3& m_fieldsPage;
};

// The three pages and the model behind them.
class CSearchWizardPages
{
public:
    CSearchWizardPages();
    CSearchWizardPages(const CSearchWizardPages&) = delete;
    CSearchWizardPages& operator=(const CSearchWizardPages&) = delete;

    CSearchWizardModel m_model;
    CCWizPage2 m_page2;
    CCWizPage3 m_page3;
    CCWizPage4 m_page4;
};

// The pages of the program run, made on first use and gone when the program's windows are.
CSearchWizardPages& GetSearchWizardPages();

// Where the wizard works: the web's folder and its data folder (both ending in "/") and the
// web's name for messages.
struct CSearchWizardSetup
{
    CString webFolder;
    CString dataFolder;
    CString webName;
};

// Runs the wizard for `page` (the site tree's own entry, which Finish registers as a results
// page). Returns ID_WIZFINISH or IDCANCEL; the wizard is not shown, and the result is IDCANCEL
// after a message, when the page's file name gives its companion files no name or when the data
// folder offers no table.
int RunSearchWizard(wxWindow* parent, CWebIndexPage& page, const CSearchWizardSetup& setup,
                    CSearchWizardPages& pages = GetSearchWizardPages());
