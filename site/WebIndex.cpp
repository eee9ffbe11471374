/*
 * Adds page packages to a web's site tree and removes their files again, moves pages within the
 * tree, and reads index files for listings. Entries come through ReadIndex, which gathers
 * copy-block lines in m_arCopyList and hands back pages; ReadAll collects a whole package that
 * way, and AddPackagePages, ExecuteCopyList and RemovePackageFiles then work from the two lists.
 * InsertPage places one page at a time from state left by the call before (the anchor, the
 * previous item and its depth), so pages must arrive depth first, parents before children.
 */
#include "site/WebIndex.h"

#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/CopyFile.h"
#include "platform/core/UserPrompt.h"
#include "site/WebAssets.h"

namespace {

bool isMkdirEntry(const CString& entry)
{
    return entry.Left(6) == kIndexMkdirPrefix;
}

// A name from a package used below a folder: it must stay inside that folder.
bool usableName(const CString& folder, const CString& name)
{
    return !name.IsEmpty() && IsInsideFolder(folder, name);
}

} // namespace

CWebIndex::CWebIndex(const CString& path, CSiteTree* tree, CWebIndexHost* host, BOOL insertUnderSelection,
                     CUserResult& told)
    : m_told(told), m_strPath(ToSlashes(path)), m_bInsertUnderSelection(insertUnderSelection), m_pHost(host),
      m_pTree(tree)
{
}

CWebIndex::~CWebIndex() = default;

// Callers append file names straight to the result, so it has to end in a separator.
CString CWebIndex::SourceFolder() const
{
    return FolderOf(m_strPath);
}

// Looks only at the second comma-separated word of the option text: "x, DELETE ,y" is cut to "
// DELETE " and trimmed, giving true. A text without a comma gives false, even if it is just
// "DELETE".
bool CWebIndex::DeleteWithoutAsking() const
{
    const int comma = m_strOptions.Find(',');
    if (comma < 0) return false;
    CString word = m_strOptions.Mid(comma + 1);
    const int next = word.Find(',');
    if (next >= 0) word = word.Left(next);
    return word.Trim() == "DELETE";
}

// The copy list is drained after each call, also when no entry comes back, so copy lines behind
// the last page are kept. Clearing the reader's list stops the same lines being appended again on
// the next call.
std::unique_ptr<CWebIndexPage> CWebIndex::ReadIndex(CIndexLineSource& in)
{
    std::unique_ptr<CWebIndexPage> entry = m_reader.Next(in, m_told);
    std::vector<CString>& copies = m_reader.CopyList();
    m_arCopyList.insert(m_arCopyList.end(), copies.begin(), copies.end());
    copies.clear();
    // At the end of the text an entry still open is dropped; the next file starts afresh.
    if (!entry) m_reader.Restart();
    return entry;
}

// Both lists are emptied only once the file is open; a failed open leaves what an earlier read put
// there.
bool CWebIndex::ReadAll()
{
    CIndexLineSource in;
    if (!in.Open(m_strPath)) return false;
    m_arPages.clear();
    m_arCopyList.clear();
    m_reader.Restart();
    while (auto page = ReadIndex(in))
        m_arPages.push_back(std::move(page));
    return true;
}

// ReadAll has to come first because both later steps work from its lists. The result is -1 without
// a tree as well.
int CWebIndex::Load(BOOL copyFiles)
{
    if (!m_pTree || !ReadAll()) return -1;
    const int number = AddPackagePages(copyFiles);
    ExecuteCopyList(copyFiles);
    return number;
}

