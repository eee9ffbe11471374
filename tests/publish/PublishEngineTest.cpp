// The window-free parts of publishing: properties and the password store, which
// files go, the manifest, and the local-folder target.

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
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

int ModeOf(const CString& path)
{
    struct stat st;
    return ::stat(FsPath(path).c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

class PublishEngine : public TwTest
{
protected:
    CString Web() const { return TempDir() + "MyWeb/"; }
    // The test web written, and publishing to a new local folder `dest`.
    CPublishProperties WebAndLocalTarget(const CString& dest)
    {
        WriteTestWeb(Web());
        CreateFolder(dest);
        CPublishProperties p;
        p.protocol = PublishProtocol::LocalFolder;
        p.remoteFolder = dest;
        return p;
    }
};

} // namespace

TEST_F(PublishEngine, PropertiesRoundTripAndPasswordStaysOutOfTheWeb)
{
    CreateFolder(Web());
    CPublishProperties p;
    p.protocol = PublishProtocol::Ftps;
    p.host = "ftp.example.net";
    p.port = 2121;
    p.user = "shop";
    p.password = " \"se=cret\" ";
    p.remoteFolder = "/public_html/shop";
    p.passive = false;
    CString error;
    ASSERT_TRUE(p.Save(Web(), &error)) << error.c_str();

    const CPublishProperties q = CPublishProperties::Load(Web());
    EXPECT_EQ(q.protocol, p.protocol);
    EXPECT_EQ(q.host, p.host);
    EXPECT_EQ(q.port, p.port);
    EXPECT_EQ(q.user, p.user);
    EXPECT_EQ(q.password, p.password);
    EXPECT_EQ(q.remoteFolder, p.remoteFolder);
    EXPECT_EQ(q.passive, p.passive);

    // The web's own INI file has the settings and not the password.
    const CString ini = Web() + "MyWeb.ini";
    EXPECT_EQ(CPublishProperties::WebIniPath(Web()), ini);
    EXPECT_EQ(GetPrivateProfileCString("Publish", "Host", "", ini), "ftp.example.net");
    std::string iniText;
    ASSERT_TRUE(ReadWholeFile(ini, iniText));
    EXPECT_EQ(iniText.find("se=cret"), std::string::npos);
    EXPECT_EQ(iniText.find("Password"), std::string::npos);

    // The password file is the user's alone.
    EXPECT_EQ(ModeOf(PublishPasswordFile()), 0600);
    EXPECT_EQ(ModeOf(FolderOf(PublishPasswordFile())), 0700);
    std::string pwText;
    ASSERT_TRUE(ReadWholeFile(PublishPasswordFile(), pwText));
    EXPECT_EQ(pwText.find("se=cret"), std::string::npos) << "stored as hex, not as the INI reader would mangle it";
}

TEST_F(PublishEngine, PasswordsAreKeptPerWebAndCanBeCleared)
{
    const CString other = TempDir() + "Other/";
    CreateFolder(Web());
    CreateFolder(other);
    ASSERT_TRUE(SavePublishPassword(Web(), "first"));
    ASSERT_TRUE(SavePublishPassword(other, "second"));
    EXPECT_EQ(LoadPublishPassword(Web()), "first");
    EXPECT_EQ(LoadPublishPassword(other), "second");
    ASSERT_TRUE(SavePublishPassword(Web(), ""));
    EXPECT_EQ(LoadPublishPassword(Web()), "");
    EXPECT_EQ(LoadPublishPassword(other), "second");
}

TEST_F(PublishEngine, NeverSetUpWebHasNoTarget)
{
    CreateFolder(Web());
    const CPublishProperties p = CPublishProperties::Load(Web());
    EXPECT_EQ(p.protocol, PublishProtocol::None);
    CString reason;
    EXPECT_FALSE(p.Validate(reason));
    EXPECT_NE(reason.Find("No publishing target"), -1);
}

TEST(PublishProperties, ValidateRefusesWhatWouldBreakTheRequest)
{
    auto ftp = [](const char* host, int port, const char* user, const char* folder) {
        CPublishProperties p;
        p.protocol = PublishProtocol::Ftp;
        p.host = host;
        p.port = port;
        p.user = user;
        p.remoteFolder = folder;
        return p;
    };
    CPublishProperties local;
    local.protocol = PublishProtocol::LocalFolder;
    CPublishProperties localSet = local;
    localSet.remoteFolder = "/srv/www";
    const struct
    {
        CPublishProperties props;
        bool ok;
        const char* reasonPart;
    } cases[] = {
        {ftp("ftp.example.net", 0, "u", "www"), true, ""},
        {ftp("127.0.0.1", 2121, "u", ""), true, ""},
        {ftp("", 21, "u", "www"), false, "host name"},
        {ftp(" ftp.example.net", 21, "u", "www"), false, "host name"},
        {ftp("evil.net/x", 21, "u", "www"), false, "host name"},
        {ftp("user@evil.net", 21, "u", "www"), false, "host name"},
        {ftp("ftp.example.net", 70000, "u", "www"), false, "port"},
        {ftp("ftp.example.net", -1, "u", "www"), false, "port"},
        {ftp("ftp.example.net", 21, "u\r\nDELE x", "www"), false, "line breaks"},
        {ftp("ftp.example.net", 21, "u", "www\nRMD x"), false, "line breaks"},
        {local, false, "folder"},
        {localSet, true, ""},
    };
    for (const auto& c : cases) {
        CString reason;
        EXPECT_EQ(c.props.Validate(reason), c.ok) << c.props.host.c_str() << " " << c.props.user.c_str();
        if (!c.ok) {
            EXPECT_NE(reason.Find(c.reasonPart), -1) << reason.c_str();
        }
    }
}

TEST(PublishProperties, TargetTextNamesProtocolHostPortAndFolder)
{
    CPublishProperties p;
    p.protocol = PublishProtocol::Sftp;
    p.host = "h";
    p.user = "u";
    p.password = "never shown";
    p.remoteFolder = "/www";
    EXPECT_EQ(p.TargetText(), "sftp://u@h:22/www/");
    p.protocol = PublishProtocol::Ftp;
    p.port = 2121;
    EXPECT_EQ(p.TargetText(), "ftp://u@h:2121/www/");
    p.remoteFolder = "www";
    EXPECT_EQ(p.TargetText(), "ftp://u@h:2121/~/www/");
    p.remoteFolder = "";
    EXPECT_EQ(p.TargetText(), "ftp://u@h:2121/~/");
}

TEST_F(PublishEngine, OnlyTheSiteFilesGo)
{
    WriteTestWeb(Web());
    EXPECT_EQ(Sorted(ListPublishFiles(Web())), Keys(SiteFiles()));
}

// A version store's, an editor's or the desktop's hidden files stay home; the host's rules files
// and the ".well-known" folder go.
TEST_F(PublishEngine, HiddenFilesAndFoldersAreNotPublished)
{
    WriteTestWeb(Web());
    for (const char* hidden : {".git/config", ".git/objects/ab/cdef", ".DS_Store", "images/.thumbs/logo.gif",
                               "images/.directory", ".vscode/settings.json"})
        WriteTempFile(CString("MyWeb/") + hidden, "private");
    std::vector<CString> expected = Keys(SiteFiles());
    for (const char* kept : {".well-known/security.txt", "intern/.htaccess", "intern/preise.html"}) {
        WriteTempFile(CString("MyWeb/") + kept, "published");
        expected.push_back(kept);
    }
    EXPECT_EQ(Sorted(ListPublishFiles(Web())), Sorted(expected));
}

TEST_F(PublishEngine, LinksLeadingOutOfTheWebAndLinkedFoldersAreNotPublished)
{
    WriteTestWeb(Web());
    const CString secret = WriteTempFile("secret.txt", "private");
    ASSERT_EQ(::symlink(FsPath(secret).c_str(), FsPath(Web() + "leak.txt").c_str()), 0);
    ASSERT_EQ(::symlink(FsPath(TempDir()).c_str(), FsPath(Web() + "up").c_str()), 0);
    ASSERT_EQ(::symlink("..", FsPath(Web() + "images/loop").c_str()), 0);
    EXPECT_EQ(Sorted(ListPublishFiles(Web())), Keys(SiteFiles()));
}

TEST_F(PublishEngine, ManifestRoundTripAndTargetChange)
{
    CreateFolder(Web());
    const std::string sha = CSha256::OfBytes("x");
    {
        CPublishManifest m;
        m.Load(Web(), "ftp://u@h:21/");
        m.Record("home.html", 10, sha);
        m.Record("images/My Button.gif", 20, sha);
        ASSERT_TRUE(m.Save());
    }
    CPublishManifest same;
    same.Load(Web(), "ftp://u@h:21/");
    EXPECT_TRUE(same.IsUnchanged("home.html", 10, sha));
    EXPECT_TRUE(same.IsUnchanged("images/My Button.gif", 20, sha));
    EXPECT_FALSE(same.IsUnchanged("home.html", 11, sha));
    EXPECT_FALSE(same.IsUnchanged("home.html", 10, CSha256::OfBytes("y")));
    EXPECT_FALSE(same.IsUnchanged("err.html", 10, sha));

    // Another host has none of these files.
    CPublishManifest other;
    other.Load(Web(), "ftp://u@elsewhere:21/");
    EXPECT_TRUE(other.Entries().empty());

    // A damaged manifest sends everything again rather than trusting half of it.
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Web() + kPublishManifestName, text));
    text.replace(text.find(sha), 4, "zzzz");
    ASSERT_TRUE(WriteWholeFile(Web() + kPublishManifestName, text));
    CPublishManifest damaged;
    damaged.Load(Web(), "ftp://u@h:21/");
    EXPECT_TRUE(damaged.Entries().empty());
}

