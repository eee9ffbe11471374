// The protocol table and the routines around it, and MakeSiteRelativeLink on a temporary web:
// pages in sub-folders, the home page, the style folder, other hosts, mail links, bookmarks and
// the import of outside pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/imagelink/SiteLinks.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ImageLinkProtocols, TableRowsAndLookups)
{
    const char* const names[] = {"file",   "ftp",  "gopher", "http", "https",
                                 "mailto", "news", "telnet", "wais", "unknown"};
    for (int i = 0; i < kUrlProtocolCount; ++i) {
        EXPECT_EQ(GetUrlProtocolName(i), CString(names[i]));
        EXPECT_EQ(FindUrlProtocol(names[i]), i);
        CString upper = names[i];
        EXPECT_EQ(FindUrlProtocol(upper.MakeUpper()), i) << names[i];
        EXPECT_STREQ(UrlProtocolTable[i].separator, i < 5 ? "://" : ":");
    }
    EXPECT_EQ(GetUrlProtocolName(10), CString());
    EXPECT_EQ(GetUrlProtocolName(-1), CString());
    EXPECT_EQ(FindUrlProtocol("javascript"), 9);
    EXPECT_EQ(FindUrlProtocol(""), 9);

    struct Case
    {
        const char* link;
        int index;
    } cases[] = {{"page.htm", -1},  {"", -1},         {"file:///web/a.htm", 0}, {"HTTP://host/", 3}, {"https://h/x", 4},
                 {"mailto:a@b", 5}, {"news:comp", 6}, {"javascript:go()", 9},   {"ftp://h/a:b", 1},  {":odd", 9}};
    for (const Case& c : cases)
        EXPECT_EQ(GetUrlProtocolIndex(c.link), c.index) << c.link;
}

TEST(ImageLinkProtocols, SetUrlProtocolAndBuildUrl)
{
    struct Case
    {
        const char* link;
        const char* protocol;
        const char* result;
    } cases[] = {
        {"ftp://host/a", "http", "http://host/a"},
        {"mailto:x", "news", "news:x"},
        {"http://host/a", "mailto", "mailto:host/a"},
        {"host/page.htm", "https", "https://host/page.htm"}, // no colon: the whole link
        {"", "file", "file://"},
        {"http://host/a", "unknown", "host/a"}, // row 9 writes no protocol
        {"http://host/a", "bogus", "host/a"},
        {"file:////abs/x.gif", "ftp", "ftp://abs/x.gif"}, // every slash after the colon goes
    };
    for (const Case& c : cases) {
        CString link = c.link;
        SetUrlProtocol(link, c.protocol);
        EXPECT_EQ(link, CString(c.result)) << c.link << " + " << c.protocol;
    }
    struct Built
    {
        int index;
        const char* a;
        const char* b;
        const char* result;
    } built[] = {{0, "", "/web/a.htm", "file:///web/a.htm"},
                 {5, "me@", "host", "mailto:me@host"},
                 {9, "x", "y", "xy"},
                 {-1, "", "z", "z"},
                 {3, "host", "/p", "http://host/p"}};
    for (const Built& b : built) {
        CString out = "stale";
        BuildUrl(out, b.index, b.a, b.b);
        EXPECT_EQ(out, CString(b.result)) << b.index;
    }
}

TEST(ImageLinkProtocols, ImportedNamesAndPageNames)
{
    EXPECT_EQ(ImportedImageName("/tmp/in/my pic!.gif"), CString("my_pic_.gif"));
    EXPECT_EQ(ImportedImageName("/x/a(1)&b<c>\"d'.jpg"), CString("a_1__b_c__d_.jpg"));
    EXPECT_EQ(ImportedImageName("/x/back\\slash.gif"), CString("back_slash.gif"));
    EXPECT_TRUE(IsPageFileName("a.HTM"));
    EXPECT_TRUE(IsPageFileName("sub/a.html"));
    EXPECT_FALSE(IsPageFileName("a.htm#part"));
    EXPECT_FALSE(IsPageFileName("noext"));
    EXPECT_EQ(HomePageLinkPrefix("/home/u/webs/shop/"), CString("/cgi-bin/isapiquib/shop/"));
}

