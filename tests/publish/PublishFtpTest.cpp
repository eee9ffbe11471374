// Publishing to a real FTP server on the loopback address.

#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishManifest.h"
#include "platform/publish/Publisher.h"
#include "tests/publish/FtpTestServer.h"
#include "tests/publish/OutsideNames.h"
#include "tests/publish/PublishHostTables.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/TestSupport.h"

namespace {

class PublishFtp : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        WriteTestWeb(Web());
        CreateFolder(Root() + "site/");
        ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret")) << "python3-pyftpdlib";
    }

    CString Web() const { return TempDir() + "MyWeb/"; }
    CString Root() const { return TempDir() + "ftproot/"; }
    CString Site() const { return Root() + "site/"; }

    CPublishProperties Props(const char* password = "s3cret", const char* folder = "site") const
    {
        CPublishProperties p;
        p.protocol = PublishProtocol::Ftp;
        p.host = "127.0.0.1";
        p.port = m_server.Port();
        p.user = "shop";
        p.password = password;
        p.remoteFolder = folder;
        return p;
    }

    std::map<CString, CPublishManifest::Entry> Manifest(const CPublishProperties& p) const
    {
        CPublishManifest m;
        m.Load(Web(), p.TargetText());
        return m.Entries();
    }

    CFtpTestServer m_server;
};

} // namespace

TEST_F(PublishFtp, FirstSendsEverythingSecondNothingAnEditedPageAlone)
{
    const CPublishProperties p = Props();
    const CPublishResult first = CPublisher(Web(), p).Run();
    ASSERT_EQ(first.outcome, CPublishResult::Done) << first.error.c_str();
    EXPECT_EQ(Sorted(first.sentFiles), Keys(SiteFiles()));
    EXPECT_TRUE(first.failedFiles.empty());
    // Byte for byte, in their folders, and no temporary names left behind.
    EXPECT_EQ(ReadTree(Site()), SiteFiles());
    EXPECT_EQ(Manifest(p).size(), SiteFiles().size());
    // Every file was stored under its temporary name only, then renamed into place.
    int stored = 0;
    std::istringstream log(m_server.LogText());
    for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find(" STOR ");
        if (at == std::string::npos) continue;
        ++stored;
        const std::string path = line.substr(at + 6, line.find(" completed=") - at - 6);
        EXPECT_NE(path.find("/."), std::string::npos) << line;
        EXPECT_EQ(path.substr(path.size() - 7), kPublishPartSuffix) << line;
    }
    EXPECT_EQ(stored, static_cast<int>(SiteFiles().size()));

    const CPublishResult second = CPublisher(Web(), p).Run();
    EXPECT_EQ(second.outcome, CPublishResult::UpToDate);
    EXPECT_TRUE(second.sentFiles.empty());
    EXPECT_NE(second.Summary().Find("Nothing to send"), -1);

    // Same length, other bytes: the checksum sees it.
    std::string page = SiteFiles()["images/buttons/My Button.gif"];
    page[0] = 'X';
    ASSERT_TRUE(WriteWholeFile(Web() + "images/buttons/My Button.gif", page));
    const CPublishResult third = CPublisher(Web(), p).Run();
    EXPECT_EQ(third.outcome, CPublishResult::Done) << third.error.c_str();
    EXPECT_EQ(third.sentFiles, std::vector<CString>{"images/buttons/My Button.gif"});
    EXPECT_EQ(third.unchanged, static_cast<int>(SiteFiles().size()) - 1);
    EXPECT_EQ(ReadTree(Site())["images/buttons/My Button.gif"], page);
    EXPECT_NE(third.Summary().Find("1 file(s) sent"), -1) << third.Summary().c_str();
}

TEST_F(PublishFtp, ActiveModeWorksToo)
{
    CPublishProperties p = Props();
    p.passive = false;
    const CPublishResult r = CPublisher(Web(), p).Run();
    EXPECT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    EXPECT_EQ(ReadTree(Site()), SiteFiles());
}

