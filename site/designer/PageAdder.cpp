/*
 * Adds, removes, renames and configures the pages of a web, keeping the page tree, the files in
 * the web folder and the saved index in step. Each command makes one CUserResult and passes it
 * down, so the helpers add their notices to it and the command returns them together. The tree's
 * selection carries state between steps: SelectPlace sets it, AddPage takes its parent from it and
 * leaves the new page selected, and the wizard step works on that page. Changes mark the applier
 * as modified and end with WriteIndex. Items die in ForgetItem, so whatever is needed from a page
 * must be copied first.
 */
#include "site/designer/PageAdder.h"

#include "platform/core/File.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "site/WebIndex.h"
#include "site/designer/DesignProgress.h"
#include "site/designer/DesignerStrings.h"
#include "site/designer/PageRoles.h"
#include "site/designer/PagesStrings.h"
#include "site/designer/StyleApplier.h"

namespace {

constexpr int PAGE_UNDER_ADMIN = 2030; // goes under the admin home page without asking

// The page file up to its first "." (all of it without one).
CString StemOf(const CString& fileName)
{
    // Cuts at the first dot, not the last: "news.old.html" gives "news", and its images are then
    // looked for as "news_banner.gif" and so on.
    const int dot = fileName.Find('.');
    return dot >= 0 ? fileName.Left(dot) : fileName;
}

CString Formatted(unsigned id, const CString& a)
{
    CString text;
    text.Format(LoadResString(id), a.c_str());
    return text;
}

} // namespace

CPageAdder::CPageAdder(CSiteTree& tree, CStyleApplier& applier, CAddPageUi& ui, CAddPageRequests& requests)
    : m_tree(tree), m_applier(applier), m_ui(ui), m_requests(requests)
{
}

const char* CPageAdder::BlankPageText()
{
    return "<html><head></head><body><!-- tagname=\"BODY\" -->\n<p>Enter your text here...</p>"
           "<!-- tagname=\"FOOTER\" --></body></html>";
}

// Makes the entry only; no file is written here. The page is marked dirty, and its number -1 means
// it belongs to no module, so removing it does not sweep up other pages.
std::unique_ptr<CWebIndexPage> CPageAdder::NewPageEntry(int type, const CString& title, const CString& baseName)
{
    auto page = std::make_unique<CWebIndexPage>();
    page->m_nPageType = type;
    page->m_strTitle = title;
    page->SetHtmlFile(baseName + ".html");
    page->SetDataFile(baseName + ".dat");
    page->SetCgiFile(baseName + ".quib");
    page->m_nDirty = 1;
    page->m_nRemovable = 1;
    page->m_nPageNumber = -1;
    page->m_nMenuItem = 1;
    return page;
}

// The kind stays owned by the list in m_pPageKinds; callers must not keep it longer than that
// list. Null when no list was set or the type has no package.
const CWebPageKind* CPageAdder::FindPageKind(int type) const
{
    if (!m_pPageKinds) return nullptr;
    for (const auto& kind : *m_pPageKinds)
        if (kind && kind->m_nPageType == type) return kind.get();
    return nullptr;
}

HSITEITEM CPageAdder::FindHomePage(int type, const char* htmlFile) const
{
    for (HSITEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextItemDepthFirst(item)) {
        const CWebIndexPage* page = item->GetPage();
        // Type and file name must both match, so another page of the same type is not taken for
        // the home page of that section.
        if (page && page->m_nPageType == type && page->GetHtmlFile().CompareNoCase(htmlFile) == 0) return item;
    }
    return nullptr;
}

// Starts at the item itself, so a page put directly under the secure home page counts as below it.
bool CPageAdder::BelowSecureHome(HSITEITEM item)
{
    for (HSITEITEM up = item; up; up = up->GetParent()) {
        const CWebIndexPage* page = up->GetPage();
        if (page && page->m_nPageType == PAGE_LOGON && page->GetHtmlFile().CompareNoCase("secure.html") == 0)
            return true;
    }
    return false;
}

