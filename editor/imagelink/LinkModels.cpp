/*
 * Keeps the state of the link dialogs and turns what the user picks into an address. One URL page
 * model serves two sheets, while the hyperlink dialog has its own model, built on a text field and
 * a protocol list. In the URL page OnInitDialog may split the bookmark off the link and
 * OnKillActive joins it on again, so the link is complete only after the page has been left. Files
 * and pages chosen by browsing there go through MakeSiteRelativeLink, which rewrites the string it
 * is given.
 */
#include "editor/imagelink/LinkModels.h"

#include "elements/Inline.h"
#include "elements/frames/NameRefList.h"
#include "platform/core/StringTable.h"
#include "platform/localserver/Location.h"

const char* const kEditorCaption = "Stavemark";

namespace {

// A check that stops OK, told with the editor's caption.
CUserResult Stop(UINT stringId)
{
    return CUserResult().Tell(CUserNotice{NoticeKind::Stop, LoadResString(stringId), 0, kEditorCaption}).Fail();
}

} // namespace

// --- URL page ----------------------------------------------------------------------------------------

CUrlPageModel::CUrlPageModel(bool hideTarget, bool useGivenLink, const CString& link, const CString& filePattern,
                             const CString& targetFrame, bool lock, bool linkMode)
    : m_strFilePattern(filePattern), m_bHideTarget(hideTarget), m_bUseGivenLink(useGivenLink), m_bLinkMode(linkMode),
      m_strTargetFrame(targetFrame), m_bLock(lock)
{
    // Without useGivenLink the link argument is not read at all.
    if (!useGivenLink) return;
    m_strLink = StripFileUrlPrefix(link);
    m_strGivenLink = m_strLink;
    int hash = m_strLink.Find('#');
    // The link keeps its "#" part here; OnInitDialog is what cuts it off.
    if (hash >= 0) m_strBookmark = m_strLink.Mid(hash + 1);
}

void CUrlPageModel::OnInitDialog()
{
    m_nProtocol = kUrlProtocolUnknown;
    if (m_bUseGivenLink) {
        if (!m_strLink.IsEmpty()) m_nProtocol = GetUrlProtocolIndex(m_strLink);
        int hash = m_strLink.Find('#');
        // The link is split only when the target is shown: "a.htm#top" becomes "a.htm" with
        // bookmark "top". With the target hidden, the link keeps its "#top".
        if (!m_bHideTarget && hash >= 0) {
            m_strBookmark = m_strLink.Mid(hash + 1);
            m_strLink = m_strLink.Left(hash);
        }
    } else {
        m_nProtocol = kUrlProtocolFile;
        SetUrlProtocol(m_strLink, GetUrlProtocolName(kUrlProtocolFile));
    }
}

void CUrlPageModel::OnKillActive()
{
    // The search for "#" keeps the bookmark from being added twice when the page is left
    // repeatedly, and lets a "#" typed into the link win over the stored bookmark.
    if (!m_bHideTarget && m_strLink.Find('#') < 0 && !m_strBookmark.IsEmpty()) m_strLink += "#" + m_strBookmark;
}

void CUrlPageModel::OnSelChangeProtocol(int index)
{
    if (index < 0 || index >= kUrlProtocolCount) return;
    m_nProtocol = index;
    SetUrlProtocol(m_strLink, GetUrlProtocolName(index));
}

CUserResult CUrlPageModel::OnBrowsedFile(const CString& path, const SiteLinkContext& context, CUserRequests& requests)
{
    // A file chosen on disk is a "file" link whatever the box showed (a link without a protocol
    // shows none): built without its protocol, the local path would stay in the page unchanged.
    m_nProtocol = kUrlProtocolFile;
    BuildUrl(m_strLink, m_nProtocol, CString(), path);
    return MakeSiteRelativeLink(m_strLink, context, requests);
}

CUserResult CUrlPageModel::OnBrowsedWebPage(const CString& pagePath, const SiteLinkContext& context,
                                            CUserRequests& requests)
{
    m_nProtocol = kUrlProtocolFile;
    BuildUrl(m_strLink, kUrlProtocolFile, CString(), pagePath);
    return MakeSiteRelativeLink(m_strLink, context, requests);
}

