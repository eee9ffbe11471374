// Which folders quib-cgi answers for, run as a host runs it: the web the rules file names (or the
// first folder of the address), only below QUIB_ROOT, and never a folder of the web that has access
// rules of its own, which only the host can enforce.

#include <unistd.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/HostRules.h"
#include "tests/support/TestSupport.h"

namespace {

class QuibCgiFolders : public TwTest
{
};

TEST_F(QuibCgiFolders, QuibCgiAnswersOnlyForTheWebsOwnFolders)
{
    const std::string root = std::string(TempDir().str()) + "htdocs";
    const std::string outside = std::string(TempDir().str()) + "elsewhere";
    for (const std::string& web : {root + "/shop", outside + "/shop"}) {
        ASSERT_TRUE(CreateFolder(PathFromFs(web + "/intern")) && CreateFolder(PathFromFs(web + "/bilder")));
        ASSERT_TRUE(WriteWholeFile(PathFromFs(web + "/preise.html"), "<html>Preise offen</html>"));
        ASSERT_TRUE(WriteWholeFile(PathFromFs(web + "/bilder/logo.gif"), "GIF89a"));
        ASSERT_TRUE(WriteWholeFile(PathFromFs(web + "/intern/preise.html"), "<html>Preise intern</html>"));
        ASSERT_TRUE(WriteWholeFile(PathFromFs(web + "/intern/.htaccess"), "Require valid-user\n"));
        CString error;
        ASSERT_TRUE(WriteHostRules(PathFromFs(web), error)) << error.str();
    }
    struct Case
    {
        const char* web; // REDIRECT_QUIB_WEB, as the rules file sets it ("" for none)
        const char* path;
        int status;
    };
    const std::string shop = root + "/shop/", outsideShop = outside + "/shop";
    const Case cases[] = {
        {"", "/shop/preise.html", 200},
        {"", "/shop/bilder/logo.gif", 200},
        {"", "/shop/intern/preise.html", 403},
        {"", "/shop/INTERN/preise.html", 403},
        {"", "/shop/intern/../intern/preise.html", 403},
        {shop.c_str(), "/preise.html", 200},
        {shop.c_str(), "/intern/preise.html", 403},
        {shop.c_str(), "/../shop/intern/preise.html", 403},
        // A web named outside the root is no web the host opened to the runtime.
        {outsideShop.c_str(), "/preise.html", 403},
    };
    for (const Case& c : cases) {
        std::string out;
        const std::string web = *c.web ? std::string(" REDIRECT_QUIB_WEB='") + c.web + "'" : std::string();
        ASSERT_EQ(RunCommand("env -i QUIB_ROOT='" + root + "'" + web + " PATH_INFO='" + c.path +
                                 "' REQUEST_METHOD=GET '" + BuiltProgram("quib-cgi").str() + "'",
                             &out),
                  0);
        EXPECT_EQ(out.rfind("Status: " + std::to_string(c.status), 0), 0u) << c.web << " " << c.path << "\n" << out;
        EXPECT_EQ(out.find("intern</html>"), std::string::npos) << c.web << " " << c.path;
    }
}

} // namespace