class ImageLinkSiteRelative : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_context.webFolder = TempDir() + "webs/shop/";
        m_context.installFolder = TempDir() + "install/";
        WriteTempFile("webs/shop/home.html", "<p>home");
        WriteTempFile("webs/shop/sub/a.htm", "<p>a");
        WriteTempFile("webs/shop/pic.gif", "GIF89a");
        WriteTempFile("install/styles/meadow/bar.gif", "GIF89a");
        WriteTempFile("outside/my pic!.gif", "GIF89a outside");
        WriteTempFile("outside/photo.JPG", "JPEG bytes");
        WriteTempFile("outside/photo.png", "PNG bytes");
        WriteTempFile("outside/photo.jpeg", "JPEG bytes");
        WriteTempFile("outside/photo.bmp", "BMP bytes");
    }
    CString Web() const { return m_context.webFolder; }
    // The link made site-relative from `page`; what the user is told stays in m_told.
    CString Make(CString link, const CString& page)
    {
        SiteLinkContext context = m_context;
        context.pagePath = page;
        m_told = MakeSiteRelativeLink(link, context, m_requests);
        return link;
    }
    SiteLinkContext m_context;
    ScriptedRequests m_requests;
    CUserResult m_told;
};

TEST_F(ImageLinkSiteRelative, LinksWithoutImport)
{
    const CString home = Web() + "home.html";
    const CString other = Web() + "sub/other.htm";
    const CString style = m_context.installFolder + "styles/meadow/page.htm";
    const CString elsewhere = TempDir() + "elsewhere/page.htm";
    struct Case
    {
        CString link, page, expected;
    } cases[] = {
        // A page of the web linked from the home page goes through the script runtime.
        {"file://" + Web() + "sub/a.htm", home, "/cgi-bin/isapiquib/shop/sub/a.htm"},
        {"file://" + Web() + "SUB/A.HTML", home, "/cgi-bin/isapiquib/shop/SUB/A.HTML"},
        // From any other page of the web it is relative to the web folder.
        {"file://" + Web() + "sub/a.htm", other, "sub/a.htm"},
        {"file://" + Web() + "pic.gif", home, "pic.gif"},
        // A bookmark hides the extension: the link stays relative.
        {"file://" + Web() + "sub/a.htm#part", home, "sub/a.htm#part"},
        // The folder compares without case.
        {"FILE://" + CString(Web()).MakeUpper() + "pic.gif", other, "pic.gif"},
        // The style folder's files stay relative to it when the page is a style page.
        {"file://" + m_context.installFolder + "styles/meadow/bar.gif", style, "meadow/bar.gif"},
        // A page neither in the web nor in the styles: the link only loses "file://".
        {"file:///somewhere/x.gif", elsewhere, "/somewhere/x.gif"},
        {"file:///somewhere/x.gif", "", "/somewhere/x.gif"},
        // Other hosts, mail and bookmarks are left alone.
        {"http://host/a", home, "http://host/a"},
        {"https://host/a.htm", other, "https://host/a.htm"},
        {"mailto:someone@example.com", home, "mailto:someone@example.com"},
        {"#top", other, "#top"},
        {"sub/a.htm", home, "sub/a.htm"},
        {"", other, ""},
        // Web-folder markers left from the folder a web was made in.
        {"c:website/x.htm", other, "/x.htm"},
        {"c:\\\\website\\x.htm", other, "\\x.htm"},
        {"website/x.htm", other, "/x.htm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Make(c.link, c.page), c.expected) << c.link << " from " << c.page;
        EXPECT_TRUE(m_told.ok() && m_told.notices.empty()) << c.link << " from " << c.page;
    }
    EXPECT_EQ(m_requests.Count(), 0u);
}

TEST_F(ImageLinkSiteRelative, LinksThatCannotBeMadeToWorkAreKeptAfterTellingOnce)
{
    const CString page = Web() + "sub/other.htm";
    for (const char* name : {"outside/photo.bmp", "outside/page.htm"}) {
        const CString link = "file://" + TempDir() + name;
        EXPECT_EQ(Make(link, page), link);
        EXPECT_EQ(m_told.Texts(), std::vector<CString>{CString("If you publish this page the link: ") + link +
                                                       " will not be accessible"});
    }
    EXPECT_EQ(m_requests.Count(), 0u);
    EXPECT_FALSE(FileExists(Web() + "photo.bmp"));
}

TEST_F(ImageLinkSiteRelative, OutsidePictureIsCopiedOnceUnderASafeName)
{
    const CString page = Web() + "sub/other.htm";
    const CString link = "file://" + TempDir() + "outside/my pic!.gif";
    EXPECT_EQ(Make(link, page), CString("my_pic_.gif"));
    EXPECT_TRUE(m_told.notices.empty());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Web() + "my_pic_.gif", bytes));
    EXPECT_EQ(bytes, "GIF89a outside");
    long long size1 = 0, time1 = 0, size2 = 0, time2 = 0;
    ASSERT_TRUE(GetFileInfo(Web() + "my_pic_.gif", size1, time1));
    ASSERT_TRUE(GetFileInfo(TempDir() + "outside/my pic!.gif", size2, time2));
    EXPECT_EQ(time1, time2); // the copy carries the source's time, so a second import sees the same file
    // The second time the same picture is found: no question, no copy.
    EXPECT_EQ(Make(link, page), CString("my_pic_.gif"));
    // Upper-case extension counts; the picture goes to the web folder even from a sub-folder page.
    // Every picture a browser shows comes in: PNG and JPEG under either name too.
    for (const char* name : {"photo.JPG", "photo.png", "photo.jpeg"}) {
        EXPECT_EQ(Make("file://" + TempDir() + "outside/" + name, page), CString(name));
        EXPECT_TRUE(FileExists(Web() + name)) << name;
    }
    EXPECT_TRUE(m_told.notices.empty());
    EXPECT_EQ(m_requests.Count(), 0u);
    // From a style page the picture goes into the style folder.
    EXPECT_EQ(Make(link, m_context.installFolder + "styles/meadow/page.htm"), CString("my_pic_.gif"));
    EXPECT_TRUE(FileExists(m_context.installFolder + "styles/my_pic_.gif"));
}

