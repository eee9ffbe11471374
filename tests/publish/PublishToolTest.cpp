// The publish-web test tool: its output lines and its exit status.

#include <unistd.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/HostRules.h"
#include "platform/publish/PublishProperties.h"
#include "tests/publish/FtpTestServer.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/TestSupport.h"

namespace {

// The tool is built beside the tests: build/tests/test_publish and build/bin/publish-web.
std::string ToolPath()
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = 0;
        std::string dir(self);
        dir = dir.substr(0, dir.rfind('/'));
        dir = dir.substr(0, dir.rfind('/'));
        const std::string tool = dir + "/bin/publish-web";
        if (::access(tool.c_str(), X_OK) == 0) return tool;
    }
    return BinaryDir().str() + "bin/publish-web";
}

class PublishTool : public TwTest
{
protected:
    CString Web() const { return TempDir() + "MyWeb/"; }
    int Run(std::string* out, const std::string& flags = "")
    {
        const std::string cmd = ToolPath() + " " + flags + "'" + FsPath(Web()) + "' 2>/dev/null";
        return RunCommand(cmd, out);
    }
};

int CountLines(const std::string& text, const std::string& prefix)
{
    int n = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        if (line.rfind(prefix, 0) == 0 && line.find(", skipped ") == std::string::npos) ++n;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return n;
}

} // namespace

TEST_F(PublishTool, PublishesWithSavedPropertiesAndCounts)
{
    WriteTestWeb(Web());
    CreateFolder(TempDir() + "dest/");
    CPublishProperties p;
    p.protocol = PublishProtocol::LocalFolder;
    p.remoteFolder = TempDir() + "dest/";
    ASSERT_TRUE(p.Save(Web()));

    const int files = static_cast<int>(SiteFiles().size());
    std::string out;
    EXPECT_EQ(Run(&out), 0) << out;
    EXPECT_EQ(CountLines(out, "sent "), files) << out;
    EXPECT_NE(out.find("sent home.html\n"), std::string::npos) << out;
    EXPECT_NE(out.find("sent " + std::to_string(files) + ", skipped 0, failed 0\n"), std::string::npos) << out;

    EXPECT_EQ(Run(&out), 0) << out;
    EXPECT_EQ(out, "sent 0, skipped " + std::to_string(files) + ", failed 0\n");

    // Everything again, and a page gone from the web removed only when asked to.
    EXPECT_EQ(Run(&out, "--all "), 0) << out;
    EXPECT_EQ(CountLines(out, "sent "), files) << out;
    ASSERT_TRUE(RemoveFile(Web() + "err.html"));
    EXPECT_EQ(Run(&out), 0) << out;
    EXPECT_TRUE(FileExists(TempDir() + "dest/err.html"));
    EXPECT_EQ(Run(&out, "--remove "), 0) << out;
    EXPECT_EQ(out, "removed err.html\nsent 0, skipped " + std::to_string(files - 1) + ", failed 0\n");
    EXPECT_FALSE(FileExists(TempDir() + "dest/err.html"));
}

// Every way to publish writes the host's rules file: the tool, with a web whose own copy of it is
// missing or out of date, sends the rules Publish writes, naming its secure page.
TEST_F(PublishTool, PublishWritesTheHostRulesFile)
{
    WriteTestWeb(Web());
    ASSERT_TRUE(RemoveFile(Web() + ".htaccess"));
    ASSERT_TRUE(WriteWholeFile(Web() + "members.html",
                               "<html><head><meta name=\"QUIB_SECURITY\" content=\"On\"></head><body>m</body></html>"));
    CreateFolder(TempDir() + "dest/");
    CPublishProperties p;
    p.protocol = PublishProtocol::LocalFolder;
    p.remoteFolder = TempDir() + "dest/";
    ASSERT_TRUE(p.Save(Web()));
    std::string out;
    EXPECT_EQ(Run(&out), 0) << out;
    EXPECT_NE(out.find("sent .htaccess\n"), std::string::npos) << out;
    std::string rules;
    ASSERT_TRUE(ReadWholeFile(TempDir() + "dest/.htaccess", rules));
    EXPECT_EQ(rules, HostRulesText({"members.html"}).str());
}

TEST_F(PublishTool, FailureGivesNonZeroStatus)
{
    WriteTestWeb(Web());
    CPublishProperties p;
    p.protocol = PublishProtocol::Ftp;
    p.host = "127.0.0.1";
    p.port = CFtpTestServer::ClosedPort();
    p.user = "shop";
    ASSERT_TRUE(p.Save(Web()));
    std::string out;
    EXPECT_NE(Run(&out), 0);
    EXPECT_EQ(out, "sent 0, skipped 0, failed 0\n");

    // A web never set up is a failure too.
    CreateFolder(TempDir() + "Bare/");
    const std::string cmd = ToolPath() + " '" + FsPath(TempDir() + "Bare/") + "' 2>&1";
    EXPECT_NE(RunCommand(cmd, &out), 0);
    EXPECT_NE(out.find("No publishing target"), std::string::npos) << out;
}

TEST_F(PublishTool, SizeChecksPrintNothing)
{
    // Each file sent to an FTP host has its size checked: the host's answers stay out of the
    // tool's output, which lists what was sent and nothing else.
    WriteTestWeb(Web());
    CreateFolder(TempDir() + "ftproot/site/");
    CFtpTestServer server;
    ASSERT_TRUE(server.Start(FsPath(TempDir() + "ftproot"), "shop", "s3cret"));
    CPublishProperties p;
    p.protocol = PublishProtocol::Ftp;
    p.host = "127.0.0.1";
    p.port = server.Port();
    p.user = "shop";
    p.password = "s3cret";
    p.remoteFolder = "site";
    ASSERT_TRUE(p.Save(Web()));
    std::string out;
    EXPECT_EQ(Run(&out), 0) << out;
    const int files = static_cast<int>(SiteFiles().size());
    EXPECT_EQ(CountLines(out, "sent "), files) << out;
    std::size_t lines = 0;
    for (char c : out)
        lines += c == '\n';
    EXPECT_EQ(lines, static_cast<std::size_t>(files) + 1) << out;
    EXPECT_EQ(out.find("Content-Length"), std::string::npos) << out;
}