TEST_F(PublishEngine, LocalFolderTargetPublishesOnlyWhatChanged)
{
    const CString dest = TempDir() + "dest/";
    const CPublishProperties p = WebAndLocalTarget(dest);

    CPublishResult first = CPublisher(Web(), p).Run();
    EXPECT_EQ(first.outcome, CPublishResult::Done) << first.error.c_str();
    EXPECT_EQ(Sorted(first.sentFiles), Keys(SiteFiles()));
    EXPECT_EQ(ReadTree(dest), SiteFiles());

    CPublishResult second = CPublisher(Web(), p).Run();
    EXPECT_EQ(second.outcome, CPublishResult::UpToDate);
    EXPECT_TRUE(second.sentFiles.empty());
    EXPECT_EQ(second.unchanged, static_cast<int>(SiteFiles().size()));
    EXPECT_NE(second.Summary().Find("Nothing to send"), -1);

    ASSERT_TRUE(WriteWholeFile(Web() + "home.html", "<html>new home</html>"));
    CPublishResult third = CPublisher(Web(), p).Run();
    EXPECT_EQ(third.outcome, CPublishResult::Done);
    EXPECT_EQ(third.sentFiles, std::vector<CString>{"home.html"});
    EXPECT_EQ(ReadTree(dest)["home.html"], "<html>new home</html>");
}