TEST_F(PublishFtp, RefusedFileIsNamedWithTheReplyAndTheRestStillGoes)
{
    // A folder on the server where the page should go: the rename into place cannot succeed.
    ASSERT_TRUE(CreateFolder(Site() + "home.html/"));
    const CPublishProperties p = Props();
    const CPublishResult r = CPublisher(Web(), p).Run();
    EXPECT_EQ(r.outcome, CPublishResult::Failed);
    EXPECT_EQ(r.failedFiles, std::vector<CString>{"home.html"});
    EXPECT_EQ(r.sentFiles.size(), SiteFiles().size() - 1);
    EXPECT_NE(r.error.Find("Could not send home.html"), -1) << r.error.c_str();
    EXPECT_NE(r.error.Find("The server replied: 550"), -1) << r.error.c_str();
    const auto manifest = Manifest(p);
    EXPECT_EQ(manifest.size(), SiteFiles().size() - 1);
    EXPECT_EQ(manifest.count("home.html"), 0u);

    // Once the obstacle is gone the next publish sends that page alone.
    ASSERT_EQ(::rmdir(FsPath(Site() + "home.html/").c_str()), 0);
    const CPublishResult again = CPublisher(Web(), p).Run();
    EXPECT_EQ(again.outcome, CPublishResult::Done) << again.error.c_str();
    EXPECT_EQ(again.sentFiles, std::vector<CString>{"home.html"});
}

TEST_F(PublishFtp, ServerThatRefusesRenameOverAFileStillGetsTheNewPage)
{
    m_server.Stop();
    CFtpTestServer::Quirks quirks;
    quirks.refuseRenameOver = true;
    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", 0, quirks));
    const CPublishProperties p = Props();
    ASSERT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::Done);
    ASSERT_TRUE(WriteWholeFile(Web() + "home.html", "<html>second edition</html>"));
    const CPublishResult again = CPublisher(Web(), p).Run();
    EXPECT_EQ(again.outcome, CPublishResult::Done) << again.error.c_str();
    EXPECT_EQ(ReadTree(Site()), [] {
        auto files = SiteFiles();
        files["home.html"] = "<html>second edition</html>";
        return files;
    }());
}

TEST_F(PublishFtp, CancelledPublishIsCompletedByTheNextOne)
{
    const CPublishProperties p = Props();
    bool sawFile = false;
    const CPublishResult cancelled = CPublisher(Web(), p).Run([&](const CPublishProgress& s) {
        if (s.stage == CPublishProgress::Sending && !s.file.IsEmpty() && s.count > 0) sawFile = true;
        return !(s.stage == CPublishProgress::Sending && s.index == 4);
    });
    EXPECT_TRUE(sawFile);
    EXPECT_EQ(cancelled.outcome, CPublishResult::Cancelled);
    ASSERT_EQ(cancelled.sentFiles.size(), 3u);
    EXPECT_EQ(Manifest(p).size(), 3u);
    EXPECT_EQ(ReadTree(Site()).size(), 3u);

    const CPublishResult rest = CPublisher(Web(), p).Run();
    EXPECT_EQ(rest.outcome, CPublishResult::Done) << rest.error.c_str();
    EXPECT_EQ(rest.sentFiles.size(), SiteFiles().size() - 3);
    for (const CString& f : cancelled.sentFiles)
        EXPECT_EQ(std::count(rest.sentFiles.begin(), rest.sentFiles.end(), f), 0) << f.c_str();
    EXPECT_EQ(ReadTree(Site()), SiteFiles());
}

TEST_F(PublishFtp, ServerLostMidwayLeavesAManifestOfWhatArrived)
{
    const CPublishProperties p = Props();
    const int port = m_server.Port();
    const CPublishResult broken = CPublisher(Web(), p).Run([&](const CPublishProgress& s) {
        if (s.stage == CPublishProgress::Sending && s.index == 3) m_server.Stop();
        return true;
    });
    EXPECT_EQ(broken.outcome, CPublishResult::Failed);
    ASSERT_EQ(broken.sentFiles.size(), 2u);
    ASSERT_EQ(broken.failedFiles.size(), 1u);
    // The message names the file that did not arrive.
    EXPECT_NE(broken.error.Find(broken.failedFiles[0]), -1) << broken.error.c_str();
    EXPECT_NE(broken.Summary().Find("2 file(s) sent, 1 failed"), -1) << broken.Summary().c_str();

    // The manifest lists exactly the two files that are on the server.
    const auto manifest = Manifest(p);
    ASSERT_EQ(manifest.size(), 2u);
    for (const CString& f : broken.sentFiles)
        EXPECT_EQ(manifest.count(f), 1u) << f.c_str();
    const auto arrived = ReadTree(Site());
    for (const auto& [name, content] : arrived)
        if (name.find(kPublishPartSuffix) == std::string::npos) {
            EXPECT_EQ(manifest.count(CString(name)), 1u) << name;
        }

    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", port));
    const CPublishResult rest = CPublisher(Web(), p).Run();
    EXPECT_EQ(rest.outcome, CPublishResult::Done) << rest.error.c_str();
    EXPECT_EQ(rest.sentFiles.size(), SiteFiles().size() - 2);
    auto final = ReadTree(Site());
    std::erase_if(final, [](const auto& kv) { return kv.first.find(kPublishPartSuffix) != std::string::npos; });
    EXPECT_EQ(final, SiteFiles());
}

