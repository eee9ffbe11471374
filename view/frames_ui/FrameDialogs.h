#pragma once
// The frames designer's dialogs: Frame Input (a pane's size), Insert New Frame Set (how many
// frames, in rows or columns), Save Changes (for each modified frame page) and the Frame
// Properties sheet (the frame's page, name, scroll bars and resizing). Each is thin over the
// window-free values and checks of elements/frames/FrameDesignerRules.h.

#include <functional>
#include <memory>

#include "elements/frames/FrameDesignerRules.h"
#include "ui/base/ContextHelpDialog.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"

class wxToggleButton;

// Loads res/xrc/frames.xrc once.
void InitFramesResources();

class CFrameInputDlg : public CContextHelpDialog
{
public:
    enum { IDD = 105, IDC_VALUE = 1009, IDC_KIND = 1649 };
    // `initial` null: "1", Relative. The caption names the command; `helpContext` its topic.
    CFrameInputDlg(wxWindow* parent, const CFrameSizeEntry* initial, const CString& caption, UINT helpContext);
    CFrameSizeEntry GetResult() const { return m_result; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CFrameInputStart m_start;
    CString m_strCaption;
    CFrameSizeEntry m_result;
};

class CInsertFramesetDialog : public CContextHelpDialog
{
public:
    enum { IDD = 108, IDC_COUNT = 1000, IDC_ROWS = 11029, IDC_COLUMNS = 11028 };
    explicit CInsertFramesetDialog(wxWindow* parent);
    // A click on one of the two image buttons: 0 rows, 1 columns.
    void SelectOrientation(int orientation);

    int m_nOrientation = 0;
    int m_nCount = 0;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    wxToggleButton* m_pRows = nullptr;
    wxToggleButton* m_pColumns = nullptr;
};

class CSaveChangesDlg : public CContextHelpDialog
{
public:
    enum { IDD = 1581, IDC_LOCATION = 1023, IDC_YES = 1021, IDC_NO = 1022, IDC_YES_TO_ALL = 1019, IDC_CANCEL = 1020 };
    CSaveChangesDlg(wxWindow* parent, const CString& location);
    BOOL OnCommand(int id) override;
    // 0 Yes, 1 No, 2 Yes To All, 3 Cancel (also the close box).
    int GetResult() const { return m_nResult; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    CString m_strLocation;
    int m_nResult = 3;
};

// The first page of the Frame Properties sheet: where the frame's page is. The program gives
// the editor's URL page; without one the sheet offers a plain location box.
class CFrameUrlPage
{
public:
    virtual ~CFrameUrlPage() = default;
    virtual CPropertyPage& Page() = 0;
    // The location after OK ("file://" alone means none).
    virtual CString GetLocation() = 0;
    // The chosen location as the frame's source (relative to the site; may import the page).
    virtual CString MakeSiteRelative(const CString& location) = 0;
};
using FrameUrlPageMaker = std::function<std::unique_ptr<CFrameUrlPage>(const CString& source)>;
// Installs the program's URL page; answers the one installed before.
FrameUrlPageMaker SetFrameUrlPageMaker(FrameUrlPageMaker maker);

class CFrameAttributesPage : public CPropertyPage
{
public:
    enum { IDD = 212, IDC_NAME = 11036, IDC_AUTO = 11037, IDC_ALWAYS = 11038, IDC_NEVER = 11039, IDC_RESIZE = 11040 };
    explicit CFrameAttributesPage(CFrameDialogValues& values);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void Show();
    CFrameDialogValues& m_values;
};

class CFrameDialog : public CNoApplyPropertySheet
{
public:
    // `attributes` null: a new frame.
    CFrameDialog(wxWindow* parent, const CFrameAttributes* attributes, bool edit);
    ~CFrameDialog() override;
    // IDOK (1) or IDCANCEL (2).
    int DoModal() override;
    void GetFrameAttributes(CFrameAttributes& attributes) const;

    CFrameDialogValues m_values;
    std::unique_ptr<CFrameUrlPage> m_pUrlPage;
    CFrameAttributesPage m_attributesPage;
};
