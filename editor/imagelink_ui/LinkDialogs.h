#pragma once
// The link windows: the URL page (in the hyperlink, image and link-selection sheets), the
// link-selection sheet, the hyperlink sheet with its anchor text page, and the "Hyperlink
// Properties" dialog. Each is thin over its model in LinkModels.h.

#include <functional>
#include <memory>

#include "editor/imagelink_ui/LinkBoxes.h"
#include "editor/imagelink/LinkModels.h"
#include "ui/base/ContextHelpDialog.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"

// Loads res/xrc/imagelink.xrc once.
void InitImageLinkResources();

class CURLPage : public CPropertyPage
{
public:
    enum {
        IDD = 1586,
        IDC_PROTOCOL = 11023,
        IDC_PATH = 1044,
        IDC_BROWSE_FILE = 1045,
        IDC_BROWSE_WEB = 1046,
        IDC_BROWSE_NET = 1047,
        IDC_TARGET = 1018,
        IDC_TARGET_LABEL = 11025,
        IDC_FRAME = 11028,
        IDC_FRAME_LABEL = 11029
    };
    explicit CURLPage(CUrlPageModel& model);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    // In image mode, called with the link of a picture chosen with Browse File.
    std::function<void(const CString& link)> m_onImageChosen;
    CUrlPageModel& m_model;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnSelChangeProtocol();
    void OnBrowseFile();
    void OnBrowseWeb();
    void OnBrowseNet();
    void FocusChosenLink();
    void EnableBrowseFile();
};

// "Link Address": asks for one link.
class CURLSpecSheet : public CNoApplyPropertySheet
{
public:
    CURLSpecSheet(wxWindow* parent, CString* link, bool hideTarget, const CString& filePattern);
    // IDOK with *link set (made site-relative), or IDCANCEL with *link unchanged.
    int DoModal() override;
    BOOL OnCommand(int id) override;

    CUrlEntryModel m_model;
    CURLPage m_page;

private:
    CString* m_pLink;
};
int RunUrlEntrySheet(wxWindow* parent, CString* link, bool hideTarget, const CString& filePattern);

class CAnchorTextPage : public CPropertyPage
{
public:
    enum { IDD = 213, IDC_TEXT = 1037 };
    explicit CAnchorTextPage(CString& text);
    BOOL OnSetActive() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString& m_text;
};

class CHyperlinkSheet : public CNoApplyPropertySheet
{
public:
    CHyperlinkSheet(wxWindow* parent, CHyperlinkSheetModel& model);
    BOOL OnCommand(int id) override;

    CHyperlinkSheetModel& m_model;
    CURLPage m_urlPage;
    std::unique_ptr<CAnchorTextPage> m_pTextPage;
};
// Runs the hyperlink sheet; true on OK (then read the link with the model's GetLink).
bool RunHyperlinkSheet(wxWindow* parent, CHyperlinkSheetModel& model);

class CHyperlinkDlg : public CContextHelpDialog
{
public:
    enum { IDD = 174, IDC_PROTOCOL = 1082, IDC_URL = 1006, IDC_BROWSE_WWW = 1074, IDC_BROWSE_WEB = 1075 };
    CHyperlinkDlg(wxWindow* parent, CHyperlinkModel& model);
    BOOL OnCommand(int id) override;

    CHyperlinkModel& m_model;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowModel();
    CString FieldText() const;
};
// Runs the dialog on model.m_url; true on OK with the new link in model.m_url.
bool RunHyperlinkDialog(wxWindow* parent, CHyperlinkModel& model);
