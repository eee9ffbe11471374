#pragma once
// The discussion-group wizard: one page, "Discussion Group Properties", that lists the web's
// discussion topics and lets the user add, rename (in place) and delete them; Finish writes
// them to the web's topic table. The page is thin over CDiscussionTopics.

#include "ui/base/CWizardPage.h"
#include "ui/base/CWizardSheet.h"
#include "ui/base/ContextHelpDialog.h"
#include "wizards/DiscussionTopics.h"

class wxListCtrl;
class wxListEvent;

// "Add Discussion Group Topic" (dialog 265).
class CAddTopicDlg : public CContextHelpDialog
{
public:
    enum { IDD = 265, IDC_TOPIC_NAME = 1125 };
    explicit CAddTopicDlg(wxWindow* parent);
    CString m_strName;

protected:
    bool BuildWindow(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The topics page (dialog 214).
class CCWizPage7 : public CCWizardPage
{
public:
    enum { IDD = 214, IDC_TOPICS = 1150, IDC_ADD = 1110, IDC_DELETE = 1122 };
    CCWizPage7();

    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    void OnCancel() override {}

    // The table read; empty until the page opens, when it becomes the web's topic table.
    CString m_strTablePath;
    CDiscussionTopics& Topics() { return m_topics; }
    wxListCtrl* TopicList() const;
    // The list's commands, as the buttons and clicks give them.
    void OnAdd();
    void OnDelete();
    void OnTopicClicked(int index);
    // An in-place edit ended with `text` (the list shows the model again afterwards).
    void OnEditEnded(int index, const CString& text);

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void FillList(int select);
    void OnEndLabelEdit(wxListEvent& event);

    CDiscussionTopics m_topics;
};

// The wizard sheet with its one page; the designer runs it with an empty caption.
class DGWizard : public CCWizardSheet
{
public:
    explicit DGWizard(const char* caption = "", wxWindow* parent = nullptr, UINT selectPage = 0);
    CCWizPage7 m_page;
};

// Runs the wizard for the web folder (ending in "/"). ID_WIZFINISH or IDCANCEL.
int RunDiscussionGroupWizard(wxWindow* parent, const CString& webFolder);