void CUrlPageModel::OnBrowsedNet(const CString& address)
{
    // A net address is taken as it stands, without the site-relative step the other browse
    // handlers end with.
    m_strLink = address;
    m_nProtocol = GetUrlProtocolIndex(address);
}

CString CUrlPageModel::FilterForPattern(const CString& pattern)
{
    UINT id = LinkStrings::AnyFilter;
    if (pattern == "*.gif")
        id = LinkStrings::GifFilter;
    else if (pattern == "*.map")
        id = LinkStrings::MapFilter;
    else if (pattern == "*.htm")
        id = LinkStrings::HtmFilter;
    CString filter = LoadResString(id);
    // The string table separates the filter's parts with "$", which become "|" here.
    filter.Replace('$', '|');
    return filter;
}

std::vector<CString> CUrlPageModel::TargetFrameChoices()
{
    std::vector<CString> choices;
    // The four fixed targets are read by counting up from TargetBlank, so their string ids must
    // stay consecutive.
    for (UINT id = LinkStrings::TargetBlank; id < LinkStrings::TargetBlank + 4; ++id)
        choices.emplace_back(LoadResString(id));
    // GetNextName moves pos on, which is why the loop has no step of its own.
    for (auto pos = g_frameNames.GetHeadPosition(); !g_frameNames.IsEnd(pos);)
        choices.push_back(g_frameNames.GetNextName(pos));
    return choices;
}

// --- Link-selection sheet ----------------------------------------------------------------------------

CUrlEntryModel::CUrlEntryModel(const CString& link, bool hideTarget, const CString& filePattern)
    : m_page(hideTarget, false, link, filePattern, CString(), true, true)
{
}

CUserResult CUrlEntryModel::CheckOK() const
{
    if (!m_page.m_strLink.IsEmpty()) return {};
    return Stop(LinkStrings::UrlNotSpecified);
}

CUserResult CUrlEntryModel::Result(CString& link, const SiteLinkContext& context, CUserRequests& requests) const
{
    // The caller's string is the one rewritten, so the page keeps the link as entered.
    link = m_page.m_strLink;
    return MakeSiteRelativeLink(link, context, requests);
}

// --- Hyperlink sheet ---------------------------------------------------------------------------------

CHyperlinkSheetModel::CHyperlinkSheetModel(const CLinkAttributes* link, bool anchorTextWanted)
    : m_urlPage(true, !anchorTextWanted, link ? link->m_strHref : CString(), "*.htm",
                link ? link->m_strTarget : CString(), false, true),
      m_bAnchorTextWanted(anchorTextWanted)
{
}

CUserResult CHyperlinkSheetModel::CheckOK(int& page) const
{
    // The page number tells the sheet where to go: -1 when all is well, 0 for the link, 1 for the
    // text. Only the first problem is reported, the link before the text.
    page = -1;
    if (m_urlPage.m_strLink.IsEmpty()) {
        page = 0;
        return Stop(LinkStrings::UrlNotSpecified);
    }
    if (m_bAnchorTextWanted && m_strAnchorText.IsEmpty()) {
        page = 1;
        return Stop(LinkStrings::HyperlinkTextMissing);
    }
    return {};
}

CUserResult CHyperlinkSheetModel::GetLink(CLinkAttributes* link, const SiteLinkContext& context,
                                          CUserRequests& requests) const
{
    if (!link) return {};
    // Works on a copy because the model must stay unchanged. The record is filled whatever the
    // result in told says.
    CString href = m_urlPage.m_strLink;
    CUserResult told = MakeSiteRelativeLink(href, context, requests);
    link->m_strHref = href;
    link->m_strTarget = m_urlPage.m_strTargetFrame;
    return told;
}

// --- Hyperlink dialog --------------------------------------------------------------------------------

const std::vector<CString>& CHyperlinkModel::ProtocolItems()
{
    // The order matters: kLocalWebItem and kOtherItem are positions in this list, and m_nSelected
    // is one too.
    static const std::vector<CString> items = {"http:", "https:",  "mailto:", "ftp:",        "file:",  "gopher:",
                                               "news:", "telnet:", "wais:",   "(local web)", "(other)"};
    return items;
}