TEST_F(PublishFtp, BadTargetsSayWhyAndMarkNothingSent)
{
    const int closed = CFtpTestServer::ClosedPort();
    CPublishProperties unreachable = Props();
    unreachable.port = closed;
    // FTPS never falls back to clear text: a server without TLS is refused before the login.
    CPublishProperties noTls = Props();
    noTls.protocol = PublishProtocol::Ftps;
    CPublishProperties sftpClosed = unreachable;
    sftpClosed.protocol = PublishProtocol::Sftp;
    const struct
    {
        const char* name;
        CPublishProperties props;
        std::vector<const char*> messageParts;
    } cases[] = {
        {"SFTP host unreachable", sftpClosed, {"Could not connect to 127.0.0.1:"}},
        {"TLS asked of a server without it", noTls, {"Could not connect to 127.0.0.1:"}},
        {"unreachable host", unreachable, {"Could not connect to 127.0.0.1:"}},
        {"wrong password", Props("wrong"), {"refused the user name or password", "530"}},
        {"missing remote folder", Props("s3cret", "nosuch/www"), {"nosuch/www", "does not exist", "550"}},
    };
    for (const auto& c : cases) {
        const CPublishResult r = CPublisher(Web(), c.props).Run();
        EXPECT_EQ(r.outcome, CPublishResult::Failed) << c.name;
        EXPECT_TRUE(r.sentFiles.empty()) << c.name;
        for (const char* part : c.messageParts)
            EXPECT_NE(r.Summary().Find(part), -1) << c.name << ": " << r.Summary().c_str();
        EXPECT_FALSE(FileExists(Web() + kPublishManifestName)) << c.name;
        EXPECT_TRUE(ReadTree(Root()).empty()) << c.name;
    }
}

TEST_F(PublishFtp, RefusedRenameKeepsTheLivePageAndForgetsTheFile)
{
    CPublishProperties p = Props();
    ASSERT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::Done);
    const std::string oldHome = SiteFiles()["home.html"];

    // A host that will not rename over the live page, nor rename the new copy at all.
    const int port = m_server.Port();
    m_server.Stop();
    CFtpTestServer::Quirks quirks;
    quirks.refuseRenameOver = true;
    quirks.refuseRenameFromPart = true;
    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", port, quirks));
    ASSERT_TRUE(WriteWholeFile(Web() + "home.html", "<html>second edition</html>"));
    const CPublishResult refused = CPublisher(Web(), p).Run();
    EXPECT_EQ(refused.outcome, CPublishResult::Failed);
    EXPECT_EQ(refused.failedFiles, std::vector<CString>{"home.html"});
    EXPECT_NE(refused.error.Find("553"), -1) << refused.error.c_str();
    // The site still has a home page: the old one.
    auto site = ReadTree(Site());
    EXPECT_EQ(site["home.html"], oldHome);
    EXPECT_EQ(site.count(".home.html.twold"), 0u);
    // What the host holds of the file is not taken on trust any more.
    EXPECT_EQ(Manifest(p).count("home.html"), 0u);
    EXPECT_EQ(site.count(".home.html.twpart"), 1u) << "the copy stays for the next publish";

    // The next publish sends it again even once it is back as it was; the copy left on the
    // host is written over and renamed, not left behind.
    m_server.Stop();
    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", port));
    ASSERT_TRUE(WriteWholeFile(Web() + "home.html", oldHome));
    const CPublishResult again = CPublisher(Web(), p).Run();
    EXPECT_EQ(again.outcome, CPublishResult::Done) << again.error.c_str();
    EXPECT_EQ(again.sentFiles, std::vector<CString>{"home.html"});
    EXPECT_EQ(ReadTree(Site()), SiteFiles());
}

