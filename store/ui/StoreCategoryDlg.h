#pragma once
// CStoreCategoryDlg: "Online Store - Category", one category's record: name, description, banner
// and icon images, column counts and whether it has subcategories. OK writes the record and
// hands the name back to the catalogue tree.

#include <functional>

#include "store/CategoryProperties.h"
#include "ui/base/ContextHelpDialog.h"

class CStoreCategoryDlg : public CContextHelpDialog
{
public:
    enum {
        IDD = 300,
        IDC_NAME = 1008,
        IDC_DESCRIPTION = 1211,
        IDC_BANNER = 1212,
        IDC_BROWSE_BANNER = 1213,
        IDC_ICON = 1214,
        IDC_BROWSE_ICON = 1215,
        IDC_COLUMNS = 1099,
        IDC_SUBCATEGORY = 1216,
        IDC_SUBCOLUMNS_LABEL = 1217,
        IDC_SUBCOLUMNS = 1100,
    };

    // `webFolder` ends in "/"; `name` receives the name written on OK.
    CStoreCategoryDlg(wxWindow* parent, const CString& webFolder, int categoryId, CString& name);

    // Ends with Cancel at once when the record is not there or the table cannot be opened.
    int DoModal() override;

    // The browse buttons: an image file for the banner or the icon (the reference the record
    // stores, or "" when none was taken).
    CString ChooseStoreImage();
    // The file the user picks; the open-file dialog unless replaced (tests).
    std::function<CString()> m_pickFile;

    CategoryProperties m_values;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void EnableSubColumns();
    void OnBrowse(int editId);

    CString m_webFolder;
    CString m_tablePath;
    int m_id;
    CString& m_nameOut;
    int m_subcategory = 0;
    bool m_changed = false;
};