// A given number is a filter that has to match; after it, either the file name or the type is
// enough. FindPage(0, CString(), 5) therefore gives the first page in tree order whose number is
// 5, which is how RemovePage collects a module.
HSITEITEM CPageAdder::FindPage(int type, const CString& htmlFile, int secondType) const
{
    // The page of a file, asked for every page added, comes from the index: the same item as
    // the walk below finds.
    if (type == 0 && secondType == -1 && !htmlFile.IsEmpty()) return m_pageFiles.Find(m_tree, htmlFile);
    for (HSITEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextItemDepthFirst(item)) {
        const CWebIndexPage* page = item->GetPage();
        if (!page) continue;
        if (secondType != -1 && page->m_nPageNumber != secondType) continue;
        if (type == 0 && htmlFile.IsEmpty()) return item;
        if (!htmlFile.IsEmpty() && page->GetHtmlFile().CompareNoCase(htmlFile) == 0) return item;
        if (type != 0 && page->m_nPageType == type) return item;
    }
    return nullptr;
}

// ---- the combo ----

void CPageAdder::FillPageTypeCombo()
{
    // Holds only types that have a package kind. A type without one is not noted, so it stays on
    // offer however many pages of it the web has.
    std::vector<int> present;
    for (HSITEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextItemDepthFirst(item)) {
        const CWebIndexPage* page = item->GetPage();
        if (page && FindPageKind(page->m_nPageType)) present.push_back(page->m_nPageType);
    }
    auto isPresent = [&](int type) {
        for (int t : present)
            if (t == type) return true;
        return false;
    };

    m_arCombo.clear();
    // Stays 0 when the blank page is not on offer; AddPage then reports that there is nothing to
    // add.
    m_nComboType = 0;
    for (int type = PAGE_HOME; type < 1020; ++type) {
        if (isPresent(type) || type == PAGE_HOME || type == PAGE_IMPORTED || type == PAGE_ADMIN || type == PAGE_RESULTS)
            continue;
        // A number in this range without a name in the string table is not a page type and is
        // passed over.
        const char* name = FindResString(static_cast<UINT>(type));
        if (!name || !CanCompletePageType(type)) continue;
        m_arCombo.push_back({type, name});
        if (type == PAGE_BLANK) m_nComboType = type;
    }
    if (m_pPageKinds) {
        for (const auto& kind : *m_pPageKinds) {
            const int type = kind->m_nPageType;
            if (isPresent(type) || type == PAGE_WIZARD_2015 || type == PAGE_ADMIN_HOME || !CanCompletePageType(type))
                continue;
            m_arCombo.push_back({type, kind->m_strTitle});
        }
    }
}

// ---- adding ----

BOOL CPageAdder::SelectPlace(int& place, bool ask)
{
    HSITEITEM root = m_tree.GetRootItem();
    HSITEITEM selected = m_tree.GetSelectedItem();
    HSITEITEM secure = FindHomePage(PAGE_LOGON, "secure.html");
    HSITEITEM admin = FindHomePage(PAGE_ADMIN_HOME, "admin.html");
    if (ask) {
        place = PLACE_HOME;
        if (!m_ui.AskPlace(secure != nullptr, admin != nullptr, selected && selected != root, place)) return FALSE;
    }
    // A home page that was asked for but is not in the tree falls through to the last branch,
    // which selects the root. PLACE_CURRENT leaves the selection as the user made it.
    if (place == PLACE_SECURE_HOME && secure)
        m_tree.SelectItem(secure);
    else if (place == PLACE_ADMIN_HOME && admin)
        m_tree.SelectItem(admin);
    else if (place != PLACE_CURRENT)
        m_tree.SelectItem(root);
    return TRUE;
}

CUserResult CPageAdder::OnAddPage()
{
    CUserResult told;
    const int type = m_nComboType;
    // Checked before the place is asked for: without a database file in the data folder a search
    // page has nothing to search.
    if (type == PAGE_SEARCH && ListFolder(m_strDataFolder, "*.dbf").empty()) {
        told.Tell(Formatted(IDS_PAGES_NO_DATABASES, m_strWebName));
        return told.Fail();
    }

    // Pages under the admin pages have their place already.
    int place = PLACE_ADMIN_HOME;
    if (!SelectPlace(place, type != PAGE_UNDER_ADMIN)) return told.Fail();

    // Type 0 makes AddPage take the type chosen in the combo.
    if (!AddPage(place, 0, CString(), CString(), told)) {
        HideProgress();
        return told.Fail();
    }
    // Works on the page AddPage has just selected. It runs before the index is written, so a page
    // taken out again because its wizard was cancelled is not saved.
    RunWizardForSelection(told);
    m_applier.SetModified();
    WriteIndex(told);
    // The web's types have changed, so the list is made again, which also puts the choice back to
    // the blank page.
    FillPageTypeCombo();
    HideProgress();
    return told;
}