// A web with the logon pages whose admin has no password: the summary says that nobody can log
// on as admin, until the web has one.
TEST_F(PublishEngine, SummarySaysWhenTheWebHasNoAdminPassword)
{
    const CString dest = TempDir() + "dest/";
    const CPublishProperties p = WebAndLocalTarget(dest);
    CPublishResult plain = CPublisher(Web(), p).Run();
    ASSERT_EQ(plain.outcome, CPublishResult::Done) << plain.error.c_str();
    EXPECT_EQ(plain.Summary().Find("admin password"), -1) << "a web without logon pages has no admin";

    std::string users;
    ASSERT_TRUE(ReadWholeFile(CString(SourceDir().str()) + "install/source/logon_20/db/users.dbf", users));
    CreateFolder(Web() + "db");
    ASSERT_TRUE(WriteWholeFile(Web() + "db/users.dbf", users));
    CPublishResult lacking = CPublisher(Web(), p).Run();
    ASSERT_EQ(lacking.outcome, CPublishResult::Done) << lacking.error.c_str();
    EXPECT_NE(lacking.Summary().Find("The web has no admin password: nobody can log on as admin"), -1)
        << lacking.Summary().str();

    // The users table is one visitors write: the host's copy stays. The password reaches the host
    // in the owner's table beside it, each time it changes.
    CString why;
    for (const char* password : {"owner secret", "another secret"}) {
        ASSERT_TRUE(SetWebAdminPassword(Web(), password, why)) << why.str();
        CPublishResult set = CPublisher(Web(), p).Run();
        ASSERT_EQ(set.outcome, CPublishResult::Done) << set.error.c_str();
        EXPECT_EQ(set.sentFiles, std::vector<CString>{"db/sec_admin.dbf"}) << set.Summary().str();
        EXPECT_EQ(set.Summary().Find("admin password"), -1) << set.Summary().str();
        std::string sent, kept;
        ASSERT_TRUE(ReadWholeFile(dest + "db/sec_admin.dbf", sent));
        ASSERT_TRUE(ReadWholeFile(Web() + "db/sec_admin.dbf", kept));
        EXPECT_EQ(sent, kept) << password;
        ASSERT_TRUE(ReadWholeFile(dest + "db/users.dbf", kept));
        EXPECT_EQ(kept, users) << "the host's users table stays as it was";
    }
}

