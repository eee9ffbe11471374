// Publishing to a real SFTP server on the loopback address, with its host key known.

#include <cstdlib>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/Publisher.h"
#include "tests/publish/FtpTestServer.h"
#include "tests/publish/OutsideNames.h"
#include "tests/publish/PublishHostTables.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives every test a web, a server root and a HOME of its own, all below TempDir(), so what one
// test publishes or breaks on the server does not depend on the user's own SSH files.
class PublishSftp : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // The host key is checked against $HOME/.ssh/known_hosts: a home of the test's own.
        if (const char* home = std::getenv("HOME")) m_oldHome = home;
        ::setenv("HOME", FsPath(TempDir() + "home").c_str(), 1);
        CreateFolder(TempDir() + "home/.ssh/");
        WriteTestWeb(Web());
        // This one call has to make sftproot and site together. The publisher does not make a
        // missing remote folder: it fails with "does not exist", so site must stand before the
        // first run.
        CreateFolder(Root() + "site/");
        // A failed ASSERT here keeps the test body from running, while TearDown still does. The
        // text is printed only on failure, as a hint at the Python SSH library.
        ASSERT_TRUE(m_server.StartSftp(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", KnownHosts()))
            << "python3-paramiko";
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the server first, then HOME, then the base fixture.
        m_server.Stop();
        ::setenv("HOME", m_oldHome.c_str(), 1);
        TwTest::TearDown();
    }

    CString Web() const { return TempDir() + "MyWeb/"; }
    CString Root() const { return TempDir() + "sftproot/"; }
    std::string KnownHosts() const { return FsPath(TempDir() + "home/.ssh/known_hosts"); }

    // The defaults make a target that works, so a test passes only what it wants to differ. The
    // port is read from the running server, so call this only after StartSftp.
    CPublishProperties Props(const char* password = "s3cret", const char* folder = "site") const
    {
        CPublishProperties p;
        p.protocol = PublishProtocol::Sftp;
        p.host = "127.0.0.1";
        p.port = m_server.Port();
        p.user = "shop";
        p.password = password;
        p.remoteFolder = folder;
        return p;
    }

    CFtpTestServer m_server;
    std::string m_oldHome;
};

} // namespace

TEST_F(PublishSftp, SendsChangedFilesAndReplacesExistingOnes)
{
    // The same folder, once from the login folder and once by its absolute path: another target
    // to the manifest, so the second round sends and replaces every file, which this server
    // (like OpenSSH) refuses to rename over.
    for (const char* folder : {"site", "/site"}) {
        SCOPED_TRACE(folder);
        const CPublishProperties p = Props("s3cret", folder);
        const CPublishResult first = CPublisher(Web(), p).Run();
        ASSERT_EQ(first.outcome, CPublishResult::Done) << first.error.c_str();
        EXPECT_EQ(first.sentFiles.size(), SiteFiles().size());
        // Comparing whole maps fails on a missing file, a changed byte and also on an extra file,
        // such as a working file that should have stayed home.
        EXPECT_EQ(ReadTree(Root() + "site/"), SiteFiles());

        // A new CPublisher knows nothing of the run before it, so this result has to come from the
        // manifest kept on disk.
        EXPECT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::UpToDate);
    }
    ASSERT_TRUE(WriteWholeFile(Web() + "images/buttons/My Button.gif", "GIF89a new"));
    // "/site" is the target the loop published to last. With "site" the manifest would belong to
    // another target and every file would go again, not just the edited one.
    const CPublishResult edited = CPublisher(Web(), Props("s3cret", "/site")).Run();
    EXPECT_EQ(edited.outcome, CPublishResult::Done) << edited.error.c_str();
    EXPECT_EQ(edited.sentFiles, std::vector<CString>{"images/buttons/My Button.gif"});
    EXPECT_EQ(ReadTree(Root() + "site/")["images/buttons/My Button.gif"], "GIF89a new");
}

