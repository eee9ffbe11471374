#pragma once
// The "Image Properties" sheet: the URL page, "Alignment", "Activation" (not for an image input)
// and "Properties", over CImagePropertiesModel.

#include "editor/imagelink/ImagePropertiesModel.h"
#include "editor/imagelink_ui/LinkDialogs.h"

class CImageAlignPage : public CPropertyPage
{
public:
    enum { IDD = 1579 };
    explicit CImageAlignPage(CImagePropertiesModel& model);
    BOOL OnSetActive() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void Select(int buttonId);
    CImagePropertiesModel& m_model;
};

class CImageAttrPage : public CPropertyPage
{
public:
    enum {
        IDD = 1580,
        IDC_ALT = 1030,
        IDC_BORDER = 1638,
        IDC_VSPACE = 1243,
        IDC_HSPACE = 1244,
        IDC_WIDTH = 1245,
        IDC_HEIGHT = 1246
    };
    explicit CImageAttrPage(CImagePropertiesModel& model);
    BOOL OnSetActive() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CImagePropertiesModel& m_model;
};

class CImageActivatePage : public CPropertyPage
{
public:
    enum {
        IDD = 1578,
        IDC_MAPPED = 1048,
        IDC_HYPERLINK = 1052,
        IDC_NONE = 1050,
        IDC_MAP_FILE = 1053,
        IDC_HYPERLINK_TEXT = 1051,
        IDC_HYPERLINK_LABEL = 11026,
        IDC_EDIT_MAP = 1066,
        IDC_BROWSE_MAP = 4,
        IDC_BROWSE_HYPERLINK = 3
    };
    explicit CImageActivatePage(CImagePropertiesModel& model);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void SetMode(int mode);
    void SaveTexts();
    void OnEditImageMap();
    CImagePropertiesModel& m_model;
};

class CImagePropertySheet : public CNoApplyPropertySheet
{
public:
    CImagePropertySheet(wxWindow* parent, CImagePropertiesModel& model);
    BOOL OnCommand(int id) override;

    CImagePropertiesModel& m_model;
    CURLPage m_urlPage;
    CImageAlignPage m_alignPage;
    CImageActivatePage m_activatePage;
    CImageAttrPage m_attrPage;
};

// Runs the sheet; true on OK (then read the result with the model's GetAttributes). Without a
// measurer of its own the model measures pictures beside the page being edited.
bool RunImagePropertiesDialog(wxWindow* parent, CImagePropertiesModel& model);
// The folder the page being edited lies in ("" when none).
CString ActivePageFolder();