BOOL CPageAdder::AddPage(int place, int type, const CString& title, const CString& baseName, CUserResult& told)
{
    // For every place but the root the parent is the selection, so SelectPlace, or a caller that
    // selects for itself, has to come first.
    HSITEITEM parent = place == PLACE_HOME ? m_tree.GetRootItem() : m_tree.GetSelectedItem();
    if (!parent) {
        told.TellString(IDS_DESIGNER_NO_PAGE_SELECTED);
        return FALSE;
    }
    if (type == 0) type = m_nComboType;
    if (type == 0) {
        told.TellString(IDS_PAGES_NOTHING_TO_ADD);
        return FALSE;
    }

    // A type with a package is added from it, even if the string table names the type as well.
    if (const CWebPageKind* kind = FindPageKind(type)) {
        m_tree.SelectItem(parent);
        if (!AddPackage(*kind, parent, told)) {
            told.TellString(IDS_PAGES_ADD_FAILED);
            return FALSE;
        }
        // The load does not hand back the new page; the item it leaves selected is taken as the
        // place to start applying the style.
        m_applier.SetStartItem(m_tree.GetSelectedItem());
        return TRUE;
    }

    if (!FindResString(static_cast<UINT>(type))) {
        told.TellString(IDS_PAGES_UNKNOWN_TYPE);
        return FALSE;
    }
    // Cleared for each attempt, or an earlier Cancel would keep a real failure from being told.
    m_bCancelled = false;
    HSITEITEM item = type == PAGE_IMPORTED ? AddImportedPage(parent, type, title, baseName, told)
                                           : CreatePageFiles(parent, type, told);
    if (!item) {
        // The user's Cancel is no failure.
        if (!m_bCancelled) told.TellString(IDS_PAGES_ADD_FAILED);
        return FALSE;
    }
    m_tree.SelectItem(item);
    m_tree.Expand(parent);
    if (type == PAGE_SEARCH) m_tree.Expand(item);
    m_applier.SetStartItem(item);
    return TRUE;
}

BOOL CPageAdder::AddPackage(const CWebPageKind& kind, HSITEITEM parent, CUserResult& told)
{
    // What the package reader tells (faulty lines, files it cannot copy) is told by the command.
    CWebIndex probe(told);
    // The logon, discussion and store pages are administered on the admin pages (users, posts,
    // orders): those come first, as for a package with wizard pages.
    const bool administered =
        kind.m_nPageType == PAGE_LOGON || kind.m_nPageType == PAGE_DISCUSSION || kind.m_nPageType == PAGE_STORE;
    // The parent is selected again after the admin pages, because the package is loaded with the
    // selection as its starting point.
    if (administered || probe.ContainsWizardPages(kind.m_strPackageFile)) {
        EnsureAdminPages(told);
        m_tree.SelectItem(parent);
    }
    CWebIndex package(kind.m_strPackageFile, &m_tree, m_pHost, TRUE, told);
    return package.Load(TRUE) >= 0;
}

void CPageAdder::EnsureAdminPages(CUserResult& told)
{
    if (m_tree.FindPageOfType(PAGE_ADMIN_HOME)) return;
    const CWebPageKind* kind = FindPageKind(PAGE_ADMIN_HOME);
    if (!kind) return;
    HSITEITEM selected = m_tree.GetSelectedItem();
    CWebIndex package(kind->m_strPackageFile, &m_tree, m_pHost, TRUE, told);
    package.Load(TRUE);
    m_tree.SelectItem(selected);
}