TEST_F(PublishFtp, CopiesLeftOnTheHostAreClearedWhenTheirFileIsGone)
{
    CPublishProperties p = Props();
    const int port = m_server.Port();
    m_server.Stop();
    CFtpTestServer::Quirks quirks;
    quirks.refuseRenameFromPart = true;
    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", port, quirks));
    const CPublishResult refused = CPublisher(Web(), p).Run();
    ASSERT_EQ(refused.outcome, CPublishResult::Failed);
    ASSERT_EQ(refused.failedFiles.size(), SiteFiles().size());
    ASSERT_TRUE(FileExists(Site() + "images/.logo.gif.twpart"));

    // The logo leaves the web before the host is fixed: nothing will write over its copy.
    ASSERT_TRUE(RemoveFile(Web() + "images/logo.gif"));
    m_server.Stop();
    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", port));
    const CPublishResult clean = CPublisher(Web(), p).Run();
    EXPECT_EQ(clean.outcome, CPublishResult::Done) << clean.error.c_str();
    auto expected = SiteFiles();
    expected.erase("images/logo.gif");
    EXPECT_EQ(ReadTree(Site()), expected) << "no temporary copy is left";
    CPublishManifest m;
    m.Load(Web(), p.TargetText());
    EXPECT_TRUE(m.PartsLeft().empty());
}

// A host that keeps only part of each upload and still says "done": only whole files go live and
// are recorded, whether the host's reply names the bytes it kept (enough to tell) or not (its
// answer to SIZE tells).
TEST_F(PublishFtp, HostThatKeepsPartOfAnUploadIsNoticed)
{
    for (const bool countInReply : {false, true}) {
        SCOPED_TRACE(countInReply ? "the reply names the bytes kept" : "the reply names no count");
        m_server.Stop();
        CFtpTestServer::Quirks quirks;
        quirks.truncateTo = 12;
        quirks.countInReply = countInReply;
        const CString folder = countInReply ? "counted" : "site";
        ASSERT_TRUE(CreateFolder(Root() + folder + "/"));
        ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", 0, quirks));
        const CPublishProperties p = Props("s3cret", folder.c_str());
        const CPublishResult r = CPublisher(Web(), p).Run();
        EXPECT_EQ(r.outcome, CPublishResult::Failed);
        std::vector<CString> whole, cut;
        const auto files = SiteFiles();
        for (const auto& [name, content] : files) {
            // A table's index goes live only with its data file, and fails with it.
            const std::string dbf = name.substr(0, name.rfind('.')) + ".dbf";
            const bool tableCut = name.ends_with(".cdx") && files.count(dbf) && files.at(dbf).size() > 12;
            (content.size() <= 12 && !tableCut ? whole : cut).push_back(CString(name));
        }
        ASSERT_FALSE(whole.empty());
        ASSERT_EQ(std::count(cut.begin(), cut.end(), CString("db/st_prod.cdx")), 1);
        EXPECT_EQ(Sorted(r.sentFiles), whole);
        EXPECT_EQ(Sorted(r.failedFiles), cut);
        EXPECT_NE(r.error.Find("kept 12 of"), -1) << r.error.c_str();
        // Only whole files are on the site under their names, and only they are recorded.
        const auto site = ReadTree(Root() + folder + "/");
        for (const CString& f : cut)
            EXPECT_EQ(site.count(f.str()), 0u) << f.c_str();
        const auto manifest = Manifest(p);
        EXPECT_EQ(manifest.size(), whole.size());
        for (const CString& f : cut)
            EXPECT_EQ(manifest.count(f), 0u) << f.c_str();
    }
}