TEST_F(PublishSftp, BadTargetsSayWhyAndMarkNothingSent)
{
    const struct
    {
        const char* name;
        CPublishProperties props;
        // Set only in the last row, because the emptied known_hosts is not filled again: a row
        // after it would fail on the host key too.
        bool forgetHostKey;
        const char* messagePart;
    } cases[] = {
        {"wrong password", Props("wrong"), false, "refused the user name or password"},
        {"missing remote folder", Props("s3cret", "nosuch"), false, "does not exist"},
        {"host key not known", Props(), true, "Could not connect to 127.0.0.1:"},
    };
    for (const auto& c : cases) {
        if (c.forgetHostKey) {
            ASSERT_TRUE(WriteWholeFile(PathFromFs(KnownHosts()), ""));
        }
        const CPublishResult r = CPublisher(Web(), c.props).Run();
        EXPECT_EQ(r.outcome, CPublishResult::Failed) << c.name;
        EXPECT_TRUE(r.sentFiles.empty()) << c.name;
        EXPECT_NE(r.error.Find(c.messagePart), -1) << c.name << ": " << r.error.c_str();
        // A manifest left by a failed run would make the next run take unsent files for sent.
        EXPECT_FALSE(FileExists(Web() + kPublishManifestName)) << c.name;
        // ReadTree lists regular files only, so the empty site folder from SetUp does not count.
        EXPECT_TRUE(ReadTree(Root()).empty()) << c.name;
    }
}

TEST_F(PublishSftp, RemovesWhatTheWebNoLongerHas)
{
    const CPublishProperties p = Props();
    ASSERT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::Done);
    ASSERT_TRUE(RemoveFile(Web() + "search.html"));
    ASSERT_TRUE(RemoveFile(Web() + "db/st_prod.cdx"));
    // This file is gone from the host as well, so there is nothing left to delete there. It must
    // neither fail the run nor drop out of the count: 2 removed files, one really deleted and one
    // already gone.
    ASSERT_TRUE(RemoveFile(Root() + "site/db/st_prod.cdx"));
    CPublishOptions options;
    options.confirmRemoval = [](const std::vector<CString>&) { return true; };
    const CPublishResult r = CPublisher(Web(), p).Run({}, options);
    EXPECT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    EXPECT_EQ(r.removedFiles.size(), 2u);
    auto expected = SiteFiles();
    expected.erase("search.html");
    expected.erase("db/st_prod.cdx");
    EXPECT_EQ(ReadTree(Root() + "site/"), expected);
}

TEST_F(PublishSftp, NamesOutsideTheRemoteFolderTouchNothing)
{
    const CPublishProperties p = Props();
    // A finished publish comes first, so the helper starts from a filled site folder and an
    // existing manifest.
    ASSERT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::Done);
    ExpectNamesOutsideTheFolderLeftAlone(Web(), p, Root(), Root() + "site/");
}

TEST_F(PublishSftp, TablesVisitorsWriteAreLeftAsTheHostHasThem)
{
    ExpectVisitorTablesLeftOnTheHost(Web(), Root() + "site/", Props());
}

// A table with its index goes into place under its swap mark; a mark a broken publish left is
// taken over and removed once the table is whole again.
TEST_F(PublishSftp, TableWithItsIndexTakesOverAMarkABrokenPublishLeft)
{
    const CPublishProperties p = Props();
    ASSERT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::Done);
    EXPECT_FALSE(FolderExists(Root() + "site/db/.st_prod.twswap/"));
    // The mark is a folder beside the table. Making it by hand plays the publish that broke off
    // before removing it.
    ASSERT_TRUE(CreateFolder(Root() + "site/db/.st_prod.twswap/"));
    ASSERT_TRUE(WriteWholeFile(Web() + "db/st_prod.cdx", "index 2"));
    const CPublishResult again = CPublisher(Web(), p).Run();
    ASSERT_EQ(again.outcome, CPublishResult::Done) << again.error.c_str();
    // Only the index was changed, yet the table goes with it, as the two are replaced as a pair.
    // Sorted, since the order of sending is not what is tested here.
    EXPECT_EQ(Sorted(again.sentFiles), (std::vector<CString>{"db/st_prod.cdx", "db/st_prod.dbf"}));
    EXPECT_EQ(ReadTree(Root() + "site/")["db/st_prod.cdx"], "index 2");
    EXPECT_FALSE(FolderExists(Root() + "site/db/.st_prod.twswap/"));
}