// Level 2 is placed by the anchor; deeper levels are placed by the previous item. For levels 2, 3,
// 4, 3 the second page goes below the first, the third below the second, and the fourth climbs one
// step and follows the second as its sibling.
HSITEITEM CWebIndex::InsertPage(std::unique_ptr<CWebIndexPage> page)
{
    CSiteTree& tree = *m_pTree;
    if (!m_pPrevItem) m_pPrevItem = tree.GetSelectedItem();
    const int level = page->m_nLevel;
    // Title and image are read out beforehand because the page is given away in the same call that
    // needs them.
    const CString title = page->m_strTitle;
    const int image = tree.GetPageImage(page->m_nPageType);

    HSITEITEM item;
    if (level == 2) {
        // The root takes top pages as children, since it can have no sibling; the admin home page
        // does so when the flag is set. With another anchor the page goes right after it.
        if (m_pAnchor && (m_pAnchor == tree.GetRootItem() || m_bAnchorIsParent))
            item = tree.InsertItem(title, image, std::move(page), m_pAnchor);
        else
            item = tree.InsertItem(title, image, std::move(page), tree.GetParentItem(m_pAnchor), m_pAnchor);
    } else if (level > m_nPrevDepth) {
        item = tree.InsertItem(title, image, std::move(page), m_pPrevItem);
    } else {
        // One step up for each level of difference ends at the earlier item on the new page's own
        // level: from depth 4 to level 3 is one step, and equal levels need none.
        for (int up = level; up < m_nPrevDepth && m_pPrevItem; ++up)
            m_pPrevItem = tree.GetParentItem(m_pPrevItem);
        item = tree.InsertItem(title, image, std::move(page), tree.GetParentItem(m_pPrevItem), m_pPrevItem);
    }
    m_nPrevDepth = level;
    // m_pPrevItem is still the earlier item here, which is the new page's parent when the level
    // went down a step.
    tree.Expand(m_pPrevItem);
    m_pPrevItem = item;
    m_pLastInserted = item;
    return item;
}

// Inserts copies of the pages read, all under one page number, which is returned. The anchor is
// set afresh on each call, and m_arPages is empty afterwards, so a second call needs a new
// ReadAll.
int CWebIndex::AddPackagePages(BOOL copyFiles)
{
    if (!m_pTree) return -1;
    CSiteTree& tree = *m_pTree;
    const CString source = SourceFolder();
    const CString target = tree.GetWebFolder();

    m_pAnchor = m_bInsertUnderSelection ? tree.GetSelectedItem() : tree.GetRootItem();
    m_bAnchorIsParent = false;
    const int number = tree.GetNextPageNumber();
    tree.SetRedraw(false);

    HSITEITEM first = nullptr;
    for (const auto& read : m_arPages) {
        auto page = std::make_unique<CWebIndexPage>();
        page->CopyStoredFields(*read);
        page->m_nPageNumber = number;
        if (IsWizardPageType(page->m_nPageType) && page->m_nPageType != PAGE_ADMIN_HOME) {
            // The new anchor stays in force for the rest of the package, so later level 2 pages
            // also go below the admin home page. Without such a page in the tree the anchor is
            // unchanged.
            if (HSITEITEM admin = tree.FindPageOfType(PAGE_ADMIN_HOME)) {
                m_pAnchor = admin;
                m_bAnchorIsParent = true;
            }
        }
        // The data file name is the page file name up to its first dot: "shop.html" gives
        // "shop.dat", and "a.b.html" gives "a.dat".
        if (page->GetDataFile().IsEmpty() && !page->GetHtmlFile().IsEmpty()) {
            const int dot = page->GetHtmlFile().Find('.');
            page->SetDataFile((dot >= 0 ? page->GetHtmlFile().Left(dot) : page->GetHtmlFile()) + ".dat");
        }
        if (copyFiles) {
            const struct
            {
                const CString* name;
                BOOL check;
            } files[] = {{&page->GetHtmlFile(), TRUE}, {&page->GetCgiFile(), TRUE}, {&page->GetDataFile(), FALSE}};
            // Copying must precede InsertPage, as the table points into the page that is handed
            // over there. Notices about the data file are dropped: its name may have just been
            // derived, with no such file in the package.
            for (const auto& f : files) {
                const CString name = ToSlashes(*f.name);
                if (!usableName(source, name) || !usableName(target, name)) continue;
                CUserResult copied = CopyFileKeepStatus(source + name, target + name, FALSE);
                if (f.check) m_told.TakeNotices(std::move(copied));
            }
        }
        HSITEITEM item = InsertPage(std::move(page));
        if (!first) {
            first = item;
            if (m_pHost) m_pHost->SetItemToSelect(item);
        }
    }

    if (first) tree.SelectItem(first);
    tree.Expand(m_pAnchor);
    tree.SetRedraw(true);
    m_arPages.clear();
    return number;
}