TEST_F(PublishEngine, LocalFolderTargetRefusesMissingFolderAndTheWebItself)
{
    WriteTestWeb(Web());
    const struct
    {
        CString dest;
        const char* reasonPart;
    } cases[] = {
        {TempDir() + "missing/", "does not exist"},
        {Web(), "web's own folder"},
        {Web() + "images/", "web's own folder"},
    };
    for (const auto& c : cases) {
        CPublishProperties p;
        p.protocol = PublishProtocol::LocalFolder;
        p.remoteFolder = c.dest;
        const CPublishResult r = CPublisher(Web(), p).Run();
        EXPECT_EQ(r.outcome, CPublishResult::Failed) << c.dest.c_str();
        EXPECT_TRUE(r.sentFiles.empty());
        EXPECT_NE(r.error.Find(c.reasonPart), -1) << r.error.c_str();
        EXPECT_FALSE(FileExists(Web() + kPublishManifestName));
    }
    EXPECT_EQ(ReadTree(Web() + "images/").size(), 3u) << "nothing was copied into the web";
}

TEST_F(PublishEngine, NameWithALineBreakFailsAloneAndTheManifestStaysReadable)
{
    WriteTestWeb(Web());
    ASSERT_TRUE(WriteWholeFile(Web() + "bad\nname.html", "x"));
    const CString dest = TempDir() + "dest/";
    CreateFolder(dest);
    CPublishProperties p;
    p.protocol = PublishProtocol::LocalFolder;
    p.remoteFolder = dest;
    const CPublishResult r = CPublisher(Web(), p).Run();
    EXPECT_EQ(r.outcome, CPublishResult::Failed);
    EXPECT_EQ(r.failedFiles, std::vector<CString>{"bad\nname.html"});
    EXPECT_EQ(r.sentFiles.size(), SiteFiles().size());
    EXPECT_NE(r.error.Find("line break"), -1) << r.error.c_str();
    CPublishManifest m;
    m.Load(Web(), p.TargetText());
    EXPECT_EQ(m.Entries().size(), SiteFiles().size());
}

TEST_F(PublishEngine, CancelBeforeTheThirdFileKeepsTheFirstTwoRecorded)
{
    const CString dest = TempDir() + "dest/";
    const CPublishProperties p = WebAndLocalTarget(dest);
    const CPublishResult cancelled = CPublisher(Web(), p).Run(
        [](const CPublishProgress& s) { return !(s.stage == CPublishProgress::Sending && s.index == 3); });
    EXPECT_EQ(cancelled.outcome, CPublishResult::Cancelled);
    ASSERT_EQ(cancelled.sentFiles.size(), 2u);
    EXPECT_EQ(ReadTree(dest).size(), 2u);

    const CPublishResult rest = CPublisher(Web(), p).Run();
    EXPECT_EQ(rest.outcome, CPublishResult::Done);
    EXPECT_EQ(rest.sentFiles.size(), SiteFiles().size() - 2);
    EXPECT_EQ(ReadTree(dest), SiteFiles());
}

