// Publishing the test web to a local folder from start to end: what the web no longer has, what
// the host lost, the site settings, the work before the listing, the manifest of a first publish,
// each file read once, and the tables visitors write.

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include <sys/stat.h>
#include <algorithm>
#include <set>
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/WebFileKinds.h"
#include "platform/publish/FtpReply.h"
#include "platform/logon/AdminPassword.h"
#include "platform/publish/LocalFolderTarget.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishHostCopy.h"
#include "platform/publish/PublishManifest.h"
#include "platform/publish/PublishProperties.h"
#include "platform/publish/Publisher.h"
#include "platform/crypto/Sha256.h"
#include "tests/publish/PublishEngineTest.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Bytes this process has read through the system so far (the kernel's count in /proc/self/io).
long long BytesReadSoFar()
{
    std::string io;
    if (!ReadWholeFile("/proc/self/io", io)) return -1;
    const std::size_t at = io.find("rchar: ");
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

} // namespace

TEST_F(PublishLocal, FilesTheWebNoLongerHasGoOnlyWhenTheUserAgrees)
{
    ASSERT_EQ(Run().outcome, CPublishResult::Done);
    ASSERT_TRUE(RemoveFile(Web() + "search.html"));
    ASSERT_TRUE(RemoveFile(Web() + "images/buttons/My Button.gif"));
    std::vector<std::vector<CString>> asked;
    bool answer = false;
    CPublishOptions options;
    options.confirmRemoval = [&](const std::vector<CString>& files) {
        asked.push_back(files);
        return answer;
    };
    const std::vector<CString> gone = {"images/buttons/My Button.gif", "search.html"};

    // Declined: the site keeps them, and the question comes again next time.
    EXPECT_EQ(Run(options).outcome, CPublishResult::UpToDate);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Sorted(asked[0]), gone);
    EXPECT_EQ(ReadTree(Dest()), SiteFiles());
    // Without anyone to ask, nothing is removed.
    EXPECT_EQ(Run().outcome, CPublishResult::UpToDate);
    EXPECT_EQ(ReadTree(Dest()), SiteFiles());

    answer = true;
    const CPublishResult removed = Run(options);
    EXPECT_EQ(removed.outcome, CPublishResult::Done) << removed.error.c_str();
    EXPECT_EQ(Sorted(removed.removedFiles), gone);
    EXPECT_TRUE(removed.sentFiles.empty());
    EXPECT_NE(removed.Summary().Find("2 file(s) removed from the site"), -1) << removed.Summary().c_str();
    auto expected = SiteFiles();
    expected.erase("search.html");
    expected.erase("images/buttons/My Button.gif");
    EXPECT_EQ(ReadTree(Dest()), expected);
    EXPECT_EQ(Manifest().size(), expected.size());

    asked.clear();
    EXPECT_EQ(Run(options).outcome, CPublishResult::UpToDate);
    EXPECT_TRUE(asked.empty());
}

TEST_F(PublishLocal, EverythingAgainRestoresWhatTheHostLost)
{
    ASSERT_EQ(Run().outcome, CPublishResult::Done);
    ASSERT_TRUE(RemoveFile(Dest() + "home.html"));
    ASSERT_TRUE(WriteWholeFile(Dest() + "db/st_prod.dbf", "damaged"));
    EXPECT_EQ(Run().outcome, CPublishResult::UpToDate) << "the manifest cannot know";

    CPublishOptions all;
    all.sendAll = true;
    const CPublishResult again = Run(all);
    EXPECT_EQ(again.outcome, CPublishResult::Done) << again.error.c_str();
    EXPECT_EQ(Sorted(again.sentFiles), Keys(SiteFiles()));
    EXPECT_EQ(ReadTree(Dest()), SiteFiles());
    EXPECT_EQ(Run().outcome, CPublishResult::UpToDate);
}