namespace {

// A package's tables are shipped declaring Windows-1252 (dBase language byte 0x03) and hold ASCII
// text only; a web of another code page writes its own text into its copies, which therefore
// declare the web's code page, as the tables the program creates do (dbfread and the XBase tools
// read a table's text in the code page it declares).
void DeclareWebCodePage(const CString& table, CUserResult& told)
{
    const unsigned char wanted = DbaseLanguageByte(ActiveCodePage());
    std::string bytes;
    // A web that wants 0x03 needs no change, so the table is not even read. The length test guards
    // the access to byte 29.
    if (wanted == 0x03 || !ReadWholeFile(table, bytes) || bytes.size() < 32) return;
    if (static_cast<unsigned char>(bytes[29]) != 0x03) return;
    bytes[29] = static_cast<char>(wanted);
    CString error;
    if (!WriteWholeFile(table, bytes, &error)) told.Tell(error);
}

} // namespace

// The asset list lives for this call and is written back when it goes out of scope, after the last
// entry is counted.
void CWebIndex::ExecuteCopyList(BOOL copyFiles)
{
    if (!m_pTree) return;
    CString source = SourceFolder();
    CString target = m_pTree->GetWebFolder();
    CWebAssets assets(m_told);
    assets.Read(WebAssetsPath(target));
    for (const CString& entry : m_arCopyList) {
        if (isMkdirEntry(entry)) {
            // Packages keep their tables in "db"; the folder named on the line is not used.
            CreateFolder(target + "db");
            // Both folders move down together, so the order of the list matters: entries before
            // this line belong in the main folder, those after it in "db".
            source += "db/";
            target += "db/";
            continue;
        }
        if (!usableName(source, entry) || !usableName(target, entry)) continue;
        // A table the web already holds keeps its records (orders, posts): a package added
        // again brings only the files the web lacks.
        if (copyFiles && !FileExists(target + entry)) {
            const CUserResult copied = CopyFileKeepStatus(source + entry, target + entry, FALSE);
            if (copied.ok() && entry.Right(4).CompareNoCase(".dbf") == 0) DeclareWebCodePage(target + entry, m_told);
            m_told.TakeNotices(copied);
        }
        // Counted even when nothing was copied, because the count stands for additions of the
        // package, not for copies made.
        assets.AddAsset(entry, nullptr, 1);
    }
}

// Walks the same list in the same order as ExecuteCopyList, so that the folder change applies to
// the same entries.
void CWebIndex::RemovePackageFiles(CUserRequests& requests, CUserResult& told)
{
    if (!m_pTree || !ReadAll()) return;
    m_arPages.clear();
    CWebAssets assets(m_told);
    assets.Read(WebAssetsPath(m_pTree->GetWebFolder()));
    CString base = m_pTree->GetWebFolder();
    const bool noQuestions = DeleteWithoutAsking();
    for (const CString& entry : m_arCopyList) {
        if (isMkdirEntry(entry)) {
            base += "db/";
            continue;
        }
        // A kept file also keeps its count in the asset list.
        if (!noQuestions && Decide(requests, CKeepPackageFileRequest(entry), told) == PackageFile::Keep) continue;
        if (usableName(base, entry)) RemoveFile(base + entry);
        assets.ReleaseAsset(entry);
    }
}

// Stops at the first match, leaving the reader partway through a file; this is why each method
// that opens a file restarts it first.
BOOL CWebIndex::ContainsWizardPages(const CString& path)
{
    CIndexLineSource in;
    if (!in.Open(ToSlashes(path))) return FALSE;
    m_reader.Restart();
    while (auto page = ReadIndex(in)) {
        const int type = page->m_nPageType;
        if (type == PAGE_WIZARD_2010 || type == PAGE_WIZARD_LINK || type == PAGE_WIZARD_2015) return TRUE;
    }
    return FALSE;
}

