/*
 * Holds one page's properties between a site-tree entry and an edit sheet, and makes the file
 * copies that go with them. Load comes first: it takes the page file name from which the image
 * names derive and drops the previous page's choices. The page handlers then change the values,
 * and Save writes them to an entry. Chosen menu images are only queued until Save, while a custom
 * banner is copied at once to a working file that Save picks up. What the copies tell collects
 * until TakeNotices hands it over.
 */
#include "site/designer/PagePropsRules.h"

#include "platform/core/Paths.h"
#include "platform/core/CopyFile.h"

namespace {
// A banner text of one blank stands for "no text on the banner".
bool HasBannerText(const CString& text)
{
    return !text.IsEmpty() && text != " ";
}
// An entry of another type also counts once it names a link page. Save writes the link fields back
// only when this held at Load.
bool IsLinkEntry(const CWebIndexPage& page)
{
    return page.m_nPageType == PAGE_LINK || page.m_nPageType == PAGE_WIZARD_LINK || !page.m_strLinkPage.IsEmpty();
}
} // namespace

CString CPagePropsRules::BannerBase(const CString& htmlFile)
{
    const int at = htmlFile.Find(".html");
    return at < 0 ? htmlFile : htmlFile.Left(at);
}

// Cuts at the first dot, where BannerBase cuts at ".html": "news.v2.html" gives "news" here and
// "news.v2" there.
CString CPagePropsRules::MenuStem(const CString& htmlFile)
{
    const int at = htmlFile.Find('.');
    return at < 0 ? htmlFile : htmlFile.Left(at);
}

BOOL CPagePropsRules::IsDefaultBanner(const CString& file) const
{
    const CString name = DefaultBannerName();
    return file == name || file == m_strWebFolder + name;
}

// A menu image also goes to the submenu name: for "news.html", MENU_IMAGE gives "news_menu.gif"
// and "news_submenu.gif". An unknown index gives no names, so nothing is copied.
std::vector<CString> CPagePropsRules::MenuImageTargets(int which) const
{
    const CString stem = MenuStem(m_strHtmlFile);
    switch (which) {
    case MENU_IMAGE: return {stem + "_menu.gif", stem + "_submenu.gif"};
    case MENU_IMAGE_ON: return {stem + "_menuon.gif", stem + "_submenuon.gif"};
    case SUBMENU_IMAGE: return {stem + "_submenu.gif"};
    case SUBMENU_IMAGE_ON: return {stem + "_submenuon.gif"};
    default: return {};
    }
}

BOOL CPagePropsRules::IsImageType(const CString& path)
{
    CString ext = ExtensionOf(path);
    ext.MakeLower();
    return ext == ".gif" || ext == ".jpeg" || ext == ".jpg";
}

CString CPagePropsRules::ResolveImage(const CString& name) const
{
    if (name.IsEmpty() || name[0] == '/') return name;
    if (!IsInsideFolder(m_strWebFolder, name)) return CString();
    return m_strWebFolder + name;
}

// A typed name is taken relative to the web folder; one that climbs out of it would make the
// sheet read, and the generator later write, files elsewhere.
UINT CPagePropsRules::CheckMenuImageNames() const
{
    // Empty names are skipped first because ResolveImage returns them empty too, which would look
    // like a refusal.
    for (const CString& image : m_arImages)
        if (!image.IsEmpty() && ResolveImage(image).IsEmpty()) return IDS_PAGEPROPS_IMAGE_OUTSIDE_WEB;
    return 0;
}

UINT CPagePropsRules::CheckBannerImageName() const
{
    if (m_nBannerRadio == 1 && !m_strBannerFile.IsEmpty() && ResolveImage(m_strBannerFile).IsEmpty())
        return IDS_PAGEPROPS_IMAGE_OUTSIDE_WEB;
    return 0;
}