// Callers leave the colon in the prefix, so "f:" from a drive path finds nothing, whereas "f"
// alone would match "ftp:".
int CHyperlinkModel::FirstItemBeginningWith(const CString& prefix) const
{
    const auto& items = ProtocolItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (PathBeginsWith(items[i], prefix)) return static_cast<int>(i);
    return -1;
}

void CHyperlinkModel::OnInitDialog()
{
    m_bLocalWeb = 0;
    SelectProtocolOfUrl(m_url);
    m_strField = m_url;
}

void CHyperlinkModel::SelectProtocolOfUrl(CString& url)
{
    if (url.IsEmpty()) {
        m_nSelected = FirstItemBeginningWith("http:");
        url = "http://";
        return;
    }
    int colon = url.Find(':');
    if (colon < 0) {
        m_nSelected = kLocalWebItem;
        m_bLocalWeb = 1;
        return;
    }
    m_nSelected = FirstItemBeginningWith(url.Left(colon + 1));
    // An unlisted protocol shows "http:" in the list, but the address itself is left alone.
    if (m_nSelected < 0) m_nSelected = FirstItemBeginningWith("http:");
}

CString CHyperlinkModel::JoinProtocolAndUrl(const CString& protocol) const
{
    if (protocol == ProtocolItems()[kLocalWebItem]) return CString();
    const CString& text = m_strField;
    CString rest = text;
    int slashes = text.Find("//");
    int colon = text.Find(':');
    if (slashes >= 0)
        rest = text.Mid(slashes + 2);
    else if (colon >= 0) {
        CString before = text.Left(colon);
        // Without "//", only these names count as a protocol, so the colon in "host:80" stays part
        // of the address.
        for (const char* name : {"mailto", "news", "telnet", "wais"})
            if (before.CompareNoCase(name) == 0) {
                rest = text.Mid(colon + 1);
                break;
            }
    }
    if (protocol == ProtocolItems()[kOtherItem]) return rest;
    CString joined = protocol;
    // The protocols not named here are joined without slashes, as in "mailto:" followed by the
    // address.
    for (const char* name : {"file:", "ftp:", "gopher:", "http:", "https:"})
        if (protocol == name) joined += "//";
    return joined + rest;
}

void CHyperlinkModel::OnSelChangeProtocol(int item)
{
    const auto& items = ProtocolItems();
    if (item < 0 || item >= static_cast<int>(items.size())) return;
    m_nSelected = item;
    if (m_bLocalWeb) {
        if (item == kLocalWebItem) return;
        m_bLocalWeb = 0;
        m_strField = JoinProtocolAndUrl(items[item]);
        return;
    }
    m_strField = item == kLocalWebItem ? CString() : JoinProtocolAndUrl(items[item]);
}

CString CHyperlinkModel::BrowseStartAddress(const CString& home) const
{
    if (m_strField.IsEmpty() || m_strField.CompareNoCase("http://") == 0) return home;
    return m_strField;
}

void CHyperlinkModel::OnBrowsedWorldWideWeb(const CString& address)
{
    m_strField = address;
    int colon = address.Find(':');
    m_nSelected = colon >= 0 ? FirstItemBeginningWith(address.Left(colon + 1)) : -1;
    // An address with no colon or an unlisted protocol falls back to the first item, "http:".
    if (m_nSelected < 0) m_nSelected = 0;
    m_bLocalWeb = 0;
}

void CHyperlinkModel::OnBrowsedCurrentWeb(const CString& relativePath)
{
    m_strField = relativePath;
    m_nSelected = kLocalWebItem;
    m_bLocalWeb = 1;
}

void CHyperlinkModel::OnOK(const SiteLinkContext& context)
{
    m_url = m_strField;
    // A colon marks an address with a protocol, which is taken as it is.
    if (m_url.Find(':') >= 0) return;
    const CString& web = context.webFolder;
    // The prefix is added only while the web's own home page is being edited. webFolder must end
    // in a separator for this to match: "/w/" fits "/w/home.html" but not "/w/sub/home.html".
    if (!web.IsEmpty() && PathBeginsWith(context.pagePath, web) &&
        context.pagePath.CompareNoCase(web + "home.html") == 0 && IsPageFileName(m_url))
        m_url = HomePageLinkPrefix(web) + m_url;
}