TEST_F(PublishFtp, RemovesWhatTheWebNoLongerHasEvenWhenTheHostLostItFirst)
{
    const CPublishProperties p = Props();
    ASSERT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::Done);
    for (const char* gone : {"search.html", "db/st_prod.cdx", "images/buttons/My Button.gif"})
        ASSERT_TRUE(RemoveFile(Web() + gone));
    // Already gone from the host, folder and all: nothing to remove there, and not an error.
    ASSERT_TRUE(RemoveFile(Site() + "images/buttons/My Button.gif"));
    ASSERT_EQ(::rmdir(FsPath(Site() + "images/buttons").c_str()), 0);

    CPublishOptions options;
    options.confirmRemoval = [](const std::vector<CString>&) { return true; };
    const CPublishResult r = CPublisher(Web(), p).Run({}, options);
    EXPECT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    EXPECT_EQ(Sorted(r.removedFiles),
              (std::vector<CString>{"db/st_prod.cdx", "images/buttons/My Button.gif", "search.html"}));
    auto expected = SiteFiles();
    for (const char* gone : {"search.html", "db/st_prod.cdx", "images/buttons/My Button.gif"})
        expected.erase(gone);
    EXPECT_EQ(ReadTree(Site()), expected);
    EXPECT_EQ(Manifest(p).size(), expected.size());
    EXPECT_FALSE(FolderExists(Site() + "images/buttons/")) << "no folder is made to remove a file from it";
}

TEST_F(PublishFtp, NamesOutsideTheRemoteFolderTouchNothing)
{
    const CPublishProperties p = Props();
    ASSERT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::Done);
    ExpectNamesOutsideTheFolderLeftAlone(Web(), p, Root(), Site());
}

TEST_F(PublishFtp, RemovalTakesTheFoldersItEmptiedAlong)
{
    const CPublishProperties p = Props();
    ASSERT_EQ(CPublisher(Web(), p).Run().outcome, CPublishResult::Done);
    // Every file below images/ goes; the folders go with them, and the remote folder stays.
    std::vector<CString> gone;
    for (const auto& [name, content] : SiteFiles())
        if (name.rfind("images/", 0) == 0) gone.push_back(CString(name));
    ASSERT_FALSE(gone.empty());
    ASSERT_TRUE(std::any_of(gone.begin(), gone.end(), [](const CString& f) { return f.Find('/', 7) > 0; }))
        << "the web has a folder inside images/";
    for (const CString& f : gone)
        ASSERT_TRUE(RemoveFile(Web() + f));
    // A folder of the host's own that was empty before stays: only what the removal emptied goes.
    ASSERT_TRUE(CreateFolder(Site() + "cgi-bin/"));
    CPublishOptions options;
    options.confirmRemoval = [](const std::vector<CString>&) { return true; };
    const CPublishResult r = CPublisher(Web(), p).Run({}, options);
    EXPECT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    EXPECT_EQ(Sorted(r.removedFiles), Sorted(gone));
    EXPECT_FALSE(FolderExists(Site() + "images/"));
    EXPECT_TRUE(FolderExists(Site()));
    EXPECT_TRUE(FolderExists(Site() + "cgi-bin/"));
    EXPECT_TRUE(FolderExists(Site() + "db/")) << "a folder that still holds files stays";
}

namespace {

// The command lines of a command log (time and client's port taken off).
std::vector<std::string> Commands(const std::string& log, std::set<std::string>* ports = nullptr)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        double when = 0;
        std::string port, command;
        fields >> when >> port;
        std::getline(fields >> std::ws, command);
        if (ports) ports->insert(port);
        lines.push_back(command);
    }
    return lines;
}

int Starting(const std::vector<std::string>& lines, const std::string& verb)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.compare(0, verb.size(), verb) == 0 && (l.size() == verb.size() || l[verb.size()] == ' ');
    }));
}

// Whether the command at `i` follows EPSV with nothing between them but the transfer type, which
// goes before the first file only.
bool RightAfterEpsv(const std::vector<std::string>& lines, std::size_t i)
{
    if (i >= 1 && lines[i - 1] == "EPSV") return true;
    return i >= 2 && lines[i - 1] == "TYPE I" && lines[i - 2] == "EPSV";
}

// The commands of a log that serve the files one by one: all but the login, the moves between
// folders and the folders made, and the transfer type.
int PerFileCommands(const std::vector<std::string>& lines)
{
    int fixed = 0;
    for (const char* verb : {"USER", "PASS", "PWD", "TYPE", "CWD", "MKD", "QUIT"})
        fixed += Starting(lines, verb);
    return static_cast<int>(lines.size()) - fixed;
}

