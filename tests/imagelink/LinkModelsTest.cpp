// The link dialogs' rules: the hyperlink dialog's protocol combo box and its joining of protocol
// and address, the URL page's bookmark and protocol handling, the link-selection and hyperlink
// sheets' checks and results.

#include <gtest/gtest.h>

#include "editor/imagelink/LinkModels.h"
#include "elements/Inline.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {

// Finds the index of a combo box item by its text, so the tables can name items without relying on
// their order. An unknown text is reported as a failure and gives -1, and the test goes on,
// because ADD_FAILURE does not end it.
int Item(const char* text)
{
    const auto& items = CHyperlinkModel::ProtocolItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    ADD_FAILURE() << "no item " << text;
    return -1;
}

TEST(ImageLinkHyperlinkDlg, OpeningSelectsTheProtocolOfTheLink)
{
    struct Case
    {
        const char* url;
        const char* item;
        const char* field;
        int localWeb;
    } cases[] = {
        {"", "http:", "http://", 0},
        {"mailto:someone", "mailto:", "mailto:someone", 0},
        {"HTTPS://host/a", "https:", "HTTPS://host/a", 0},
        {"sub/page.htm", "(local web)", "sub/page.htm", 1},
        {"javascript:go()", "http:", "javascript:go()", 0},
        {"ftp://host/dir", "ftp:", "ftp://host/dir", 0},
    };
    for (const Case& c : cases) {
        CHyperlinkModel dlg;
        dlg.m_url = c.url;
        // Reads m_url and fills the field, the selected item and the local-web flag from it, so
        // the address has to be set first.
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.m_nSelected, Item(c.item)) << c.url;
        EXPECT_EQ(dlg.m_strField, CString(c.field)) << c.url;
        EXPECT_EQ(dlg.m_bLocalWeb, c.localWeb) << c.url;
    }
}

TEST(ImageLinkHyperlinkDlg, ChoosingAProtocolRewritesTheField)
{
    struct Case
    {
        const char* url;
        const char* chosen;
        const char* field;
        int localWeb;
    } cases[] = {
        {"mailto:someone", "news:", "news:someone", 0},
        {"ftp://host/dir", "http:", "http://host/dir", 0},
        {"ftp://host/dir", "(other)", "host/dir", 0},
        {"host/page.htm", "https:", "https://host/page.htm", 0}, // leaves the local web
        {"host/page.htm", "(local web)", "host/page.htm", 1},    // no change while local
        {"http://host/a", "(local web)", "", 0},                 // empties the field, flag stays 0
        {"http://", "mailto:", "mailto:", 0},
        {"telnet:box", "wais:", "wais:box", 0},
        {"gopher:x", "file:", "file://gopher:x", 0}, // "gopher" is not one of the colon-only names
        {"news:", "ftp:", "ftp://", 0},
    };
    for (const Case& c : cases) {
        CHyperlinkModel dlg;
        dlg.m_url = c.url;
        dlg.OnInitDialog();
        // The flag before this call comes from OnInitDialog. "host/page.htm" opens as local web
        // with flag 1, so the 0 expected after "https:" is a real change, while for the "ftp:"
        // rows it was 0 from the start.
        dlg.OnSelChangeProtocol(Item(c.chosen));
        EXPECT_EQ(dlg.m_strField, CString(c.field)) << c.url << " -> " << c.chosen;
        EXPECT_EQ(dlg.m_bLocalWeb, c.localWeb) << c.url << " -> " << c.chosen;
    }
}

