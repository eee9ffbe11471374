// libcurl is opened when a publish first needs it. Where it cannot be opened, publishing to a host
// fails with the reason, naming the library, and a publish to a local folder, which needs no
// libcurl, still works. Each case runs in a new process whose libcurl is a file that is not there.
#include <cstdio>
#include <cstdlib>

#include "platform/core/Paths.h"
#include "platform/net/CurlOnDemand.h"
#include "platform/publish/Publisher.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/TestSupport.h"

namespace {

class SpeedCurlOnDemand : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // The child runs this program anew, up to the case: libcurl is not yet open there.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        WriteTestWeb(Web());
    }
    CString Web() const { return TempDir() + "MyWeb/"; }
    // Ends the child, leaving no temporary folder behind: 0 when its checks held.
    [[noreturn]] void EndChild(bool ok)
    {
        TearDown();
        std::exit(ok ? 0 : 1);
    }
};

// Publishes in this (child) process with libcurl missing and says how it went on stderr.
CPublishResult PublishWithoutLibcurl(const CString& web, const CPublishProperties& properties)
{
    CurlLibrary().UseFile("libtw-missing-curl.so.4");
    const CPublishResult result = CPublisher(web, properties).Run();
    std::fprintf(stderr, "outcome %d: %s\n", static_cast<int>(result.outcome), result.error.c_str());
    return result;
}

} // namespace

TEST_F(SpeedCurlOnDemand, PublishingToAHostSaysLibcurlCannotBeLoaded)
{
    for (PublishProtocol protocol : {PublishProtocol::Ftp, PublishProtocol::Ftps, PublishProtocol::Sftp}) {
        SCOPED_TRACE(CPublishProperties::ProtocolName(protocol));
        CPublishProperties p;
        p.protocol = protocol;
        p.host = "127.0.0.1";
        p.port = 9;
        p.user = "shop";
        p.password = "s3cret";
        p.remoteFolder = "site";
        EXPECT_EXIT(EndChild(PublishWithoutLibcurl(Web(), p).outcome == CPublishResult::Failed),
                    testing::ExitedWithCode(0),
                    "outcome [0-9]+: libcurl could not start \\(libtw-missing-curl\\.so\\.4: cannot open");
    }
}

TEST_F(SpeedCurlOnDemand, PublishingToALocalFolderNeedsNoLibcurl)
{
    const CString dest = TempDir() + "dest/";
    ASSERT_TRUE(CreateFolder(dest));
    CPublishProperties p;
    p.protocol = PublishProtocol::LocalFolder;
    p.remoteFolder = dest;
    // The child has a temporary folder of its own: it checks what arrived there.
    EXPECT_EXIT(
        {
            const bool done = PublishWithoutLibcurl(Web(), p).outcome == CPublishResult::Done;
            EndChild(done && ReadTree(dest) == SiteFiles());
        },
        testing::ExitedWithCode(0), "outcome [0-9]+: \n");
}