// A path typed to a file on this computer, without "file://", is taken as Browse would choose it:
// an outside picture is copied into the web under a safe name, one in the web becomes relative;
// a site path that names no file stays as typed.
TEST_F(ImageLinkSiteRelative, ATypedPathToAPictureComesIntoTheWebAsABrowsedOneDoes)
{
    WriteTempFile("outside/Br\xf6tchen mit Leerzeichen.jpg", "JPEG bytes of rolls");
    const CString page = Web() + "sub/other.htm";
    struct Case
    {
        CString typed, expected;
    } cases[] = {
        {TempDir() + "outside/Br\xf6tchen mit Leerzeichen.jpg", "Br\xf6tchen_mit_Leerzeichen.jpg"},
        {Web() + "pic.gif", "pic.gif"},
        {"/cgi-bin/isapiquib/shop/sub/a.htm", "/cgi-bin/isapiquib/shop/sub/a.htm"},
        {"/nowhere/x.gif", "/nowhere/x.gif"},
        // The same picture by the link a file manager copies, its name's bytes %-escaped.
        {"file://" + CString(FsPath(TempDir()).c_str()) + "outside/Br%C3%B6tchen%20mit%20Leerzeichen.jpg",
         "Br\xf6tchen_mit_Leerzeichen.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Make(c.typed, page), c.expected) << c.typed;
        EXPECT_TRUE(m_told.notices.empty()) << c.typed;
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Web() + "Br\xf6tchen_mit_Leerzeichen.jpg", bytes));
    EXPECT_EQ(bytes, "JPEG bytes of rolls");
    EXPECT_EQ(m_requests.Count(), 0u);
}