// Tests the form of the name first, then the tree, then the disk, and tells the first reason
// found. A base name such as "news/today" is refused for its slash. `mustBeNew` is false for an
// imported page, whose file may already lie in the web folder.
BOOL CPageAdder::CheckNewPageName(const CString& baseName, bool mustBeNew, CUserResult& told) const
{
    const CString web = m_tree.GetWebFolder();
    const CString htmlFile = baseName + ".html";
    // The name comes from a dialog or from a file the user chose: it names one file of the web
    // folder and nothing else.
    if (baseName.IsEmpty() || baseName.Find('/') >= 0 || baseName.Find('\\') >= 0 || !IsInsideFolder(web, htmlFile)) {
        told.TellString(IDS_PAGES_INVALID_NAME);
        return FALSE;
    }
    // A second entry for the same file would take the first one's page with it when removed.
    if (FindPage(0, htmlFile, -1)) {
        told.Tell(Formatted(IDS_PAGES_ALREADY_IN_WEB, htmlFile));
        return FALSE;
    }
    if (mustBeNew && FileExists(web + htmlFile)) {
        told.Tell(Formatted(IDS_PAGES_FILE_EXISTS, web + htmlFile));
        return FALSE;
    }
    return TRUE;
}

HSITEITEM CPageAdder::InsertNewPage(HSITEITEM parent, std::unique_ptr<CWebIndexPage> page)
{
    // A page put below the secure home page is there for logged-on visitors: it starts restricted
    // (its owner may open it again in its properties), never published to everyone by default.
    // (Looked for up the page's own branch: a web of many pages is not walked for each one added.)
    if (page->m_nSecure == 0 && BelowSecureHome(parent)) page->m_nSecure = 1;
    // Title and image are read before the page is moved into the tree, as the pointer is empty
    // afterwards.
    const CString text = page->m_strTitle;
    const int image = m_tree.GetPageImage(page->m_nPageType);
    // Taken before the insertion, because the file index is told which state of the tree the new
    // item was added to.
    const std::uint64_t before = m_tree.GetChangeCount();
    HSITEITEM item = m_tree.InsertItem(text, image, std::move(page), parent, SITE_LAST);
    m_pageFiles.Inserted(m_tree, item, before);
    m_tree.Expand(parent);
    return item;
}

HSITEITEM CPageAdder::CreatePageFiles(HSITEITEM parent, int type, CUserResult& told)
{
    if (!FindResString(static_cast<UINT>(type))) {
        told.TellString(IDS_PAGES_UNKNOWN_TYPE);
        return nullptr;
    }
    CString title, baseName;
    if (type != PAGE_RESULTS) {
        // Notices gathered so far are shown first, so that they do not turn up after a dialog they
        // came before.
        TellBeforeDialog(told);
        if (!m_ui.AskNewPage(type, title, baseName)) {
            // Lets AddPage tell a Cancel from a failure, as both come back as null.
            m_bCancelled = true;
            return nullptr;
        }
    }
    // The dialog refuses names of existing files, but a page file may have come since; a Blank
    // Page is written at once and must not replace it.
    if (!CheckNewPageName(baseName, true, told)) return nullptr;

    // Only a blank page gets its file here. The file is written before the entry is made, so a
    // failed write leaves no entry without a page.
    if (type == PAGE_BLANK) {
        CString error;
        if (!WriteWholeFile(m_tree.GetWebFolder() + baseName + ".html", ToCrLf(BlankPageText()), &error)) {
            CString text;
            text.Format(LoadResString(IDS_PAGES_FILE_ERROR), error.c_str(), (baseName + ".html").c_str());
            told.Tell(text);
            return nullptr;
        }
    }
    return InsertNewPage(parent, NewPageEntry(type, title, baseName));
}

HSITEITEM CPageAdder::AddImportedPage(HSITEITEM parent, int type, const CString& title, const CString& baseName,
                                      CUserResult& told)
{
    if (!CheckNewPageName(baseName, false, told)) return nullptr;
    // The entry is completed before it goes into the tree: InsertNewPage takes it over, so the
    // style choice has to be set first.
    auto page = NewPageEntry(type, title, baseName);
    if (Decide(m_requests, CImportedPageStyleRequest(baseName), told) == ImportedPageStyle::KeepOwn)
        page->m_nStyleMode = 1;
    return InsertNewPage(parent, std::move(page));
}

// ---- removing ----