TEST(ImageLinkHyperlinkDlg, OkMakesHomePageLinksGoThroughTheScriptRuntime)
{
    // The two contexts differ only in the page that holds the link. Links are rewritten for
    // home.html and left alone for about.html. The name "shop" in the results is the last folder
    // of the web's path.
    SiteLinkContext home{"/w/webs/shop/", "/w/install/", "/w/webs/shop/home.html"};
    SiteLinkContext other{"/w/webs/shop/", "/w/install/", "/w/webs/shop/about.html"};
    struct Case
    {
        const char* typed;
        const SiteLinkContext* context;
        // A relative link to an .htm or .html page, in any case, gets the runtime's path and the
        // web's name in front: "sub/page.htm" becomes "/cgi-bin/isapiquib/shop/sub/page.htm".
        // Pictures and addresses with a protocol stay as typed.
        const char* url;
    } cases[] = {
        {"sub/page.htm", &home, "/cgi-bin/isapiquib/shop/sub/page.htm"},
        {"sub/page.HTML", &home, "/cgi-bin/isapiquib/shop/sub/page.HTML"},
        {"pic.gif", &home, "pic.gif"},
        {"sub/page.htm", &other, "sub/page.htm"},
        {"http://host/page.htm", &home, "http://host/page.htm"},
    };
    for (const Case& c : cases) {
        CHyperlinkModel dlg;
        dlg.m_strField = c.typed;
        dlg.OnOK(*c.context);
        EXPECT_EQ(dlg.m_url, CString(c.url)) << c.typed;
    }
}

TEST(ImageLinkHyperlinkDlg, BrowseResultsSetFieldItemAndFlag)
{
    CHyperlinkModel dlg;
    dlg.m_url = "page.htm";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.BrowseStartAddress("home.html"), CString("page.htm"));
    dlg.OnBrowsedWorldWideWeb("https://host/x");
    EXPECT_EQ(dlg.m_nSelected, Item("https:"));
    // The dialog opened on a local page with the flag at 1, so taking a web address has to clear
    // it. Otherwise the result would still count as a page of the local web.
    EXPECT_EQ(dlg.m_bLocalWeb, 0);
    dlg.OnBrowsedWorldWideWeb("noscheme");
    // An address without a known protocol selects the first item of the list, rather than leaving
    // the "https:" of the result before it.
    EXPECT_EQ(dlg.m_nSelected, 0);
    dlg.OnBrowsedCurrentWeb("sub/b.htm");
    EXPECT_EQ(dlg.m_strField, CString("sub/b.htm"));
    EXPECT_EQ(dlg.m_nSelected, Item("(local web)"));
    EXPECT_EQ(dlg.m_bLocalWeb, 1);
    dlg.m_strField = "HTTP://";
    EXPECT_EQ(dlg.BrowseStartAddress("home.html"), CString("home.html"));
    dlg.m_strField.Empty();
    EXPECT_EQ(dlg.BrowseStartAddress("home.html"), CString("home.html"));
}

TEST(ImageLinkUrlPage, GivenLinksBookmarksAndProtocols)
{
    struct Case
    {
        bool hideTarget;
        bool useGiven;
        const char* link;
        int protocol;
        const char* shown;
        const char* bookmark;
        const char* left; // the link after leaving the page
    } cases[] = {
        {false, true, "page.htm#part", -1, "page.htm", "part", "page.htm#part"},
        {true, true, "page.htm#part", -1, "page.htm#part", "part", "page.htm#part"},
        {false, true, "http://host/a", 3, "http://host/a", "", "http://host/a"},
        {false, true, "file:///web/a.htm", -1, "/web/a.htm", "", "/web/a.htm"},
        {false, true, "gopher://h", 2, "gopher://h", "", "gopher://h"},
        {false, true, "javascript:x()", 9, "javascript:x()", "", "javascript:x()"},
        {false, true, "", 9, "", "", ""},
        {false, false, "ignored.htm", 0, "file://", "", "file://"},
    };
    for (const Case& c : cases) {
        CUrlPageModel page(c.hideTarget, c.useGiven, c.link, "*.htm", CString(), false, true);
        page.OnInitDialog();
        EXPECT_EQ(page.m_nProtocol, c.protocol) << c.link;
        EXPECT_EQ(page.m_strLink, CString(c.shown)) << c.link;
        EXPECT_EQ(page.m_strBookmark, CString(c.bookmark)) << c.link;
        page.OnKillActive();
        EXPECT_EQ(page.m_strLink, CString(c.left)) << c.link;
    }
    // A bookmark typed for a link without one is joined on leaving.
    CUrlPageModel page(false, true, "a.htm", "*.htm", CString(), false, true);
    page.OnInitDialog();
    // Set after OnInitDialog, since that call fills the bookmark from the link and "a.htm" has
    // none.
    page.m_strBookmark = "top";
    page.OnKillActive();
    EXPECT_EQ(page.m_strLink, CString("a.htm#top"));

    // Changing the protocol rewrites the link and decides Browse File.
    page.m_strLink = "file:///web/x.htm";
    page.OnSelChangeProtocol(3);
    EXPECT_EQ(page.m_strLink, CString("http://web/x.htm"));
    EXPECT_FALSE(page.CanBrowseFile());
    page.OnSelChangeProtocol(0);
    EXPECT_EQ(page.m_strLink, CString("file://web/x.htm"));
    EXPECT_TRUE(page.CanBrowseFile());
}