// Stored 1 and 2 become radio 0 and 1, and anything else becomes 2. MenuItemFromLinkMode reverses
// this, so a stored 7 would come back as 0.
int CPagePropsRules::LinkModeFromMenuItem(int menuItem)
{
    return menuItem == 1 ? 0 : menuItem == 2 ? 1 : 2;
}

int CPagePropsRules::MenuItemFromLinkMode(int linkMode)
{
    return linkMode == 0 ? 1 : linkMode == 1 ? 2 : 0;
}

void CPagePropsRules::Load(const CWebIndexPage& page)
{
    // Set before the rest, since DefaultBannerName below builds on it.
    m_strHtmlFile = page.GetHtmlFile();
    m_pending.clear();
    m_bWorkingCopyMade = false;

    m_strTitle = page.m_strTitle;
    m_nStyleMode = page.m_nStyleMode != 0 ? 1 : 0;

    m_bMenuNew = page.m_bMenuNew ? 1 : 0;
    m_nLinkMode = LinkModeFromMenuItem(page.m_nMenuItem);
    // The title is only shown in place of an empty menu text. Save leaves the entry's text empty
    // while the value still equals the old title, so it goes on following the title.
    m_strMenuText = page.m_strMenuText.IsEmpty() ? page.m_strTitle : page.m_strMenuText;
    m_arImages[MENU_IMAGE] = page.m_strMenuCustomImg;
    m_arImages[MENU_IMAGE_ON] = page.m_strMenuOnCustomImg;
    m_arImages[SUBMENU_IMAGE] = page.m_strSubmenuCustomImg;
    m_arImages[SUBMENU_IMAGE_ON] = page.m_strSubmenuOnCustomImg;
    m_bBodyLink = page.m_bBodyLink ? 1 : 0;

    m_strBannerText = page.m_strBannerText.IsEmpty() ? page.m_strTitle : page.m_strBannerText;
    // The low four bits are the radio, the next four the text option: 17 splits into 1 and 16, and
    // Save joins them again.
    m_nBannerRadio = static_cast<int>(page.m_nBannerOptions & 15);
    m_nBannerTextOption = page.m_nBannerOptions & 240;
    m_strBannerFile = page.m_strBannerSourceFile.IsEmpty() ? DefaultBannerName() : page.m_strBannerSourceFile;
    // Tests the entry's own text, not m_strBannerText, which may just have been filled with the
    // title.
    m_bGenerateText = m_nBannerRadio == 1 && HasBannerText(page.m_strBannerText) ? 1 : 0;

    m_bSecure = page.m_nSecure != 0 ? 1 : 0;
    m_strUser = page.m_strUser;
    m_strGroup = page.m_strGroup;

    m_bHasLinkPage = IsLinkEntry(page);
    m_bStartOnLink = page.m_nPageType == PAGE_LINK && page.m_strLinkPage.IsEmpty();
    m_strLinkPage = page.m_strLinkPage;
    m_strLinkParms = page.m_strLinkParms;
}

CUserResult CPagePropsRules::TakeNotices()
{
    CUserResult told = std::move(m_told);
    m_told = CUserResult();
    return told;
}

bool CPagePropsRules::CopyTelling(const CString& source, const CString& target)
{
    CUserResult copied = CopyFileKeepStatus(source, target, FALSE);
    // Read before the result is moved away on the next line.
    const bool ok = copied.ok();
    m_told.TakeNotices(std::move(copied));
    return ok;
}

BOOL CPagePropsRules::CopyInto(const CString& source, const CString& name)
{
    // The names come from the page's file name, which a damaged index could make climb out.
    if (!IsInsideFolder(m_strWebFolder, name)) return FALSE;
    return CopyTelling(source, m_strWebFolder + name) ? TRUE : FALSE;
}

