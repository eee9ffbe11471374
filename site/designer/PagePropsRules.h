#pragma once
// The page properties sheet without its windows: the values its five pages show, how they come
// from a site-tree entry and go back into it, the names of the page's own images and the copies
// of custom images into the web folder. The sheet and its pages only move these values to and
// from their controls.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "site/WebIndexPage.h"

// String ids of the sheet's messages.
constexpr unsigned IDS_PAGEPROPS_BAD_IMAGE_TYPE = 61588;    // "Requested Image file isn't a valid type."
constexpr unsigned IDS_PAGEPROPS_RESTORE_BANNER = 20760;    // "The default banner image is required ..."
constexpr unsigned IDS_PAGEPROPS_IMAGE_OUTSIDE_WEB = 20761; // "Image files named on this sheet must be ..."

// The four custom images of the Menu page, in the order of its edits.
enum MenuImage : int { MENU_IMAGE = 0, MENU_IMAGE_ON = 1, SUBMENU_IMAGE = 2, SUBMENU_IMAGE_ON = 3 };

// Which Menu page controls are enabled.
struct MenuPageEnabling
{
    bool imageRadio = true;
    bool textRadio = true;
    bool startNewMenuBar = true;
    bool menuText = true;
    bool menuImages = true; // the menu image and highlighted menu image with labels and Browse
};

// Which Banner page controls are enabled.
struct BannerPageEnabling
{
    bool parentRadio = true;
    bool image = true; // image edit, its label, Browse, the generate check
    bool text = true;  // the text edit and its label
};

class CPagePropsRules
{
public:
    // `webFolder` ends in "/".
    explicit CPagePropsRules(const CString& webFolder) : m_strWebFolder(webFolder) {}
    // What the copies into the web told since the last call (an image that cannot be copied),
    // in order: the window shows it after each step that copies (Save, BannerOk,
    // PrepareAdvancedBanner).
    CUserResult TakeNotices();

    // ---- the pages' values ----
    // General
    CString m_strTitle;
    int m_nStyleMode = 0;
    // Menu
    int m_bMenuNew = 0;
    int m_nLinkMode = 2; // radio: 0 image link, 1 text link, 2 no menu or link
    CString m_strMenuText;
    int m_bBodyLink = 0;
    CString m_arImages[4];
    // Banner
    int m_nBannerRadio = 0; // 0 from parent, 1 custom
    UINT m_nBannerTextOption = 0;
    CString m_strBannerFile;
    int m_bGenerateText = 0;
    CString m_strBannerText;
    // Security
    int m_bSecure = 0;
    CString m_strUser;
    CString m_strGroup;
    // Link
    bool m_bHasLinkPage = false;
    bool m_bStartOnLink = false;
    CString m_strLinkPage;
    CString m_strLinkParms;

    // Copies the entry into the values (the sheet's LoadFromPage).
    void Load(const CWebIndexPage& page);
    // Writes the values back after OK (the sheet's SaveToPage), with the image copies chosen on
    // the Menu page and the custom banner. FALSE when a copy failed (the values are stored).
    BOOL Save(CWebIndexPage& page);

    // ---- names ----
    // The page file name up to ".html" (banner names) and up to its first dot (menu names).
    static CString BannerBase(const CString& htmlFile);
    static CString MenuStem(const CString& htmlFile);
    CString DefaultBannerName() const { return BannerBase(m_strHtmlFile) + "_banner.gif"; }
    // TRUE when `file` names the page's own banner, given relative to the web or in full.
    BOOL IsDefaultBanner(const CString& file) const;
    // The names in the web folder a menu image goes to.
    std::vector<CString> MenuImageTargets(int which) const;
    static BOOL IsImageType(const CString& path);
    // An image name as the sheet uses it: a full path as it is, a relative name inside the web
    // folder. Empty when a relative name leaves the web folder.
    CString ResolveImage(const CString& name) const;
    // 0 when the Menu page's image names (the Banner page's image file) stay inside the web
    // folder, else the message id.
    UINT CheckMenuImageNames() const;
    UINT CheckBannerImageName() const;

    // ---- Menu page ----
    static int LinkModeFromMenuItem(int menuItem);
    static int MenuItemFromLinkMode(int linkMode);
    MenuPageEnabling MenuEnabling(const CWebIndexPage* parent, BOOL isHome, BOOL noMenu) const;
    // A file chosen with a Browse button: 0 and the edit takes it (the copy follows OK), or the
    // message id when its type is refused.
    UINT ChooseMenuImage(int which, const CString& path);

    // ---- Banner page ----
    void OnBannerFromParent();
    void OnCustomBanner();
    BannerPageEnabling BannerEnabling(BOOL isHomeType) const;
    // TRUE when setting the generate check must ask to restore the default banner image.
    BOOL GenerateNeedsDefaultBanner() const { return m_bGenerateText && !IsDefaultBanner(m_strBannerFile); }
    void AnswerRestoreBanner(BOOL yes);
    UINT ChooseBannerImage(const CString& path);
    // The Banner page's OK: adjusts text and file and makes the working copy.
    BOOL BannerOk(const CString& entryBannerText);
    // Advanced...: makes the working copy the banner text dialog draws on, from the chosen image,
    // or from the style's "default_banner.gif" when the page's own banner is chosen (whose full
    // name the image file then takes). FALSE when no copy could be made.
    BOOL PrepareAdvancedBanner();
    // The banner text dialog was confirmed with `text`.
    void AdvancedBannerDone(const CString& text);

    // ---- Security page ----
    void SecurityOk();

    const CString& WebFolder() const { return m_strWebFolder; }
    const CString& HtmlFile() const { return m_strHtmlFile; }
    CString WorkingBanner() const { return m_strWebFolder + "TEMPFILE_banner.gif"; }

private:
    BOOL CopyInto(const CString& source, const CString& name);
    // Copies, keeping what the copy tells; true when copied.
    bool CopyTelling(const CString& source, const CString& target);

    CString m_strWebFolder;
    CUserResult m_told;
    CString m_strHtmlFile;
    // Menu images chosen with Browse, copied into the web folder on OK only so that Cancel
    // leaves the page's images as they were.
    struct PendingCopy
    {
        int which;
        CString source;
    };
    std::vector<PendingCopy> m_pending;
    // Set when the Banner page's OK made the working copy in this run; a copy left over from
    // another page's run is never taken for this page's custom banner.
    bool m_bWorkingCopyMade = false;
};