TEST(ImageLinkUrlPage, LockAndFilters)
{
    // The lock needs both the flag and a link: the next two models each lack one of them and stay
    // open. An empty page must be open, or no link could ever be entered. The answer is known from
    // construction, without OnInitDialog.
    CUrlPageModel locked(true, true, "pic.gif", "*.gif", CString(), true, false);
    EXPECT_TRUE(locked.ControlsLocked());
    CUrlPageModel lockedEmpty(true, true, "", "*.gif", CString(), true, false);
    EXPECT_FALSE(lockedEmpty.ControlsLocked());
    CUrlPageModel unlocked(true, true, "pic.gif", "*.gif", CString(), false, false);
    EXPECT_FALSE(unlocked.ControlsLocked());

    // The pattern is compared with its case: "*.gif" has a filter of its own, while "*.GIF"
    // matches none of the special ones and gets the general list.
    struct Case
    {
        const char* pattern;
        const char* filter;
    } cases[] = {
        {"*.gif", "Gif Files |*.GIF|JPEG Files |*.JPG|"},
        {"*.map", "Map Files |*.map|All Files |*.*||"},
        {"*.htm", "HTML Files |*.HTM;*.HTML||"},
        {"*.GIF", "HTML Files |*.htm;*.html|Map Files |*.map|Gif Files |*.gif|All Files |*.*||"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUrlPageModel::FilterForPattern(c.pattern), CString(c.filter)) << c.pattern;
    std::vector<CString> targets = CUrlPageModel::TargetFrameChoices();
    // ASSERT guards the indexing below: with fewer than four choices, targets[3] would read past
    // the end of the vector.
    ASSERT_GE(targets.size(), 4u);
    EXPECT_EQ(targets[0], CString("_blank"));
    EXPECT_EQ(targets[3], CString("_top"));
}

class ImageLinkSheets : public TwTest
{
};

TEST_F(ImageLinkSheets, LinkSelectionSheetStartsFreshAndRefusesAnEmptyLink)
{
    CUrlEntryModel sheet("current.htm", true, "*.htm");
    sheet.m_page.OnInitDialog();
    EXPECT_EQ(sheet.m_page.m_strLink, CString("file://"));
    const CUserResult filled = sheet.CheckOK(); // "file://" is a link
    EXPECT_TRUE(filled.ok());
    EXPECT_TRUE(filled.notices.empty());
    sheet.m_page.m_strLink.Empty();
    const CUserResult empty = sheet.CheckOK();
    EXPECT_FALSE(empty.ok());
    ASSERT_EQ(empty.notices.size(), 1u);
    EXPECT_EQ(empty.notices[0].Text(), CString("URL not specified"));
    EXPECT_EQ(empty.notices[0].caption, CString("Stavemark"));
    EXPECT_EQ(empty.notices[0].kind, NoticeKind::Stop);

    // The trailing slash matters, because the same string serves as the web's folder in the
    // contexts and as the front part of the file paths below.
    const CString web = TempDir() + "web/";
    WriteTempFile("web/sub/a.htm", "a");
    ScriptedRequests requests; // a page of the web asks nothing
    EXPECT_TRUE(sheet.m_page.OnBrowsedFile(web + "sub/a.htm", {web, "", web + "page.htm"}, requests).notices.empty());
    // The web's folder is cut from the front of the chosen file, which leaves a link relative to
    // the web: "sub/a.htm". The page in this context is page.htm, so no runtime path is added.
    EXPECT_EQ(sheet.m_page.m_strLink, CString("sub/a.htm"));
    // A page showing a link without a protocol browses a file all the same.
    CUrlPageModel given(true, true, "about.htm", "*.htm", CString(), false, true);
    given.OnInitDialog();
    EXPECT_EQ(given.m_nProtocol, -1);
    given.OnBrowsedFile(web + "sub/a.htm", {web, "", web + "page.htm"}, requests);
    EXPECT_EQ(given.m_strLink, CString("sub/a.htm"));
    // Browsing also moves the protocol from -1, none, to 0, the file entry, so the page's state
    // agrees with a link that came from a file.
    EXPECT_EQ(given.m_nProtocol, 0);
    sheet.m_page.m_strLink = "file://" + web + "sub/a.htm";
    CString result;
    EXPECT_TRUE(sheet.Result(result, {web, "", web + "home.html"}, requests).notices.empty());
    EXPECT_EQ(result, "/cgi-bin/isapiquib/web/sub/a.htm");
}

TEST_F(ImageLinkSheets, HyperlinkSheetChecksAndResult)
{
    CLinkAttributes link;
    link.m_strHref = "old.htm#x";
    link.m_strTarget = "_top";
    link.m_strTitle = "kept";
    struct Case
    {
        bool wantText;
        const char* url;
        const char* text;
        // The page to bring forward when the check fails: 0 for the missing URL, 1 for the missing
        // text, and -1 when there is nothing to correct. Missing text is an error only if the
        // sheet asks for text.
        int page;
        const char* message;
    } cases[] = {
        {false, "", "", 0, "URL not specified"},     {true, "a.htm", "", 1, "The hyperlink text has not been filled"},
        {true, "", "words", 0, "URL not specified"}, {true, "a.htm", "words", -1, nullptr},
        {false, "a.htm", "", -1, nullptr},
    };
    for (const Case& c : cases) {
        CHyperlinkSheetModel sheet(&link, c.wantText);
        sheet.m_urlPage.OnInitDialog();
        // An existing link shows in the page; a new one starts fresh.
        EXPECT_EQ(sheet.m_urlPage.m_strLink, CString(c.wantText ? "file://" : "old.htm#x"));
        sheet.m_urlPage.m_strLink = c.url;
        sheet.m_strAnchorText = c.text;
        // A value that no row expects, so that CheckOK must write the page itself, including the
        // -1 of a successful check.
        int page = -2;
        const CUserResult checked = sheet.CheckOK(page);
        EXPECT_EQ(page, c.page) << c.url << "/" << c.text;
        EXPECT_EQ(checked.ok(), c.message == nullptr) << c.url << "/" << c.text;
        if (c.message) {
            ASSERT_EQ(checked.notices.size(), 1u);
            EXPECT_EQ(checked.notices[0].Text(), CString(c.message));
        } else {
            EXPECT_TRUE(checked.notices.empty());
        }
        // A sheet that does not ask for text returns an empty one.
        EXPECT_EQ(sheet.GetAnchorText(), CString(c.wantText ? c.text : ""));
    }
    CHyperlinkSheetModel sheet(&link, false);
    sheet.m_urlPage.OnInitDialog();
    sheet.m_urlPage.m_strLink = "file://" + TempDir() + "web/b.htm";
    sheet.m_urlPage.m_strTargetFrame = "main";
    // Starts as a copy of the old link. GetLink replaces the address and the target and leaves the
    // title alone, which is why "kept" must still be there afterwards.
    CLinkAttributes result = link;
    ScriptedRequests requests;
    sheet.GetLink(&result, {TempDir() + "web/", "", TempDir() + "web/a.htm"}, requests);
    EXPECT_EQ(result.m_strHref, CString("b.htm"));
    EXPECT_EQ(result.m_strTarget, CString("main"));
    EXPECT_EQ(result.m_strTitle, CString("kept"));
    // A null link is allowed and the call returns without effect. There is no result to compare;
    // the test only shows that the call gets through.
    sheet.GetLink(nullptr, {}, requests); // nothing to write into
    CHyperlinkSheetModel fresh(nullptr, true);
    fresh.m_urlPage.OnInitDialog();
    EXPECT_EQ(fresh.m_urlPage.m_strTargetFrame, CString());
}

} // namespace