BOOL CPagePropsRules::Save(CWebIndexPage& page)
{
    BOOL ok = TRUE;
    // Kept because the title is overwritten below, and texts equal to the old one are recognised
    // by it.
    const CString oldTitle = page.m_strTitle;

    if (m_strMenuText != oldTitle) page.m_strMenuText = m_strMenuText;
    page.m_nStyleMode = m_nStyleMode;
    page.m_bMenuNew = m_bMenuNew ? TRUE : FALSE;
    page.m_nMenuItem = MenuItemFromLinkMode(m_nLinkMode);

    if (m_nBannerRadio == 0) {
        page.m_nBannerOptions = 0;
        page.m_strBannerText.Empty();
    } else {
        page.m_nBannerOptions = static_cast<UINT>(m_nBannerRadio) | m_nBannerTextOption;
        page.m_strBannerText = m_strBannerText;
    }

    page.m_strMenuCustomImg = m_arImages[MENU_IMAGE];
    page.m_strMenuOnCustomImg = m_arImages[MENU_IMAGE_ON];
    page.m_strSubmenuCustomImg = m_arImages[SUBMENU_IMAGE];
    page.m_strSubmenuOnCustomImg = m_arImages[SUBMENU_IMAGE_ON];
    for (const PendingCopy& copy : m_pending) {
        // An image chosen and then replaced by a typed name is not copied.
        if (m_arImages[copy.which] != copy.source) continue;
        // A failed target does not stop the others; it only makes the result FALSE.
        for (const CString& target : MenuImageTargets(copy.which))
            if (!CopyInto(copy.source, target)) ok = FALSE;
    }
    m_pending.clear();

    // The page's own banner is stored as an empty name, which Load turns back into
    // DefaultBannerName.
    if (IsDefaultBanner(m_strBannerFile))
        page.m_strBannerSourceFile.Empty();
    else
        page.m_strBannerSourceFile = m_strBannerFile;
    if (!page.m_strBannerSourceFile.IsEmpty() && m_bWorkingCopyMade &&
        !CopyInto(WorkingBanner(), BannerBase(m_strHtmlFile) + "_custom.gif"))
        ok = FALSE;

    // Overrides what was stored above. The text is one blank rather than empty because Load would
    // replace an empty text with the title.
    if (m_nBannerRadio == 0) {
        page.m_nBannerOptions = 0;
        page.m_strBannerText = " ";
        page.m_strBannerSourceFile.Empty();
    }

    if (m_bSecure) {
        page.m_nSecure = 1;
        page.m_strUser = m_strUser;
        page.m_strGroup = m_strGroup;
    } else {
        // User and group stay in the entry, so Load still shows them while security is off.
        page.m_nSecure = 0;
    }

    // A banner text that repeated the title follows a rename: with "News" renamed to "Press", the
    // text "News" becomes "Press".
    if (page.m_strBannerText == oldTitle) page.m_strBannerText = m_strTitle;
    page.m_strTitle = m_strTitle;

    page.m_bBodyLink = m_bBodyLink ? TRUE : FALSE;
    if (m_bHasLinkPage) {
        page.m_strLinkPage = m_strLinkPage;
        page.m_strLinkParms = m_strLinkParms;
    }
    page.m_nDirty = 1;
    return ok;
}

// Without a menu, the image and text radios stay enabled only if there is a parent whose menu is
// not disabled, and never for the home page.
MenuPageEnabling CPagePropsRules::MenuEnabling(const CWebIndexPage* parent, BOOL isHome, BOOL noMenu) const
{
    MenuPageEnabling e;
    if (isHome) e.imageRadio = e.textRadio = false;
    if (noMenu) {
        e.startNewMenuBar = false;
        if (!parent || parent->m_bDisableMenu) e.imageRadio = e.textRadio = false;
    }
    e.menuText = m_nLinkMode != 2;
    e.menuImages = m_nLinkMode == 0;
    return e;
}

