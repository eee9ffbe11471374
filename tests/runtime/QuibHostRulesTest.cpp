// The host rules file Publish writes: it names no folder, refuses the working files, goes out with
// the web's files, and the notice before a publish comes only for webs with real script pages.

#include "platform/publish/PublishFiles.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/HostRules.h"
#include "tests/support/TestSupport.h"

namespace {

class QuibHostRules : public TwTest
{
};

TEST_F(QuibHostRules, QuibRulesFileIsWrittenAndPublished)
{
    const CString web = TempDir() + "shop/";
    WriteTempFile("shop/home.html", "<html></html>");
    WriteTempFile("shop/default.quib", "<SERVER language=quib version=2.0>\n<!--\nmain() { }\n-->\n</SERVER>\n");
    WriteTempFile("shop/home.quib", "<SERVER language=quib version=2.0>\n<!--\nmain() { }\n-->\n</SERVER>\n");
    CString error;
    ASSERT_TRUE(WriteHostRules(web, error)) << error.str();
    std::string text;
    ASSERT_TRUE(ReadWholeFile(web + ".htaccess", text));
    for (const char* part :
         {"RewriteRule \"^(.+\\.html?)$\" \"/cgi-bin/isapiquib/$1\" [PT,QSA,L,E=QUIB_WEB:%1]", "dbf|", "|ini|",
          "|quib|", "|dat|web|", "Require all denied", "RewriteRule \"(?i)^db(/|$)\" - [F]",
          "RewriteRule \"(^|/)\\.(?!well-known(/|$))\" - [F]", "RedirectMatch 403 \"/\\.(?!well-known(/|$))\""})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The rules work wherever the web's files are put: they never name its folder.
    EXPECT_EQ(text.find("shop"), std::string::npos) << text;
    std::vector<CString> files = ListPublishFiles(web);
    EXPECT_NE(std::find(files.begin(), files.end(), CString(".htaccess")), files.end());

    // Pages with only the default script need no runtime; a search page does.
    EXPECT_FALSE(WebHasScriptPages(web));
    WriteTempFile("shop/search.quib",
                  "<SERVER language=quib version=2.0>\n<!--\nmain() { search(); }\n-->\n</SERVER>\n");
    EXPECT_TRUE(WebHasScriptPages(web));
    EXPECT_NE(std::string(ScriptPagesPublishNotice().str()).find("quib-cgi"), std::string::npos);
}

} // namespace

namespace {

// A web in a folder whose name has letters outside ASCII (a user's home "/home/jürgen" would do),
// with a secured page whose name has them too: the rules hand both secured pages to the runtime,
// the page named in the bytes the host's file has (UTF-8, as the page was sent).
TEST_F(QuibHostRules, QuibSecuredPagesAreFoundInAnyFolderAndNamedAsTheHostHasThem)
{
    const std::string secured = "<html><head><meta name=\"QUIB_SECURITY\" content=\"On\"></head></html>";
    const std::string folder = std::string(TempDir().str()) + "B\u00e4ckerei/";
    ASSERT_TRUE(CreateFolder(PathFromFs(folder)));
    ASSERT_TRUE(WriteWholeFile(PathFromFs(folder + "members.html"), secured));
    ASSERT_TRUE(WriteWholeFile(PathFromFs(folder + "mitglieder-\xc3\xa4.html"), secured));
    ASSERT_TRUE(WriteWholeFile(PathFromFs(folder + "home.html"), "<html></html>"));
    CString error;
    ASSERT_TRUE(WriteHostRules(PathFromFs(folder), error)) << error.str();
    std::string text;
    ASSERT_TRUE(ReadWholeFile(PathFromFs(folder + ".htaccess"), text));
    EXPECT_NE(text.find("RewriteRule \"(?i)^(members\\.html|mitglieder\\-\\\xc3\\\xa4\\.html)$\""), std::string::npos)
        << text;
}

} // namespace