BOOL CPageAdder::CanRemovePage(HSITEITEM item) const
{
    if (!item || !item->GetPage()) return FALSE;
    const int type = item->GetPage()->m_nPageType;
    // Looks at the whole branch, not just the direct children. Pages of the same type go along
    // with their parent, while a single page of another type blocks the removal.
    for (HSITEITEM i = m_tree.GetChildItem(item); i && IsSameOrBelow(i, item); i = m_tree.GetNextItemDepthFirst(i)) {
        if (i->GetPage() && i->GetPage()->m_nPageType != type) return FALSE;
    }
    return TRUE;
}

void CPageAdder::DeleteWebFile(const CString& name) const
{
    const CString web = m_tree.GetWebFolder();
    // Names come from the site index and from packages: only files of the web itself go.
    if (name.IsEmpty() || !IsInsideFolder(web, name)) return;
    if (FileExists(web + name)) RemoveFile(web + name);
}

void CPageAdder::DeletePageFiles(HSITEITEM item)
{
    CWebIndexPage* page = m_tree.GetItemData(item);
    // Entries that only link elsewhere keep their files: the page they name may be in use under
    // its own entry.
    if (!page || page->m_nPageType == PAGE_WIZARD_LINK || !page->m_strLinkPage.IsEmpty()) return;
    DeleteWebFile(page->GetHtmlFile());
    DeleteWebFile(page->GetDataFile());
    DeleteWebFile(page->GetCgiFile());
    if (!page->GetHtmlFile().IsEmpty()) {
        // The images are named after the page file: for "news.html" these are "news_banner.gif",
        // "news_menu.gif" and the rest.
        const CString stem = StemOf(page->GetHtmlFile());
        for (const char* suffix : {"_banner.gif", "_menu.gif", "_menuon.gif", "_submenu.gif", "_submenuon.gif"})
            DeleteWebFile(stem + suffix);
    }
    // Takes the page out of its module, so a later search by that number passes over it.
    page->m_nPageNumber = -1;
}

// Has to run before ForgetItem, since the file names come from the items. Depth-first order keeps
// a branch together, so the first item outside it ends the walk.
void CPageAdder::DeleteSubtreeFiles(HSITEITEM item)
{
    for (HSITEITEM i = item; i; i = m_tree.GetNextItemDepthFirst(i)) {
        if (i != item && !IsSameOrBelow(i, item)) break;
        DeletePageFiles(i);
    }
}

void CPageAdder::ForgetItem(HSITEITEM item)
{
    // The applier's start item must not outlive its item.
    if (m_applier.GetStartItem() && IsSameOrBelow(m_applier.GetStartItem(), item)) m_applier.SetStartItem(nullptr);
    m_tree.DeleteItem(item);
}

CUserResult CPageAdder::OnRemovePage()
{
    CUserResult told;
    HSITEITEM selected = m_tree.GetSelectedItem();
    if (!selected) return told.Fail();
    // The root is the web's home page and is refused before the user is asked anything.
    if (selected == m_tree.GetRootItem()) {
        told.TellString(IDS_PAGES_HOME_REQUIRED);
        return told.Fail();
    }
    if (!RemovePage(told)) told.Fail();
    HideProgress();
    return told;
}

