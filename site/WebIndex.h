#pragma once
// Page packages: a folder holding a file in the site-index format that lists the package's
// pages and, in a copy block, the further files that go with them. The model reads such a file
// entry by entry, inserts the pages into the site tree, copies their files and the copy list
// into the web and counts the extra files in the asset list. It also moves pages in the tree,
// lists the web's pages and builds the designer's list of page kinds.

#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "site/IndexFormat.h"
#include "site/SiteIndexFile.h"
#include "site/SiteTree.h"
#include "site/WebIndexPage.h"

class wxWindow;

// One entry of the designer's list of page kinds.
class CWebPageKind
{
public:
    int m_nPageType = 0;
    CString m_strTitle;
    CString m_strPackageFile;   // the kind's package file
    CString m_strPackageFolder; // the folder holding it, ending in "/"
    // Wizard pages the main window supplies for some kinds; borrowed, never deleted here.
    std::vector<wxWindow*> m_arPages;
};

// What the model needs of the site designer that owns the tree. Every call has a harmless
// default, so a model can run without a designer (tests, generators).
class CWebIndexHost
{
public:
    virtual ~CWebIndexHost() = default;
    virtual void EnableView(bool /*enable*/) {}
    // The item the designer selects after the operation.
    virtual void SetItemToSelect(HSITEITEM /*item*/) {}
    // The designer's list of page kinds, or none.
    virtual std::vector<std::unique_ptr<CWebPageKind>>* GetPageKinds() { return nullptr; }
    // The main window adds `count` of its wizard pages to a new kind (one for the online
    // store, two for kind 2004).
    virtual void AddMainWindowPages(CWebPageKind& /*kind*/, int /*count*/) {}
};

// Removing a package: whether a file it brought (its name in the web folder) stays in the web.
enum class PackageFile { Keep, Delete };
struct CKeepPackageFileRequest : CUserDecision<CKeepPackageFileRequest, PackageFile>
{
    explicit CKeepPackageFileRequest(const CString& name) : CUserDecision(PackageFile::Keep), file(name) {}
    CString file;
};

class CWebIndex
{
public:
    // What the package has to say (faulty lines, files that cannot be copied, a faulty asset
    // list) is added to `told`, the result of the step the model serves, which outlives it.
    explicit CWebIndex(CUserResult& told) : m_told(told) {}
    // `path`: the package file; `tree`: the designer's tree; `host`: the designer or none.
    CWebIndex(const CString& path, CSiteTree* tree, CWebIndexHost* host, BOOL insertUnderSelection, CUserResult& told);
    ~CWebIndex();
    CWebIndex(const CWebIndex&) = delete;
    CWebIndex& operator=(const CWebIndex&) = delete;

    // Reads lines of `in` until an entry is complete and returns it; none at the end of the
    // text (an entry still open there is dropped). Copy-block lines go to the copy list.
    std::unique_ptr<CWebIndexPage> ReadIndex(CIndexLineSource& in);

    // Reads the whole package, adds its pages and carries out its copy list; returns the page
    // number given to the package's pages, or -1 when the file cannot be opened.
    int Load(BOOL copyFiles);
    int AddPackagePages(BOOL copyFiles);
    void ExecuteCopyList(BOOL copyFiles);
    // Deletes each file the package brought, putting to `requests` whether to keep each one
    // unless the option text says "DELETE"; what was told before (in `told`) goes with the first
    // question.
    void RemovePackageFiles(CUserRequests& requests, CUserResult& told);
    // 1 when the file holds an entry of type 2010, 2011 or 2015.
    BOOL ContainsWizardPages(const CString& path);
    // Moves an item and its descendants under a new parent. The right-button flag of a drag
    // is passed along and changes nothing.
    void MovePages(HSITEITEM item, HSITEITEM newParent, BOOL rightButton = FALSE);
    // Appends title and page file of every entry of the web's "webindex.web", in file order.
    void ListPages(std::vector<CString>& titles, std::vector<CString>& fileNames);
    // Fills the host's list of page kinds from the package folders ("*_20") of `folder`.
    void ScanWebFolders(const CString& folder);

    // Inserts one page (the tree's item owns it) relative to the anchor and the previous item.
    HSITEITEM InsertPage(std::unique_ptr<CWebIndexPage> page);

    void SetOptionText(const CString& text) { m_strOptions = text; }
    void SetAnchor(HSITEITEM anchor) { m_pAnchor = anchor; }
    const std::vector<std::unique_ptr<CWebIndexPage>>& Pages() const { return m_arPages; }
    const std::vector<CString>& CopyList() const { return m_arCopyList; }
    CSiteTree* GetTree() const { return m_pTree; }
    HSITEITEM GetLastInserted() const { return m_pLastInserted; }

private:
    // Reads every entry of the package at the path; false when it cannot be opened.
    bool ReadAll();
    CString SourceFolder() const;
    bool DeleteWithoutAsking() const;

    CUserResult& m_told;
    CString m_strPath;
    BOOL m_bInsertUnderSelection = FALSE;
    CString m_strOptions;
    CWebIndexHost* m_pHost = nullptr;
    CSiteTree* m_pTree = nullptr;
    int m_nPrevDepth = 2;
    HSITEITEM m_pAnchor = nullptr;
    // Set when the anchor is the admin home page: a package's top pages then become its children
    // instead of its siblings, so that admin pages sit below it and out of the web's own menu.
    bool m_bAnchorIsParent = false;
    HSITEITEM m_pPrevItem = nullptr;
    HSITEITEM m_pLastInserted = nullptr;
    std::vector<std::unique_ptr<CWebIndexPage>> m_arPages;
    std::vector<CString> m_arCopyList;
    CIndexEntryReader m_reader{IndexFileKind::Package};
};