// Choosing twice for one edit queues both files; Save skips the one the edit no longer names. An
// index outside 0 to 3 changes nothing and also returns 0.
UINT CPagePropsRules::ChooseMenuImage(int which, const CString& path)
{
    if (which < 0 || which > 3) return 0;
    if (!IsImageType(path)) return IDS_PAGEPROPS_BAD_IMAGE_TYPE;
    m_arImages[which] = path;
    m_pending.push_back({which, path});
    return 0;
}

// The banner text is kept, so OnCustomBanner can turn the generate check on again.
void CPagePropsRules::OnBannerFromParent()
{
    m_nBannerRadio = 0;
    m_bGenerateText = 0;
    m_nBannerTextOption = 0;
}

void CPagePropsRules::OnCustomBanner()
{
    m_nBannerRadio = 1;
    if (HasBannerText(m_strBannerText)) m_bGenerateText = 1;
}

BannerPageEnabling CPagePropsRules::BannerEnabling(BOOL isHomeType) const
{
    BannerPageEnabling e;
    e.parentRadio = !isHomeType;
    e.image = m_nBannerRadio == 1;
    e.text = m_nBannerRadio == 1 && m_bGenerateText;
    return e;
}

// Either answer ends the conflict GenerateNeedsDefaultBanner reports: yes takes the default image,
// no keeps the custom one and gives up the text.
void CPagePropsRules::AnswerRestoreBanner(BOOL yes)
{
    if (yes) {
        m_strBannerFile = DefaultBannerName();
    } else {
        m_bGenerateText = 0;
        m_strBannerText.Empty();
    }
}

UINT CPagePropsRules::ChooseBannerImage(const CString& path)
{
    if (!IsImageType(path)) return IDS_PAGEPROPS_BAD_IMAGE_TYPE;
    m_strBannerFile = path;
    // Text generation goes with the default banner; left on, GenerateNeedsDefaultBanner would hold
    // for a custom image.
    m_bGenerateText = 0;
    return 0;
}

BOOL CPagePropsRules::BannerOk(const CString& entryBannerText)
{
    if (m_nBannerRadio == 0) {
        m_strBannerText.Empty();
        m_strBannerFile.Empty();
        return TRUE;
    }
    if (!m_bGenerateText) m_strBannerText = " ";
    if (m_strBannerFile.IsEmpty()) return TRUE;
    if (IsDefaultBanner(m_strBannerFile)) {
        // Clearing the generate check counts as a change too, since the text has just become one
        // blank.
        if (m_strBannerText != entryBannerText)
            return CopyInto(m_strWebFolder + "default_banner.gif", DefaultBannerName());
        return TRUE;
    }
    const CString source = ResolveImage(m_strBannerFile);
    if (source.IsEmpty()) return FALSE;
    // A failed copy also resets the flag, so Save does not take an older working file.
    m_bWorkingCopyMade = CopyTelling(source, WorkingBanner());
    return m_bWorkingCopyMade ? TRUE : FALSE;
}

BOOL CPagePropsRules::PrepareAdvancedBanner()
{
    CString source;
    if (m_strBannerFile.IsEmpty() || IsDefaultBanner(m_strBannerFile)) {
        source = m_strWebFolder + "default_banner.gif";
        // IsDefaultBanner accepts this full name as well, so Save still stores the banner as the
        // default.
        m_strBannerFile = m_strWebFolder + DefaultBannerName();
    } else {
        source = ResolveImage(m_strBannerFile);
        if (source.IsEmpty()) return FALSE;
    }
    m_bWorkingCopyMade = CopyTelling(source, WorkingBanner());
    return m_bWorkingCopyMade ? TRUE : FALSE;
}

void CPagePropsRules::AdvancedBannerDone(const CString& text)
{
    // Lies within the bits Load masks with 240; with radio 1, Save stores 17.
    m_nBannerTextOption = 16;
    m_strBannerText = text;
}

// Save stores both names as they stand, so they are lower-cased only if this runs before it.
void CPagePropsRules::SecurityOk()
{
    m_strUser.MakeLower();
    m_strGroup.MakeLower();
}