BOOL CPageAdder::RemovePage(CUserResult& told)
{
    HSITEITEM item = m_tree.GetSelectedItem();
    if (m_tree.IsEmpty() || !item || !item->GetPage()) {
        told.TellString(IDS_DESIGNER_NO_PAGE_SELECTED);
        return FALSE;
    }
    if (!CanRemovePage(item)) {
        told.TellString(IDS_PAGES_CHILDREN_BLOCK);
        return FALSE;
    }
    const CWebIndexPage& page = *item->GetPage();
    // Copied now because `page` refers into the item, which ForgetItem destroys before the last of
    // these values is used.
    const int type = page.m_nPageType;
    const int secondType = page.m_nPageNumber;
    const CString stem = StemOf(page.GetHtmlFile());
    HSITEITEM parent = m_tree.GetParentItem(item);
    const int parentType = parent && parent->GetPage() ? parent->GetPage()->m_nPageType : 0;
    // True for the top page of a module: its parent has another type and is not the admin home
    // page. Only then do the package's files and the module's other pages go too; a page below one
    // of its own type is removed alone with its branch.
    const bool module = parentType != type && parentType != PAGE_ADMIN_HOME;
    const CWebPageKind* kind = FindPageKind(type);
    if (Decide(m_requests, CRemovePagesRequest(module && kind), told) != RemovePages::Remove) return FALSE;

    const CString web = m_tree.GetWebFolder();
    // A search or form page has an index of its own module's files. That index is removed last, as
    // it is what says which files to remove.
    if ((type == PAGE_SEARCH || type == PAGE_FORM) && !stem.IsEmpty() && IsInsideFolder(web, stem + ".web") &&
        FileExists(web + stem + ".web")) {
        CWebIndex moduleFiles(web + stem + ".web", &m_tree, m_pHost, FALSE, told);
        moduleFiles.RemovePackageFiles(m_requests, told);
        RemoveFile(web + stem + ".web");
    }

    // Files first, then the item that names them.
    DeleteSubtreeFiles(item);
    ForgetItem(item);

    if (module) {
        if (kind) {
            CWebIndex package(kind->m_strPackageFile, &m_tree, m_pHost, FALSE, told);
            package.RemovePackageFiles(m_requests, told);
        }
        // The module's other pages share its second page type; -1 is no module number.
        if (secondType != -1) {
            // Searches from the root again each time, because removing a branch may take several
            // matching pages with it. Each turn deletes the page it found, so the loop ends when
            // none has the number.
            while (HSITEITEM other = FindPage(0, CString(), secondType)) {
                DeleteSubtreeFiles(other);
                ForgetItem(other);
            }
        }
    }

    // Comes after all removals so that the saved index holds the final tree; refilling the combo
    // offers a removed module's type again.
    m_applier.SetModified();
    WriteIndex(told);
    FillPageTypeCombo();
    return TRUE;
}

// ---- properties, data and wizards ----

CUserResult CPageAdder::OnPageProperties()
{
    CUserResult told;
    EditSelectedProperties(told);
    HideProgress();
    return told;
}

void CPageAdder::EditSelectedProperties(CUserResult& told)
{
    HSITEITEM item = m_tree.GetSelectedItem();
    CWebIndexPage* page = m_tree.GetItemData(item);
    if (!page) return;
    TellBeforeDialog(told);
    // The dialog changes the page behind the item, so the title is read afterwards and copied to
    // the text the tree shows.
    if (m_ui.EditProperties(item)) {
        m_tree.SetItemText(item, page->m_strTitle);
        TitleChanged(*page, told);
    }
}

// Works on the item it is given, which need not be selected. Only the title changes: the page
// keeps its file names, so links to it go on working. An empty title is refused.
CUserResult CPageAdder::RenamePage(HSITEITEM item, const CString& title)
{
    CUserResult told;
    CWebIndexPage* page = m_tree.GetItemData(item);
    if (!page || title.IsEmpty()) return told.Fail();
    page->m_strTitle = title;
    m_tree.SetItemText(item, title);
    TitleChanged(*page, told);
    return told;
}

void CPageAdder::TitleChanged(const CWebIndexPage& page, CUserResult& told)
{
    const CString stem = StemOf(page.GetHtmlFile());
    if (!stem.IsEmpty()) {
        // Made again from the style's defaults at the next generation.
        DeleteWebFile(stem + "_banner.gif");
        // A page with a menu image of its own keeps the files; only those made for it are dropped.
        // The normal and highlighted images are judged separately.
        if (page.m_strMenuCustomImg.IsEmpty()) {
            DeleteWebFile(stem + "_menu.gif");
            DeleteWebFile(stem + "_submenu.gif");
        }
        if (page.m_strMenuOnCustomImg.IsEmpty()) {
            DeleteWebFile(stem + "_menuon.gif");
            DeleteWebFile(stem + "_submenuon.gif");
        }
    }
    m_applier.SetModified();
    WriteIndex(told);
}

CUserResult CPageAdder::OnData()
{
    CUserResult told;
    HSITEITEM item = m_tree.GetSelectedItem();
    const CWebIndexPage* page = m_tree.GetItemData(item);
    if (page && (page->m_nPageType == PAGE_DISCUSSION || page->m_nPageType == PAGE_STORE)) {
        // Only 1 is success: declining the overwrite question or cancelling gives 0, and a type
        // without a wizard gives -1.
        if (RunPageWizard(page->m_nPageType, TRUE, told) != 1) told.Fail();
    }
    // The logon switches rewrite no page: nothing to ask before they open.
    else if (page && page->m_nPageType == PAGE_LOGON) {
        if (m_ui.RunWizard(PAGE_LOGON, item, TRUE) != WizardResult::Finish) told.Fail();
    } else {
        told.Fail();
    }
    return told;
}