// Checks what follows the upload at `stor` (its SIZE first, when `sized`; folder changes left
// out): the rename into place at once, or, for a table's memo or index, once its table's data
// file has come, under the table's swap mark: "MKD .T.twswap", memo and index renamed, the data
// file renamed last, "RMD .T.twswap".
void ExpectPlacedAfterUpload(const std::vector<std::string>& sent, std::size_t stor, bool sized)
{
    std::vector<std::string> after;
    for (std::size_t k = stor + 1; k < sent.size(); ++k)
        if (sent[k].rfind("CWD ", 0) != 0) after.push_back(sent[k]);
    const std::string part = sent[stor].substr(5);
    const std::string name = part.substr(1, part.size() - 1 - std::string(kPublishPartSuffix).size());
    const std::string ext = name.substr(name.rfind('.')), stem = name.substr(0, name.rfind('.'));
    const std::string mark = "." + stem + ".twswap";
    std::size_t n = 0;
    if (sized) {
        ASSERT_LT(n, after.size());
        EXPECT_EQ(after[n++], "SIZE " + part);
    }
    if (ext == ".cdx" || ext == ".fpt") {
        const auto markAt = std::find(after.begin() + n, after.end(), "MKD " + mark);
        const auto renameAt = std::find(after.begin() + n, after.end(), "RNFR " + part);
        ASSERT_NE(renameAt, after.end()) << part;
        EXPECT_LT(markAt, renameAt) << part << " is renamed under its table's mark";
        ASSERT_NE(renameAt + 1, after.end());
        EXPECT_EQ(*(renameAt + 1), "RNTO " + name);
        return;
    }
    const bool marked = n < after.size() && after[n] == "MKD " + mark;
    if (marked)
        for (++n; n + 1 < after.size() && after[n] != "RNFR " + part && after[n].rfind("RNFR ." + stem + ".", 0) == 0;)
            n += 2;
    ASSERT_LT(n + 1, after.size()) << part;
    EXPECT_EQ(after[n], "RNFR " + part);
    EXPECT_EQ(after[n + 1], "RNTO " + name);
    if (marked) {
        ASSERT_LT(n + 2, after.size());
        EXPECT_EQ(after[n + 2], "RMD " + mark);
    }
}

} // namespace

// Each file costs a fixed few commands on one connection: the transfer type is set once, nothing
// asks the host to resume, and no file waits on nothing before its data connection opens.
TEST_F(PublishFtp, SpeedOneConnectionTypeOnceNoRestAndNoWaitPerFile)
{
    ASSERT_TRUE(CreateFolder(Web() + "more/") && CreateFolder(Web() + "docs/"));
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(WriteWholeFile(Web() + (i % 2 ? "more/a" : "docs/b") + CString(std::to_string(i)) + ".html",
                                   std::string(100 + i, 'x')));
    const CPublishProperties p = Props();
    const CPublishResult r = CPublisher(Web(), p).Run();
    ASSERT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    const int files = static_cast<int>(r.sentFiles.size());
    ASSERT_EQ(files, static_cast<int>(SiteFiles().size()) + 30);

    std::set<std::string> ports;
    const std::vector<std::string> sent = Commands(m_server.CommandLog(), &ports);
    EXPECT_EQ(ports.size(), 1u) << "one connection for the whole publish";
    EXPECT_EQ(Starting(sent, "USER"), 1);
    EXPECT_EQ(Starting(sent, "TYPE"), 1);
    EXPECT_EQ(Starting(sent, "REST"), 0);
    EXPECT_EQ(Starting(sent, "STOR"), files);
    EXPECT_EQ(Starting(sent, "SIZE"), files) << "the host's reply to an upload names no count: SIZE asks";
    EXPECT_EQ(Starting(sent, "EPSV") + Starting(sent, "PASV"), files);
    EXPECT_EQ(Starting(sent, "RNFR"), files);
    EXPECT_EQ(Starting(sent, "RNTO"), files);
    // The one table with an index is put in place under its mark, which goes again.
    EXPECT_EQ(Starting(sent, "RMD"), 1);
    // Each file still goes up under its temporary name, is measured, then renamed into place
    // (a table's index with its table).
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].rfind("STOR ", 0) != 0) continue;
        EXPECT_TRUE(RightAfterEpsv(sent, i)) << sent[i];
        ExpectPlacedAfterUpload(sent, i, true);
    }
    // libcurl names no socket to wait on while it makes the data connection after EPSV; a loop
    // that then slept blind (a second, as a plain wait does) stalled every file. The transfer
    // waits on that connection instead, and never on nothing.
    EXPECT_EQ(r.idleWaits, 0LL);
    EXPECT_EQ(ReadTree(Site()).size(), static_cast<std::size_t>(files));
}