namespace {

class PublishLocal : public PublishEngine
{
protected:
    void SetUp() override
    {
        PublishEngine::SetUp();
        WriteTestWeb(Web());
        CreateFolder(Dest());
        m_props.protocol = PublishProtocol::LocalFolder;
        m_props.remoteFolder = Dest();
    }
    CString Dest() const { return TempDir() + "dest/"; }
    CPublishResult Run(const CPublishOptions& options = {}) { return CPublisher(Web(), m_props).Run({}, options); }
    std::map<CString, CPublishManifest::Entry> Manifest() const
    {
        CPublishManifest m;
        m.Load(Web(), m_props.TargetText());
        return m.Entries();
    }

    CPublishProperties m_props;
};

} // namespace

TEST_F(PublishEngine, ManifestJournalLinesAndACutLastLine)
{
    CreateFolder(Web());
    const std::string a = CSha256::OfBytes("a"), b = CSha256::OfBytes("b");
    const std::string head = "TRADEWYN PUBLISH MANIFEST 1\r\nTARGET=ftp://u@h:21/\r\n";
    const struct
    {
        const char* name;
        std::string body;
        std::map<CString, long long> sizes; // what the manifest says is on the target
        std::set<CString> parts;
    } cases[] = {
        {"a later line about a file wins",
         "1 " + a + " home.html\r\n2 " + b + " home.html\r\n",
         {{"home.html", 2}},
         {}},
        {"a forgotten file is not on the target",
         "1 " + a + " home.html\r\n1 " + a + " my page.html\r\n- home.html\r\n",
         {{"my page.html", 1}},
         {}},
        {"a copy left behind is remembered until its file arrives",
         "P home.html\r\nP err.html\r\n3 " + a + " home.html\r\nC x.html\r\n",
         {{"home.html", 3}},
         {"err.html"}},
        {"a last line cut short by a crash is left out",
         "1 " + a + " home.html\r\n2 " + b + " err.ht",
         {{"home.html", 1}},
         {}},
        {"damage before the end drops everything",
         "1 " + a + " home.html\r\n2 zz err.html\r\n3 " + a + " x\r\n",
         {},
         {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteWholeFile(Web() + kPublishManifestName, head + c.body));
        CPublishManifest m;
        m.Load(Web(), "ftp://u@h:21/");
        std::map<CString, long long> sizes;
        for (const auto& [path, e] : m.Entries())
            sizes[path] = e.size;
        EXPECT_EQ(sizes, c.sizes) << c.name;
        EXPECT_EQ(m.PartsLeft(), c.parts) << c.name;
    }
}

TEST_F(PublishEngine, ManifestJournalAppendsAndEndsCompact)
{
    CreateFolder(Web());
    const std::string a = CSha256::OfBytes("a");
    CPublishManifest m;
    m.Load(Web(), "ftp://u@h:21/");
    m.Record("old.html", 1, a);
    ASSERT_TRUE(m.Save());
    ASSERT_TRUE(m.BeginJournal());
    m.Record("home.html", 5, a);
    m.Forget("old.html");
    m.MarkPartLeft("err.html");
    ASSERT_TRUE(m.FlushJournal());
    // Appended, not rewritten: the file still starts with what was saved before.
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Web() + kPublishManifestName, text));
    EXPECT_NE(text.find("1 " + a + " old.html\r\n"), std::string::npos);
    const std::string appended = "5 " + a + " home.html\r\n- old.html\r\nP err.html\r\n";
    ASSERT_GT(text.size(), appended.size());
    EXPECT_EQ(text.substr(text.size() - appended.size()), appended);
    // A reader in between (a crash now) sees what the journal says.
    CPublishManifest reader;
    reader.Load(Web(), "ftp://u@h:21/");
    EXPECT_EQ(reader.Entries().size(), 1u);
    EXPECT_TRUE(reader.IsUnchanged("home.html", 5, a));
    EXPECT_EQ(reader.PartsLeft(), std::set<CString>{"err.html"});

    ASSERT_TRUE(m.EndJournal());
    ASSERT_TRUE(ReadWholeFile(Web() + kPublishManifestName, text));
    EXPECT_EQ(text, "TRADEWYN PUBLISH MANIFEST 1\r\nTARGET=ftp://u@h:21/\r\n5 " + a + " home.html\r\nP err.html\r\n");
}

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