CUserResult CPageAdder::OnWizard()
{
    CUserResult told;
    HSITEITEM item = m_tree.GetSelectedItem();
    const CWebIndexPage* page = m_tree.GetItemData(item);
    if (page && (page->m_nPageType == PAGE_SEARCH || page->m_nPageType == PAGE_FORM)) {
        if (RunPageWizard(page->m_nPageType, TRUE, told) != 1) told.Fail();
    } else if (page && page->m_nPageType == PAGE_STORE) {
        // A store page has two dialogs: its data step, which OnData reaches through RunPageWizard,
        // and this one, where its products are chosen.
        if (m_ui.RunStoreWizard(item) != WizardResult::Finish) told.Fail();
    } else {
        told.Fail();
    }
    return told;
}

int CPageAdder::RunWizardForSelection(CUserResult& told)
{
    const CWebIndexPage* page = m_tree.GetItemData(m_tree.GetSelectedItem());
    // FALSE marks the page as new: the overwrite question is left out, and cancelling the wizard
    // takes a search or form page out again.
    return page ? RunPageWizard(page->m_nPageType, FALSE, told) : -1;
}

void CPageAdder::TellBeforeDialog(CUserResult& told)
{
    if (told.notices.empty()) return;
    m_requests.TellBeforeDialog(told);
    // Cleared once shown, or the command's result would show the same notices a second time.
    told.notices.clear();
}

// Returns 1 when done, 0 when the user declined or cancelled, and -1 when there is no wizard for
// the type. It works on the selected item, which for a form page no longer exists when the call
// returns, so callers must not keep a pointer to it.
int CPageAdder::RunPageWizard(int type, BOOL exists, CUserResult& told)
{
    HSITEITEM item = m_tree.GetSelectedItem();
    // A link has its properties instead of a wizard; this counts as done even if that dialog is
    // cancelled.
    if (type == PAGE_LINK) {
        EditSelectedProperties(told);
        HideProgress();
        return 1;
    }
    // These types go on to the steps after the dialog, where the index is saved and the tree
    // brought up to date; a discussion or store page without a package kind is finished once its
    // dialog is.
    const bool sheet = type == PAGE_SEARCH || type == PAGE_FORM || FindPageKind(type) != nullptr;
    if (!sheet && type != PAGE_DISCUSSION && type != PAGE_STORE) return -1;
    if (exists && Decide(m_requests, CWizardOverwriteRequest(), told) != WizardOverwrite::Run) return 0;

    TellBeforeDialog(told);
    const WizardResult result = m_ui.RunWizard(type, item, exists);
    if (result == WizardResult::NoWizard) return -1;
    if (result == WizardResult::Cancel) {
        // A new search or form page is of no use without its wizard, so its entry goes again and
        // the parent is selected. A page that was there before stays as it is.
        if (!exists && item && (type == PAGE_SEARCH || type == PAGE_FORM)) {
            HSITEITEM parent = m_tree.GetParentItem(item);
            ForgetItem(item);
            m_tree.SelectItem(parent);
        }
        return 0;
    }
    if (!sheet) return 1;

    WriteIndex(told);
    CWebIndexPage* page = m_tree.GetItemData(item);
    if (type == PAGE_SEARCH) {
        m_applier.SetModified();
        m_applier.SetStartItem(item);
        if (exists && page) {
            // The search page and its first child are marked together, so that both are built
            // again with the new choices.
            page->m_nDirty = 1;
            if (CWebIndexPage* child = m_tree.GetItemData(m_tree.GetChildItem(item))) child->m_nDirty = 1;
        }
    } else if (type == PAGE_FORM && page) {
        m_applier.SetModified();
        if (exists) page->m_nDirty = 1;
        // Number, stem and parent are kept aside because the item and its page are deleted before
        // they are last used.
        const int secondType = page->m_nPageNumber;
        const CString stem = StemOf(page->GetHtmlFile());
        HSITEITEM parent = m_tree.GetParentItem(item);
        // The wizard wrote the form module's pages to its index; they replace the page's entry.
        if (secondType != -1) {
            for (HSITEITEM link = m_tree.GetRootItem(); link;) {
                // Fetched before the link may be deleted, since a deleted item cannot lead to the
                // next one.
                HSITEITEM next = m_tree.GetNextItemDepthFirst(link);
                const CWebIndexPage* p = link->GetPage();
                // Removes the links of this module elsewhere in the tree. A link that is the item
                // or stands above it is spared, because deleting it would take the item along.
                if (p && p->m_nPageType == PAGE_WIZARD_LINK && p->m_nPageNumber == secondType && link != item &&
                    !IsSameOrBelow(item, link)) {
                    ForgetItem(link);
                    next = m_tree.GetRootItem(); // the walk starts again over the changed tree
                }
                link = next;
            }
        }
        ForgetItem(item);
        // The module's pages are loaded next, and the selected item that would have been their
        // starting point has just been deleted.
        m_tree.SelectItem(parent);
        // The admin home page comes first: the module's admin page goes below it, not into the
        // menu of the form page's parent.
        EnsureAdminPages(told);
        const CString web = m_tree.GetWebFolder();
        if (!stem.IsEmpty() && IsInsideFolder(web, stem + ".web")) {
            CWebIndex module(web + stem + ".web", &m_tree, m_pHost, TRUE, told);
            module.Load(FALSE);
        }
        // Loaded only when the tree has no such page yet, so a second form module does not add it
        // twice.
        if (!m_tree.FindPageOfType(PAGE_WIZARD_2015)) {
            if (const CWebPageKind* kind = FindPageKind(PAGE_WIZARD_2015)) {
                CWebIndex package(kind->m_strPackageFile, &m_tree, m_pHost, TRUE, told);
                package.Load(TRUE);
            }
        }
    }
    return 1;
}