// A host whose reply to an upload names the bytes it took is not asked the size again: when that
// count, the bytes the data connection carried and the file's size agree, a file costs four
// commands, with nothing between EPSV and STOR.
TEST_F(PublishFtp, SpeedHostThatCountsEachUploadIsAskedNoSize)
{
    m_server.Stop();
    CFtpTestServer::Quirks quirks;
    quirks.countInReply = true;
    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", 0, quirks));
    ASSERT_TRUE(WriteWholeFile(Web() + "images/empty.gif", ""));
    const CPublishProperties p = Props();
    const CPublishResult r = CPublisher(Web(), p).Run();
    ASSERT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    auto expected = SiteFiles();
    expected["images/empty.gif"] = "";
    EXPECT_EQ(ReadTree(Site()), expected);
    const int files = static_cast<int>(expected.size());
    ASSERT_EQ(static_cast<int>(r.sentFiles.size()), files);

    const std::vector<std::string> sent = Commands(m_server.CommandLog());
    EXPECT_EQ(Starting(sent, "SIZE"), 0);
    // And one more for the table that goes with its index: its mark's removal.
    EXPECT_EQ(PerFileCommands(sent), 4 * files + 1);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].rfind("STOR ", 0) != 0) continue;
        EXPECT_TRUE(RightAfterEpsv(sent, i)) << sent[i];
        ExpectPlacedAfterUpload(sent, i, false);
    }
    EXPECT_EQ(r.idleWaits, 0LL);
}

// A host that does not know SIZE still gets every file, taken at its word.
TEST_F(PublishFtp, SpeedHostWithoutSizeStillGetsEveryFile)
{
    m_server.Stop();
    CFtpTestServer::Quirks quirks;
    quirks.refuseSize = true;
    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", 0, quirks));
    const CPublishProperties p = Props();
    const CPublishResult r = CPublisher(Web(), p).Run();
    EXPECT_EQ(r.outcome, CPublishResult::Done) << r.error.c_str();
    EXPECT_EQ(ReadTree(Site()), SiteFiles());
    EXPECT_EQ(Starting(Commands(m_server.CommandLog()), "SIZE"), static_cast<int>(SiteFiles().size()));
}

TEST_F(PublishFtp, TablesVisitorsWriteAreLeftAsTheHostHasThem)
{
    ExpectVisitorTablesLeftOnTheHost(Web(), Site(), Props());
}

// A table whose index the host cut short keeps its data file off the site too: the data file alone
// would stand beside another version's index (or none).
TEST_F(PublishFtp, TableWhoseIndexDidNotArriveStaysOffTheSiteWhole)
{
    m_server.Stop();
    CFtpTestServer::Quirks quirks;
    quirks.truncateTo = 24;
    ASSERT_TRUE(m_server.Start(FsPath(RemoveTrailingSlash(Root())), "shop", "s3cret", 0, quirks));
    ASSERT_LE(SiteFiles()["db/st_prod.dbf"].size(), 24u);
    ASSERT_TRUE(WriteWholeFile(Web() + "db/st_prod.cdx", std::string(40, 'i')));
    const CPublishResult r = CPublisher(Web(), Props()).Run();
    EXPECT_EQ(r.outcome, CPublishResult::Failed);
    EXPECT_EQ(std::count(r.failedFiles.begin(), r.failedFiles.end(), CString("db/st_prod.cdx")), 1);
    EXPECT_EQ(std::count(r.failedFiles.begin(), r.failedFiles.end(), CString("db/st_prod.dbf")), 1);
    EXPECT_FALSE(FileExists(Site() + "db/st_prod.dbf"));
    EXPECT_FALSE(FileExists(Site() + "db/st_prod.cdx"));
    EXPECT_EQ(Manifest(Props()).count("db/st_prod.dbf"), 0u);
}