// Takes the pages out of their items, deletes the old branch and rebuilds it from the flat list
// through InsertPage.
void CWebIndex::MovePages(HSITEITEM item, HSITEITEM newParent, BOOL /*rightButton*/)
{
    if (!m_pTree || !item) return;
    CSiteTree& tree = *m_pTree;
    if (tree.GetParentItem(item) == newParent) return;
    // A page cannot move below itself (its new parent would go with it).
    for (HSITEITEM up = newParent; up; up = tree.GetParentItem(up))
        if (up == item) return;
    if (m_pHost) m_pHost->EnableView(false);

    m_arPages.clear();
    // Depth-first below the item; levels relative to the walk: the item 2, its children 3 ...
    std::vector<std::pair<HSITEITEM, int>> stack{{item, 2}};
    while (!stack.empty()) {
        auto [it, depth] = stack.back();
        stack.pop_back();
        if (auto page = tree.DetachPage(it)) {
            page->m_nLevel = depth;
            m_arPages.push_back(std::move(page));
        }
        // Children are pushed last to first so that the first is popped first. Item A with
        // children B and C, and D below B, yields A 2, B 3, D 4, C 3, the order InsertPage needs.
        for (int i = it->GetChildCount() - 1; i >= 0; --i)
            stack.push_back({it->GetChild(i), depth + 1});
    }

    // Only now may the branch go: the walk above still used its items, and the pages have been
    // detached from them.
    tree.DeleteItem(item);
    tree.SelectItem(newParent);
    m_pAnchor = newParent;
    tree.SetRedraw(false);

    // The moved page becomes the new parent's last child and its descendants follow it.
    HSITEITEM first = nullptr;
    for (const auto& moved : m_arPages) {
        auto page = std::make_unique<CWebIndexPage>();
        page->CopyStoredFields(*moved);
        // The page keeps its package's page number, which removing the package relies on to
        // find every page it brought.
        page->m_nPageNumber = moved->m_nPageNumber;
        if (first) {
            InsertPage(std::move(page));
            continue;
        }
        const CString title = page->m_strTitle;
        const int image = tree.GetPageImage(page->m_nPageType);
        first = tree.InsertItem(title, image, std::move(page), newParent);
        tree.Expand(newParent);
        // Primes InsertPage: the first descendant has level 3, which is greater than 2, and so
        // lands below the moved page.
        m_nPrevDepth = 2;
        m_pPrevItem = first;
        m_pLastInserted = first;
    }
    if (first) {
        if (m_pHost) m_pHost->SetItemToSelect(first);
        tree.SelectItem(first);
    }
    tree.Expand(m_pAnchor);
    if (m_pHost) m_pHost->EnableView(true);
    tree.SetRedraw(true);
    m_arPages.clear();
}

void CWebIndex::ListPages(std::vector<CString>& titles, std::vector<CString>& fileNames)
{
    if (!m_pTree) return;
    CIndexLineSource in;
    if (!in.Open(m_pTree->GetIndexPath())) return;
    m_reader.Restart();
    while (auto page = ReadIndex(in)) {
        titles.push_back(page->m_strTitle);
        fileNames.push_back(page->GetHtmlFile());
    }
}

// Appends to the host's list without clearing it. A folder "shop_20" counts only if it holds
// "shop_20.web" with at least one complete entry.
void CWebIndex::ScanWebFolders(const CString& folder)
{
    std::vector<std::unique_ptr<CWebPageKind>>* kinds = m_pHost ? m_pHost->GetPageKinds() : nullptr;
    if (!kinds) return;
    const CString base = AddTrailingSlash(ToSlashes(folder));
    for (const CString& sub : ListFolder(base, "*_20", ListKind::Folders)) {
        if (sub == "." || sub == "..") continue;
        const CString packageFolder = base + sub + "/";
        const CString packageFile = packageFolder + sub + ".web";
        CIndexLineSource in;
        if (!in.Open(packageFile)) continue;
        m_reader.Restart();
        // The first entry alone gives the kind its type and title.
        auto page = ReadIndex(in);
        if (!page) continue;
        auto kind = std::make_unique<CWebPageKind>();
        kind->m_nPageType = page->m_nPageType;
        kind->m_strTitle = page->m_strTitle;
        kind->m_strPackageFile = packageFile;
        kind->m_strPackageFolder = packageFolder;
        // The host needs no null check here, since the list of kinds could only come from it.
        if (kind->m_nPageType == PAGE_STORE) m_pHost->AddMainWindowPages(*kind, 1);
        if (kind->m_nPageType == 2004) m_pHost->AddMainWindowPages(*kind, 2);
        kinds->push_back(std::move(kind));
    }
}