TEST(PublishHostCopy, FoldersBecomeRelativeToTheWeb)
{
    const std::vector<CString> web = {"/home/ann/webs/Shop/", "/mnt/data/webs/shop/"};
    const struct
    {
        const char* local;
        const char* host;
    } cases[] = {
        {"[config.ini]\r\nDB_DIR=/home/ann/webs/Shop/db\r\n", "[config.ini]\r\nDB_DIR=db\r\n"},
        {"[config.ini]\nDB_DIR = \"/mnt/data/webs/shop/db/\"\n", "[config.ini]\nDB_DIR = \"db/\"\n"},
        {"[x]\r\nHOME=/home/ann/webs/Shop\r\nPAGES=/HOME/ann/webs/Shop/a b/\r\n", "[x]\r\nHOME=.\r\nPAGES=a b/\r\n"},
        {"[security.ini]\r\nUSER_DB_DIR=/srv/elsewhere/db\r\n", "[security.ini]\r\nUSER_DB_DIR=db\r\n"},
        {"[security.ini]\r\nuser_db_dir=C:\\Webs\\Shop\\db\r\n", "[security.ini]\r\nuser_db_dir=db\r\n"},
        // Text that names no folder of this machine, comments and other folders stay.
        {"; DB_DIR=/home/ann/webs/Shop/db\r\n[a]\r\nDB_DIR=db\r\nMAIL=a@b\r\nOTHER=/usr/share/x\r\nno equals\r\n",
         "; DB_DIR=/home/ann/webs/Shop/db\r\n[a]\r\nDB_DIR=db\r\nMAIL=a@b\r\nOTHER=/usr/share/x\r\nno equals\r\n"},
        {"[a]\r\nDB_DIR=/home/ann/webs/ShopOld/db", "[a]\r\nDB_DIR=db"},
        // Doubled slashes (or blanks) after the web folder still lead into the web, never to the
        // host's root.
        {"[a]\r\nDB_DIR=/home/ann/webs/Shop//db\r\nHOME=/home/ann/webs/Shop//\r\nX=/home/ann/webs/Shop/\t/etc\r\n",
         "[a]\r\nDB_DIR=db\r\nHOME=.\r\nX=etc\r\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostCopyOf(c.local, web), c.host) << c.local;
    EXPECT_TRUE(NeedsHostCopy("config.ini"));
    EXPECT_TRUE(NeedsHostCopy("Security.INI"));
    EXPECT_FALSE(NeedsHostCopy("db/config.ini"));
    EXPECT_FALSE(NeedsHostCopy("home.html"));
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

// The manifest lives in the web folder, where anything may have written it: a name that leads
// out of the published folder is never taken for a file that was sent there.
TEST_F(PublishEngine, ManifestDropsNamesThatLeaveThePublishedFolder)
{
    CreateFolder(Web());
    const std::string sha = CSha256::OfBytes("x");
    const struct
    {
        const char* path;
        bool safe;
    } cases[] = {
        {"home.html", true},
        {"images/logo.gif", true},
        {"my page.html", true},
        {"..foo.html", true},
        {"a..b/c.html", true},
        {".htaccess", true},
        {"../victim.htm", false},
        {"a/../../x.htm", false},
        {"a/./b.htm", false},
        {"./b.htm", false},
        {"a//b.htm", false},
        {"/etc/passwd", false},
        {"a\\..\\x.htm", false},
        {"images/", false},
        {"..", false},
        {".", false},
        {"a/..", false},
        {"tab\there.htm", false},
    };
    std::string body;
    std::map<CString, long long> kept;
    std::set<CString> parts;
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafePublishPath(c.path), c.safe) << c.path;
        body += "1 " + sha + " " + c.path + "\r\nP " + c.path + "\r\n";
        if (c.safe) {
            kept[c.path] = 1;
            parts.insert(c.path);
        }
    }
    EXPECT_FALSE(IsSafePublishPath(""));
    ASSERT_TRUE(
        WriteWholeFile(Web() + kPublishManifestName, "TRADEWYN PUBLISH MANIFEST 1\r\nTARGET=ftp://u@h:21/\r\n" + body));
    CPublishManifest m;
    m.Load(Web(), "ftp://u@h:21/");
    std::map<CString, long long> sizes;
    for (const auto& [path, e] : m.Entries())
        sizes[path] = e.size;
    EXPECT_EQ(sizes, kept);
    EXPECT_EQ(m.PartsLeft(), parts);
}

// The local-folder target refuses the same names on its own, whoever hands them over.
TEST_F(PublishEngine, LocalFolderTargetRefusesNamesThatLeaveIt)
{
    const CString root = TempDir() + "out/";
    const CString dest = root + "site/";
    CreateFolder(dest + "a/");
    CreateFolder(Web());
    ASSERT_TRUE(WriteWholeFile(root + "victim.htm", "keep"));
    ASSERT_TRUE(WriteWholeFile(root + ".victim.htm.twpart", "keep"));
    ASSERT_TRUE(WriteWholeFile(Web() + "page.html", "new"));
    CLocalFolderTarget target(dest, Web());
    ASSERT_TRUE(target.Open({}).ok());
    for (const char* bad : {"../victim.htm", "a/../../victim.htm", "a//../victim.htm", "/victim.htm"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(target.Remove(bad).ok());
        EXPECT_FALSE(target.RemovePart(bad).ok());
        EXPECT_FALSE(target.Send(Web() + "page.html", bad, {}).ok());
        EXPECT_EQ(ReadBytes(root + "victim.htm"), "keep");
        EXPECT_TRUE(FileExists(root + ".victim.htm.twpart"));
    }
    EXPECT_FALSE(target.Send(Web() + "page.html", "a/./page.html", {}).ok());
    EXPECT_FALSE(FileExists(dest + "a/page.html"));
    EXPECT_TRUE(target.Send(Web() + "page.html", "a/page.html", {}).ok());
    EXPECT_EQ(ReadBytes(dest + "a/page.html"), "new");
}

// The local-folder target looks at each folder of the destination once per publish; links in the
// destination must still lead nothing out of it, for the first file of a folder and the many after.
TEST_F(PublishEngine, SpeedLocalFolderTargetFollowsNoLinkOutOfTheDestination)
{
    const CString outside = TempDir() + "outside/";
    const CString dest = TempDir() + "site/";
    ASSERT_TRUE(CreateFolder(outside));
    ASSERT_TRUE(CreateFolder(dest + "real/"));
    CreateFolder(Web());
    ASSERT_TRUE(WriteWholeFile(outside + "victim.htm", "keep"));
    ASSERT_TRUE(WriteWholeFile(outside + "x0.gif", "keep"));
    ASSERT_TRUE(WriteWholeFile(Web() + "page.html", "new"));
    auto link = [&](const CString& target, const char* name) {
        ASSERT_EQ(::symlink(FsPath(target).c_str(), FsPath(dest + name).c_str()), 0) << name;
    };
    link(RemoveTrailingSlash(outside), "img");         // a folder that leads out
    link(outside + "victim.htm", ".page.html.twpart"); // a left copy's name that leads out
    link(outside + "victim.htm", "home.html");         // a published name that leads out
    link(dest + "real", "docs");                       // a folder that stays inside

    CLocalFolderTarget target(dest, Web());
    ASSERT_TRUE(target.Open({}).ok());
    for (int i = 0; i < 50; ++i) {
        const CString n(std::to_string(i));
        EXPECT_FALSE(target.Send(Web() + "page.html", "img/x" + n + ".gif", {}).ok()) << i;
        EXPECT_FALSE(target.Send(Web() + "page.html", "img/sub/x" + n + ".gif", {}).ok()) << i;
        EXPECT_TRUE(target.Send(Web() + "page.html", "docs/d" + n + ".html", {}).ok()) << i;
        EXPECT_TRUE(target.Send(Web() + "page.html", "new/deep/n" + n + ".html", {}).ok()) << i;
    }
    EXPECT_FALSE(target.Remove("img/x0.gif").ok());
    EXPECT_FALSE(target.RemovePart("img/x0.gif").ok());
    // The copy goes up beside the link, never through it; a published name that leads out is
    // refused and its link left as it is.
    EXPECT_TRUE(target.Send(Web() + "page.html", "page.html", {}).ok());
    EXPECT_FALSE(target.Send(Web() + "page.html", "home.html", {}).ok());
    ASSERT_TRUE(target.Commit().ok());

    EXPECT_EQ(ReadBytes(outside + "victim.htm"), "keep");
    EXPECT_EQ(ReadBytes(outside + "x0.gif"), "keep");
    EXPECT_EQ(ListFolder(outside, "*", ListKind::All), (std::vector<CString>{"victim.htm", "x0.gif"}));
    EXPECT_EQ(ReadBytes(dest + "page.html"), "new");
    struct stat st;
    ASSERT_EQ(::lstat(FsPath(dest + "home.html").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ListFolder(dest + "real/", "*", ListKind::Files).size(), 50u);
    EXPECT_EQ(ListFolder(dest + "new/deep/", "*", ListKind::Files).size(), 50u);
    EXPECT_FALSE(FileExists(dest + ".page.html.twpart"));
}

// After an upload the host's reply to SIZE decides whether the copy is whole; only the final line
// of that reply counts, and a number that cannot be a size is no size at all.
TEST(PublishFtpReply, SpeedSizeReplyIsReadFromTheFinalLineOnly)
{
    const struct
    {
        const char* line;
        bool final;
        bool parsed;
        long long size;
    } cases[] = {
        {"213 3000", true, true, 3000},
        {"213 3000\r\n", true, true, 3000},
        {"213 0", true, true, 0},
        {"213 File status: 12345", true, true, 12345},
        {"213 123456789012345678", true, true, 123456789012345678LL},
        {"213 1234567890123456789", true, false, 0},
        {"213 99999999999999999999999", true, false, 0},
        {"213-3000", false, false, 0},
        {"213 ", true, false, 0},
        {"213", true, false, 0},
        {"213 size unknown", true, false, 0},
        {"550 .x.twpart: No such file", true, false, 0},
        {"500 Command \"SIZE\" not understood.", true, false, 0},
        {"2133000", false, false, 0},
        {" 213 3000", false, false, 0},
        {"21", false, false, 0},
        {"", false, false, 0},
        {"ab3 12", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsFinalFtpReplyLine(c.line), c.final);
        long long size = -7;
        EXPECT_EQ(ParseFtpSizeReply(c.line, size), c.parsed);
        EXPECT_EQ(size, c.parsed ? c.size : -7) << "left alone unless read";
    }
}

// The reply that ends an upload may say how many bytes the host took; only a whole number that
// stands before the word "bytes", in a final positive reply, is such a count, and a reply that
// names two different ones says nothing certain.
TEST(PublishFtpReply, TransferCountIsReadOnlyWhereTheReplyStatesIt)
{
    const struct
    {
        const char* line;
        bool parsed;
        long long bytes;
    } cases[] = {
        {"226 Transfer complete: 1234 bytes received.", true, 1234},
        {"226 Transfer complete: 1234 bytes received.\r\n", true, 1234},
        {"226 Closing data connection. Transferred 1,234,567 bytes", true, 1234567},
        {"250 0 bytes", true, 0},
        {"226 1 bytes (1 bytes)", true, 1},
        {"226 12 bytes then 13 bytes", false, 0},
        {"226 Transfer complete.", false, 0},
        {"226 0.000 seconds (measured here), 9.80 Kbytes per second", false, 0},
        {"226 took 2.5 bytes", false, 0},
        {"226 took ,5 bytes", false, 0},
        {"226 12bytes", false, 0},
        {"226 12 bytesize", false, 0},
        {"226-1234 bytes", false, 0},
        {"451 1234 bytes lost", false, 0},
        {"226 1234567890123456789 bytes", false, 0},
        {"226 123456789012345678 bytes", true, 123456789012345678LL},
        {"226", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        long long bytes = -7;
        EXPECT_EQ(ParseFtpTransferBytes(c.line, bytes), c.parsed);
        EXPECT_EQ(bytes, c.parsed ? c.bytes : -7) << "left alone unless read";
    }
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