TEST_F(PublishLocal, SiteSettingsGoWithoutThisMachinesFolders)
{
    // As the site designer writes them: the web's table folder by its full local path.
    const CString db = Web() + "db";
    const std::string config = "; settings\r\n[config.ini]\r\nDB_DIR=" + db.str() + "\r\nLIST=1\r\n";
    const std::string security = "[security.ini]\r\nSECURITY=On\r\nNEWUSER_FROM_EMAIL=shop@example.net\r\n"
                                 "USER_DB_DIR=" +
                                 db.str() + "\r\n";
    ASSERT_TRUE(WriteWholeFile(Web() + "config.ini", config));
    ASSERT_TRUE(WriteWholeFile(Web() + "security.ini", security));
    const CPublishResult r = Run();
    ASSERT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    const auto site = ReadTree(Dest());
    EXPECT_EQ(site.at("config.ini"), "; settings\r\n[config.ini]\r\nDB_DIR=db\r\nLIST=1\r\n");
    EXPECT_EQ(site.at("security.ini"),
              "[security.ini]\r\nSECURITY=On\r\nNEWUSER_FROM_EMAIL=shop@example.net\r\nUSER_DB_DIR=db\r\n");
    // No byte of the site names this machine's folders, and the web's own files are as they were.
    for (const auto& [name, content] : site)
        EXPECT_EQ(content.find(FsPath(TempDir())), std::string::npos) << name;
    std::string local;
    ASSERT_TRUE(ReadWholeFile(Web() + "config.ini", local));
    EXPECT_EQ(local, config);

    // The web moved to another folder since: the same copy, so nothing to send.
    ASSERT_TRUE(WriteWholeFile(Web() + "config.ini",
                               "; settings\r\n[config.ini]\r\nDB_DIR=/home/ann/webs/Old/db\r\nLIST=1\r\n"));
    EXPECT_EQ(Run().outcome, CPublishResult::UpToDate);
}

TEST_F(PublishLocal, WorkBeforeListingRunsFirstAndCanStopThePublish)
{
    CPublishOptions options;
    options.prepare = [this](CString&) { return WriteWholeFile(Web() + "built.html", "<html>built</html>"); };
    const CPublishResult r = Run(options);
    EXPECT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    EXPECT_EQ(ReadTree(Dest())["built.html"], "<html>built</html>");

    options.prepare = [](CString& error) {
        error = "Could not build news.html.";
        return false;
    };
    ASSERT_TRUE(WriteWholeFile(Web() + "home.html", "<html>changed</html>"));
    const CPublishResult stopped = Run(options);
    EXPECT_EQ(stopped.outcome, CPublishResult::Failed);
    EXPECT_EQ(stopped.Summary(), "Could not build news.html.");
    EXPECT_EQ(ReadTree(Dest())["home.html"], SiteFiles()["home.html"]);
}

TEST_F(PublishLocal, FirstPublishOfManyFilesRecordsEachOnce)
{
    // More files than one flush of the destination covers: every one arrives and is recorded.
    ASSERT_TRUE(CreateFolder(Web() + "many/"));
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(WriteWholeFile(Web() + "many/p" + CString(std::to_string(i)) + ".html", std::to_string(i)));
    const int cancelAt = 400;
    const CPublishResult cancelled = CPublisher(Web(), m_props).Run([&](const CPublishProgress& s) {
        return !(s.stage == CPublishProgress::Sending && s.index == cancelAt);
    });
    ASSERT_EQ(cancelled.outcome, CPublishResult::Cancelled);
    // 399 files went; the table's index among them waits on the host for its data file, which
    // the cancel stopped: it is neither live nor recorded.
    EXPECT_EQ(cancelled.sentFiles.size(), 398u);
    EXPECT_EQ(std::count(cancelled.sentFiles.begin(), cancelled.sentFiles.end(), CString("db/st_prod.cdx")), 0);
    EXPECT_EQ(Manifest().size(), 398u);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Web() + kPublishManifestName, text));
    // Compact after the cancel: the entries, and the index's copy waiting on the host.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 398 + 1) << text.substr(text.size() - 200);

    const CPublishResult rest = Run();
    EXPECT_EQ(rest.outcome, CPublishResult::Done) << rest.error.c_str();
    // A table goes whole: the index sent before the cancel goes again with the data file that
    // did not.
    EXPECT_EQ(rest.sentFiles.size(), SiteFiles().size() + 600 - 399 + 1);
    EXPECT_EQ(Manifest().size(), SiteFiles().size() + 600);
}