TEST_F(ImageLinkSiteRelative, DifferentFileOfTheSameNameIsReplacedOnlyOnYes)
{
    const CString page = Web() + "sub/other.htm";
    const CString link = "file://" + TempDir() + "outside/my pic!.gif";
    WriteTempFile("webs/shop/my_pic_.gif", "older picture");
    m_requests.Answer<CReplacePictureRequest>(ReplacePicture::Keep);
    EXPECT_EQ(Make(link, page), link);
    ASSERT_EQ(m_requests.Count(), 1u);
    if (auto* asked = m_requests.Made<CReplacePictureRequest>(0)) {
        EXPECT_EQ(asked->file, Web() + "my_pic_.gif");
    }
    EXPECT_EQ(m_told.Texts(),
              std::vector<CString>{CString("If you publish this page the link: ") + link + " will not be accessible"});
    EXPECT_EQ(ReadBytes(Web() + "my_pic_.gif"), "older picture");

    m_requests.Answer<CReplacePictureRequest>(ReplacePicture::Replace);
    EXPECT_EQ(Make(link, page), CString("my_pic_.gif"));
    EXPECT_EQ(m_requests.Count(), 2u);
    EXPECT_TRUE(m_told.notices.empty());
    EXPECT_EQ(ReadBytes(Web() + "my_pic_.gif"), "GIF89a outside");
}

TEST_F(ImageLinkSiteRelative, FailedCopyLeavesNoFileAndTheLinkAsItWas)
{
    const CString page = Web() + "sub/other.htm";
    const CString link = "file://" + TempDir() + "outside/missing.gif";
    EXPECT_EQ(Make(link, page), link);
    EXPECT_EQ(m_told.Texts(), std::vector<CString>{"An error occurred while copying the image - operation aborted"});
    EXPECT_FALSE(FileExists(Web() + "missing.gif"));
    for (const CString& name : ListFolder(Web()))
        EXPECT_EQ(name.Find("missing"), -1) << name; // no temporary or partial file either

    // A read-only web folder: the copy fails and nothing is left behind.
    ASSERT_EQ(chmod(FsPath(Web()).c_str(), 0555), 0);
    if (access(FsPath(Web()).c_str(), W_OK) != 0) { // (root may write anyway)
        const CString outside = "file://" + TempDir() + "outside/photo.JPG";
        EXPECT_EQ(Make(outside, page), outside);
        EXPECT_EQ(m_told.notices.size(), 1u);
        EXPECT_FALSE(FileExists(Web() + "photo.JPG"));
    }
    chmod(FsPath(Web()).c_str(), 0755);
}

TEST_F(ImageLinkSiteRelative, ImportNeverWritesThroughALinkOutOfTheWeb)
{
    // A link standing in the web under the picture's name, leading out of it.
    WriteTempFile("victim/my_pic_.gif", "not to be touched");
    std::filesystem::create_symlink(FsPath(TempDir() + "victim/my_pic_.gif"), FsPath(Web() + "my_pic_.gif"));
    const CString link = "file://" + TempDir() + "outside/my pic!.gif";
    EXPECT_EQ(Make(link, Web() + "home.html"), link);
    EXPECT_EQ(m_told.notices.size(), 1u);
    EXPECT_EQ(m_requests.Count(), 0u);
    EXPECT_EQ(ReadBytes(TempDir() + "victim/my_pic_.gif"), "not to be touched");
}

} // namespace

namespace {
// A link browsed in a dialog of the editor is made for the page the editor has open: the page's
// file comes from the source the editor installs, not from a setting only tests made.
TEST_F(ImageLinkSiteRelative, LinksFollowTheEditorsActivePage)
{
    const CString page = Web() + "sub/a.htm";
    const struct
    {
        bool installed;
        CString expectedPage, expectedLink;
    } cases[] = {
        {false, "", TempDir() + "webs/shop/pic.gif"},
        {true, page, "pic.gif"},
    };
    for (const auto& c : cases) {
        SetActivePageSource(c.installed ? ActivePageSource([page] { return page; }) : nullptr);
        const SiteLinkContext context = SiteLinkContextFor(Web(), m_context.installFolder);
        EXPECT_EQ(context.webFolder, Web());
        EXPECT_EQ(context.installFolder, m_context.installFolder);
        EXPECT_EQ(context.pagePath, c.expectedPage);
        CString link = "file://" + Web() + "pic.gif";
        MakeSiteRelativeLink(link, context, m_requests);
        EXPECT_EQ(link, c.expectedLink);
    }
    SetActivePageSource(nullptr);
}
} // namespace
