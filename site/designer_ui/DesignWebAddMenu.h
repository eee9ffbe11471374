#pragma once
// The "Menu" page of the page properties sheet: how the page appears in its parent's menu, its
// menu text and its four custom menu images.

#include "ui/base/PropertyPage.h"

class CPagePropsRules;
class CWebIndexPage;

class CDesignWebAddMenu : public CPropertyPage
{
public:
    enum {
        IDD = 320,
        IDC_MENU_NEW = 1176,
        IDC_IMAGE_LINK = 1177, // the radio group 1177-1179
        IDC_TEXT_LINK = 1178,
        IDC_NO_LINK = 1179,
        IDC_MENU_TEXT = 1184,
        IDC_BODY_LINK = 1222,
        IDC_MENU_IMAGE = 1272,
        IDC_MENU_ON_IMAGE = 1009,
        IDC_SUBMENU_IMAGE = 1277,
        IDC_SUBMENU_ON_IMAGE = 1010,
        IDC_MENU_TEXT_LABEL = 11184,
        IDC_BROWSE_FIRST = 11300, // + the image's index
        IDC_IMAGE_LABEL_FIRST = 11310
    };
    static const int kImageEdits[4];

    explicit CDesignWebAddMenu(CPagePropsRules& rules);

    // Set by the sheet before it opens.
    const CWebIndexPage* m_pParentPage = nullptr;
    BOOL m_bIsHome = FALSE;
    BOOL m_bNoMenu = FALSE;

    // A file chosen for one of the images (MenuImage order): refused with a message when its
    // type is not an image type, else shown in its edit and copied into the web on OK.
    BOOL TakeImage(int which, const CString& path);
    // Enables the controls for the current link mode and the page's place.
    void EnableControls();

    BOOL OnKillActive() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void onRadio();
    void onBrowse(int which);

    CPagePropsRules& m_rules;
    CString m_arFolders[4] = {".", ".", ".", "."}; // the folder each Browse button used last
};

class wxWindow;
// The image file dialog of the Menu and Banner pages' Browse buttons, opened in `folder`; on OK
// `path` is the chosen file and `folder` remembers its folder.
BOOL BrowseImageFile(wxWindow* owner, CString& folder, CString& path);