// A file that goes is read once: hashed for the manifest from the bytes that were copied, so a
// large web costs one reading of its files, not two. What arrives and what is recorded are the
// file's bytes and their hash, whether the file is new, edited to another size or to the same one.
TEST_F(PublishLocal, EachFileIsReadOnceAndRecordedWithTheHashOfWhatArrived)
{
    const std::size_t big = 8 * 1024 * 1024;
    std::string bytes(big, '\0');
    for (std::size_t i = 0; i < big; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    ASSERT_TRUE(WriteWholeFile(Web() + "images/big.gif", bytes));
    const long long before = BytesReadSoFar();
    ASSERT_GE(before, 0) << "the kernel counts no reads here";
    ASSERT_EQ(Run().outcome, CPublishResult::Done);
    const long long read = BytesReadSoFar() - before;
    EXPECT_GE(read, static_cast<long long>(big));
    EXPECT_LT(read, static_cast<long long>(big + big / 2)) << "the large file was read more than once";

    const auto manifest = Manifest();
    for (const auto& [name, content] : SiteFiles()) {
        EXPECT_EQ(ReadBytes(Dest() + CString(name)), content) << name;
        const auto entry = manifest.find(CString(name));
        ASSERT_NE(entry, manifest.end()) << name;
        EXPECT_EQ(entry->second.size, static_cast<long long>(content.size())) << name;
        EXPECT_EQ(entry->second.sha256, CSha256::OfBytes(content)) << name;
    }
    ASSERT_EQ(manifest.count("images/big.gif"), 1u);
    EXPECT_EQ(manifest.at("images/big.gif").sha256, CSha256::OfBytes(bytes));
    EXPECT_EQ(manifest.at("images/big.gif").size, static_cast<long long>(big));
    EXPECT_EQ(ReadBytes(Dest() + "images/big.gif"), bytes);

    // A page edited to another size (sent without a look at its hash first) and the picture edited
    // to the same size (its hash tells): both arrive, and the manifest holds their new hashes.
    bytes[10] ^= 1;
    ASSERT_TRUE(WriteWholeFile(Web() + "images/big.gif", bytes));
    const std::string search = ReadBytes(Web() + "search.html") + "<p>more</p>";
    ASSERT_TRUE(WriteWholeFile(Web() + "search.html", search));
    const CPublishResult again = Run();
    ASSERT_EQ(again.outcome, CPublishResult::Done) << again.error.c_str();
    EXPECT_EQ(Sorted(again.sentFiles), (std::vector<CString>{"images/big.gif", "search.html"}));
    const auto after = Manifest();
    EXPECT_EQ(after.at("search.html").sha256, CSha256::OfBytes(search));
    EXPECT_EQ(after.at("search.html").size, static_cast<long long>(search.size()));
    EXPECT_EQ(after.at("images/big.gif").sha256, CSha256::OfBytes(bytes));
    EXPECT_EQ(ReadBytes(Dest() + "search.html"), search);
    EXPECT_EQ(ReadBytes(Dest() + "images/big.gif"), bytes);
    EXPECT_EQ(Run().outcome, CPublishResult::UpToDate);
}

TEST_F(PublishLocal, TablesVisitorsWriteAreNeverReplacedOrRemoved)
{
    // A shop and a form: the order table with its memo and index, a form table its page writes,
    // the cart, and the product table the owner edits.
    WriteWholeFile(Web() + "db/ST_ORDER.dbf", "orders of the desktop");
    WriteWholeFile(Web() + "db/ST_ORDER.fpt", "memo of the desktop");
    WriteWholeFile(Web() + "db/ST_ORDER.cdx", "index of the desktop");
    WriteWholeFile(Web() + "db/GUESTS.dbf", "guests of the desktop");
    WriteWholeFile(Web() + "db/st_cart.dbf", "cart of the desktop");
    WriteWholeFile(Web() + "guests.quib", "p_formdb = \"GUESTS\";\ninsert(DB_DIR, p_formdb, FIELDS, VALUES);\n");
    // The host already has an order table (another machine published it) and a cart in another case.
    ASSERT_TRUE(CreateFolder(Dest() + "db"));
    WriteWholeFile(Dest() + "db/ST_ORDER.dbf", "orders of the host");
    WriteWholeFile(Dest() + "db/ST_ORDER.fpt", "memo of the host");
    WriteWholeFile(Dest() + "db/ST_CART.DBF", "cart of the host");

    CPublishResult first = Run();
    ASSERT_EQ(first.outcome, CPublishResult::Done) << first.error.c_str();
    const auto host = [&](const char* rel) {
        std::string bytes;
        ReadWholeFile(Dest() + rel, bytes);
        return bytes;
    };
    // What the host had stays; a table it lacked arrives once.
    EXPECT_EQ(host("db/ST_ORDER.dbf"), "orders of the host");
    EXPECT_EQ(host("db/ST_ORDER.fpt"), "memo of the host");
    EXPECT_EQ(host("db/ST_ORDER.cdx"), "") << "an index goes with its table";
    EXPECT_EQ(host("db/ST_CART.DBF"), "cart of the host");
    EXPECT_EQ(ReadTree(Dest()).count("db/st_cart.dbf"), 0u) << "no second cart beside the host's";
    EXPECT_EQ(host("db/GUESTS.dbf"), "guests of the desktop");
    EXPECT_EQ(Sorted(first.keptFiles),
              (std::vector<CString>{"db/ST_ORDER.cdx", "db/ST_ORDER.dbf", "db/ST_ORDER.fpt", "db/st_cart.dbf"}));
    EXPECT_NE(first.Summary().Find("4 file(s) of the tables visitors write"), -1) << first.Summary().c_str();

    // Visitors write on the host; the owner tries the shop in Preview and edits a product.
    WriteWholeFile(Dest() + "db/GUESTS.dbf", "guests of the host");
    WriteWholeFile(Web() + "db/GUESTS.dbf", "guests tried in preview");
    WriteWholeFile(Web() + "db/ST_ORDER.dbf", "orders tried in preview");
    WriteWholeFile(Web() + "db/st_prod.dbf", "a new price");
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "everything again" : "what changed");
        CPublishOptions options;
        options.sendAll = all;
        const CPublishResult again = Run(options);
        EXPECT_EQ(again.outcome, CPublishResult::Done) << again.error.c_str();
        EXPECT_EQ(host("db/GUESTS.dbf"), "guests of the host");
        EXPECT_EQ(host("db/ST_ORDER.dbf"), "orders of the host");
        EXPECT_EQ(host("db/st_prod.dbf"), "a new price") << "the owner's own table still goes";
        for (const CString& sent : again.sentFiles)
            EXPECT_TRUE(TableOfFile(sent.view()) != "GUESTS" && TableOfFile(sent.view()) != "ST_ORDER") << sent.c_str();
    }

    // The web drops the form and the store, and an index of the owner's table: the store's tables
    // are not even offered for removal; the form's, which its visitors wrote on the host, stays
    // when it is; the owner's index goes.
    for (const char* rel : {"guests.quib", "db/GUESTS.dbf", "db/ST_ORDER.dbf", "db/ST_ORDER.fpt", "db/ST_ORDER.cdx",
                            "db/st_cart.dbf", "db/st_prod.cdx", "search.html"})
        ASSERT_TRUE(RemoveFile(Web() + rel)) << rel;
    std::vector<CString> asked;
    CPublishOptions remove;
    remove.confirmRemoval = [&](const std::vector<CString>& files) {
        asked = files;
        return true;
    };
    const CPublishResult removed = Run(remove);
    EXPECT_EQ(removed.outcome, CPublishResult::Done) << removed.error.c_str();
    EXPECT_EQ(Sorted(asked), (std::vector<CString>{"db/GUESTS.dbf", "db/st_prod.cdx", "guests.quib", "search.html"}));
    EXPECT_EQ(Sorted(removed.removedFiles), (std::vector<CString>{"db/st_prod.cdx", "guests.quib", "search.html"}));
    EXPECT_EQ(removed.keptFiles, std::vector<CString>{"db/GUESTS.dbf"});
    EXPECT_EQ(host("db/GUESTS.dbf"), "guests of the host");
    EXPECT_EQ(host("db/ST_ORDER.dbf"), "orders of the host");
    EXPECT_EQ(host("db/ST_ORDER.fpt"), "memo of the host");
    EXPECT_EQ(host("db/ST_CART.DBF"), "cart of the host");
    EXPECT_FALSE(FileExists(Dest() + "db/st_prod.cdx"));
    EXPECT_FALSE(FileExists(Dest() + "search.html"));
}