BOOL CPageAdder::CanRunWizard() const
{
    HSITEITEM item = m_tree.GetSelectedItem();
    const CWebIndexPage* page = m_tree.GetItemData(item);
    if (!page || item == m_tree.GetRootItem()) return FALSE;
    const int type = page->m_nPageType;
    if (type != PAGE_SEARCH && type != PAGE_FORM && type != PAGE_STORE) return FALSE;
    const CWebIndexPage* parent = m_tree.GetItemData(m_tree.GetParentItem(item));
    // A page below one of its own type is part of that page's module; the wizard is run from the
    // module's top page.
    return !parent || parent->m_nPageType != type;
}

BOOL CPageAdder::CanEditData() const
{
    HSITEITEM item = m_tree.GetSelectedItem();
    const CWebIndexPage* page = m_tree.GetItemData(item);
    // The logon page may be the web's home page; its switches are the whole web's.
    if (page && page->m_nPageType == PAGE_LOGON) return TRUE;
    if (!page || item == m_tree.GetRootItem()) return FALSE;
    const int type = page->m_nPageType;
    if (type != PAGE_DISCUSSION && type != PAGE_STORE) return FALSE;
    const CWebIndexPage* parent = m_tree.GetItemData(m_tree.GetParentItem(item));
    return !parent || parent->m_nPageType != type;
}

// Asks the user interface which dialogs it has, so the combo offers these types only where they
// can be finished. Other types need no dialog of their own and are accepted.
BOOL CPageAdder::CanCompletePageType(int type) const
{
    switch (type) {
    // Without its wizard such a page would stay a bare copy of the style's page for good.
    case PAGE_SEARCH:
    case PAGE_FORM: return m_ui.HasWizard(type);
    // Adding a store or discussion page runs its data step; the store's product pages are
    // then chosen in its wizard.
    case PAGE_DISCUSSION: return m_ui.HasDataStep(type);
    case PAGE_STORE: return m_ui.HasDataStep(type) && m_ui.HasWizard(type);
    default: return TRUE;
    }
}

void CPageAdder::WriteIndex(CUserResult& told)
{
    // What the saving has to tell is added to the command's notices; no result is returned, so
    // callers go on either way.
    told.TakeNotices(m_tree.SaveIndex());
}

void CPageAdder::HideProgress()
{
    // The progress window is optional, and commands may call this whether or not one was shown.
    if (m_pProgress) m_pProgress->HideProgress();
}
