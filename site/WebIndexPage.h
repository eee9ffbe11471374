#pragma once
// One page entry of the web's page tree, as kept in "webindex.web" and in page packages.

#include <cstdint>

#include "platform/core/CString.h"

// Page types (the first number of PAGE_TYPE). Their display names are string-table texts with
// the type as id.
enum PageType : int {
    PAGE_HOME = 1001,
    PAGE_SEARCH = 1002,
    PAGE_FORM = 1003,
    PAGE_BLANK = 1004,
    PAGE_LINK = 1005,
    PAGE_IMPORTED = 1006,
    PAGE_ADMIN = 1011,
    PAGE_RESULTS = 1012,
    PAGE_LOGON = 2001, // the secure home page "secure.html"
    PAGE_DISCUSSION = 2002,
    PAGE_STORE = 2003,
    PAGE_WIZARD_2010 = 2010,
    PAGE_WIZARD_LINK = 2011, // a link entry made by a wizard
    PAGE_ADMIN_HOME = 2012,  // "admin.html"
    PAGE_WIZARD_2015 = 2015
};

// True for the types that live under the admin home page when a package brings them.
bool IsWizardPageType(int type);
// True for the link entries (shown with the link image).
bool IsLinkPageType(int type);

class CPageTree;

// Ties a page to the change count of the tree that holds it, so that a change of the page's file
// names is a change of the tree: whoever keeps what it learnt from the tree's names (the page
// adder's index of page files) sees that it is out of date. The tree sets it when the page comes
// in and clears it when the page goes out.
class CPageTreeLink
{
public:
    CPageTreeLink() = default;
    // A copy of a page belongs to no tree: its changes change no tree.
    CPageTreeLink(const CPageTreeLink&) noexcept {}
    // A page whose fields are moved out has lost its file names.
    CPageTreeLink(CPageTreeLink&& from) noexcept;
    // A page given another's fields wholesale may have been given other file names; it stays in
    // its own tree.
    CPageTreeLink& operator=(const CPageTreeLink&) noexcept;
    CPageTreeLink& operator=(CPageTreeLink&& from) noexcept;
    void Bump() const;

private:
    friend class CPageTree;
    std::uint64_t* m_pChangeCount = nullptr;
};

class CWebIndexPage
{
public:
    CWebIndexPage() = default;

    // The page's files in the web folder. They are set only through these setters, which tell
    // the page's tree (see CPageTreeLink).
    const CString& GetHtmlFile() const { return m_strHtmlFile; }
    const CString& GetCgiFile() const { return m_strCgiFile; }
    const CString& GetDataFile() const { return m_strDataFile; }
    const CString& GetEmailFile() const { return m_strEmailFile; }
    const CString& GetReadmeFile() const { return m_strReadmeFile; }
    void SetHtmlFile(const CString& name) { SetFileName(m_strHtmlFile, name); }
    void SetCgiFile(const CString& name) { SetFileName(m_strCgiFile, name); }
    void SetDataFile(const CString& name) { SetFileName(m_strDataFile, name); }
    void SetEmailFile(const CString& name) { SetFileName(m_strEmailFile, name); }
    void SetReadmeFile(const CString& name) { SetFileName(m_strReadmeFile, name); }

    // Takes the fields that travel with a page when it is added from a package or moved in the
    // tree: everything the file stores except the page number, which the caller sets, and the
    // run-time fields. The body link and the banner settings go along so that moving a page does
    // not lose what its properties sheet set.
    void CopyStoredFields(const CWebIndexPage& other);

    int m_nPageType = 0;
    int m_nLevel = 0;
    CString m_strTitle;
    BOOL m_bMenuNew = FALSE;
    int m_nMenuItem = 0; // 0 no menu entry, 1 image link, 2 text link
    CString m_strMenuText;
    BOOL m_bBodyLink = FALSE;
    int m_nSpare = 0;       // not stored in the file
    int m_nPageNumber = -1; // the second page type; -1 none
    int m_nDirty = 0;
    int m_nRemovable = 1; // PAGE_DELETE
    CString m_strLinkBack;
    CString m_strLinkPage;
    CString m_strMenuCustomImg;
    CString m_strMenuOnCustomImg;
    CString m_strSubmenuCustomImg;
    CString m_strSubmenuOnCustomImg;
    CString m_strLinkParms;
    BOOL m_bVerticalMenu = FALSE;
    BOOL m_bVerticalSubmenu = FALSE;
    UINT m_nBannerOptions = 0; // low 4 bits: banner choice; next 4 bits: text choice
    CString m_strBannerText;
    CString m_strBannerSourceFile;
    int m_nStyleMode = 0; // non-zero: style-sheet updates leave the page alone
    BOOL m_bDisableMenu = FALSE;
    BOOL m_bDisableSubmenu = FALSE;
    int m_nSecure = 0;
    BOOL m_bSecureDisabled = FALSE;
    CString m_strUser;
    CString m_strGroup;
    // Not stored in the file; the designer code that creates pages uses them. The readers leave
    // them alone.
    int m_nExtra1 = 0;
    int m_nExtra2 = 0;
    int m_nExtra3 = 0;
    CString m_strBannerImage; // the current banner image, kept by the page generator

private:
    friend class CPageTree;
    void SetFileName(CString& field, const CString& name);

    CString m_strHtmlFile;
    CString m_strCgiFile;
    CString m_strDataFile;
    CString m_strEmailFile;
    CString m_strReadmeFile;
    CPageTreeLink m_link;
};
