#pragma once
// The link dialogs without their windows: the URL page (protocol, path, bookmark and target
// frame of one link), the link-selection sheet around it, the hyperlink sheet (a URL page and,
// for a new link, its visible text) and the single "Hyperlink Properties" dialog with its
// protocol combo box. The windows only copy these values to and from their controls.

#include <vector>

#include "editor/imagelink/SiteLinks.h"

struct CLinkAttributes;

// Strings of the link dialogs.
namespace LinkStrings {
constexpr UINT UrlNotSpecified = 61241;
constexpr UINT HyperlinkTextMissing = 61294;
constexpr UINT HyperlinkCaption = 61314;
constexpr UINT UrlEntryCaption = 61343;
constexpr UINT GifFilter = 61324, MapFilter = 61325, HtmFilter = 61326, AnyFilter = 61398;
constexpr UINT TargetBlank = 11000; // 11000..11003: "_blank", "_self", "_parent", "_top"
} // namespace LinkStrings

// The caption of the page editor's messages.
extern const char* const kEditorCaption;

class CUrlPageModel
{
public:
    CUrlPageModel(bool hideTarget, bool useGivenLink, const CString& link, const CString& filePattern,
                  const CString& targetFrame, bool lock, bool linkMode);

    // What the page does before its controls are loaded: the protocol of the given link (or
    // "file" for a fresh one), the bookmark split off when the target controls show.
    void OnInitDialog();
    // Leaving the page: a bookmark is joined to a link that has none.
    void OnKillActive();
    // Another protocol chosen in the combo box (a row of the protocol table).
    void OnSelChangeProtocol(int index);
    // Browse File, Browse Web and Browse Net results.
    // (Site-relative links: see MakeSiteRelativeLink.)
    CUserResult OnBrowsedFile(const CString& path, const SiteLinkContext& context, CUserRequests& requests);
    CUserResult OnBrowsedWebPage(const CString& pagePath, const SiteLinkContext& context, CUserRequests& requests);
    void OnBrowsedNet(const CString& address);

    // Whether the path, the protocol and Browse File are disabled.
    bool ControlsLocked() const { return m_bLock && !m_strGivenLink.IsEmpty(); }
    // Browse File is offered for "file" links only.
    bool CanBrowseFile() const { return m_nProtocol == kUrlProtocolFile; }
    // The open-file filter for the file pattern ("|" separated).
    static CString FilterForPattern(const CString& pattern);
    // The target frames offered: the four standard ones, then the frame names in use.
    static std::vector<CString> TargetFrameChoices();

    int m_nProtocol = kUrlProtocolUnknown;
    CString m_strFilePattern;
    bool m_bHideTarget;
    bool m_bUseGivenLink;
    bool m_bLinkMode;
    CString m_strLink;
    CString m_strTargetFrame;
    CString m_strBookmark;
    bool m_bLock;
    // The anchor names of the page being edited, offered as bookmarks (the caller fills them).
    std::vector<CString> m_bookmarks;

private:
    CString m_strGivenLink;
};

// The link-selection sheet: one URL page asking for a single link.
class CUrlEntryModel
{
public:
    CUrlEntryModel(const CString& link, bool hideTarget, const CString& filePattern);
    // OK: fails (telling "URL not specified") while the link is empty.
    CUserResult CheckOK() const;
    // After OK: the link made site-relative.
    CUserResult Result(CString& link, const SiteLinkContext& context, CUserRequests& requests) const;

    CUrlPageModel m_page;
};

// The hyperlink sheet: a URL page and, when a new link needs its text, the anchor text page.
class CHyperlinkSheetModel
{
public:
    CHyperlinkSheetModel(const CLinkAttributes* link, bool anchorTextWanted);
    // OK: page -1 when the sheet may end; else the check fails, telling why, and page is the index
    // of the page to show.
    CUserResult CheckOK(int& page) const;
    // After OK: the link made site-relative and the target frame into the record.
    CUserResult GetLink(CLinkAttributes* link, const SiteLinkContext& context, CUserRequests& requests) const;
    CString GetAnchorText() const { return m_bAnchorTextWanted ? m_strAnchorText : CString(); }

    CUrlPageModel m_urlPage;
    bool m_bAnchorTextWanted;
    CString m_strAnchorText;
};

// The "Hyperlink Properties" dialog.
class CHyperlinkModel
{
public:
    // The combo box's items, in order.
    static const std::vector<CString>& ProtocolItems();
    static constexpr int kLocalWebItem = 9, kOtherItem = 10;

    // Selects the combo item for the URL (an empty one becomes "http://") and fills the field.
    void OnInitDialog();
    // The item whose text begins with the protocol of `url` (see SelectProtocolOfUrl).
    void SelectProtocolOfUrl(CString& url);
    // The URL field's text joined to another protocol item.
    CString JoinProtocolAndUrl(const CString& protocol) const;
    void OnSelChangeProtocol(int item);
    // Where Browse World Wide Web starts: the field, or `home` while it holds no address.
    CString BrowseStartAddress(const CString& home) const;
    void OnBrowsedWorldWideWeb(const CString& address);
    // A page of the current web chosen (its path relative to the web folder).
    void OnBrowsedCurrentWeb(const CString& relativePath);
    // OK: the field becomes m_url; a local page link made from the home page goes through the
    // server's script runtime.
    void OnOK(const SiteLinkContext& context);

    CString m_url;
    CString m_strField;
    int m_nSelected = -1;
    int m_bLocalWeb = 0;

private:
    int FirstItemBeginningWith(const CString& prefix) const;
};
