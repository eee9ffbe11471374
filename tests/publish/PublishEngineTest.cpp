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
#include "tests/publish/PublishEngineTest.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

// The permission bits alone, without the file type. A path that cannot be read gives -1, which
// equals no mode a test expects.
int ModeOf(const CString& path)
{
    struct stat st;
    return ::stat(FsPath(path).c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

// Saves one set of properties and loads it into a fresh object, then looks at the files themselves
// to see where each part went.
TEST_F(PublishEngine, PropertiesRoundTripAndPasswordStaysOutOfTheWeb)
{
    CreateFolder(Web());
    CPublishProperties p;
    p.protocol = PublishProtocol::Ftps;
    p.host = "ftp.example.net";
    p.port = 2121;
    p.user = "shop";
    // Blanks at both ends, quotes and an equals sign are what an INI reader trims or splits at, so
    // this value shows whether the password is stored in a way that keeps it whole.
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
    // The settings file lies inside the web and bears the folder's name.
    EXPECT_EQ(CPublishProperties::WebIniPath(Web()), ini);
    EXPECT_EQ(GetPrivateProfileCString("Publish", "Host", "", ini), "ftp.example.net");
    std::string iniText;
    ASSERT_TRUE(ReadWholeFile(ini, iniText));
    // Both the value and the key are looked for, so a password stored there in another form would
    // still be noticed by its key.
    EXPECT_EQ(iniText.find("se=cret"), std::string::npos);
    EXPECT_EQ(iniText.find("Password"), std::string::npos);

    // The password file is the user's alone.
    EXPECT_EQ(ModeOf(PublishPasswordFile()), 0600);
    // The folder is closed to others as well, not just the file in it.
    EXPECT_EQ(ModeOf(FolderOf(PublishPasswordFile())), 0700);
    std::string pwText;
    ASSERT_TRUE(ReadWholeFile(PublishPasswordFile(), pwText));
    EXPECT_EQ(pwText.find("se=cret"), std::string::npos) << "stored as hex, not as the INI reader would mangle it";
}

// Two webs share the store. Saving an empty password clears the entry of that web and must leave
// the other's in place.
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

// Loading from a web without settings is no error: it gives the protocol None, and Validate then
// says why publishing cannot start.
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
    // Builds FTP properties from the four fields the cases vary; the rest keep their defaults.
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
        // Part of the reason expected with a refusal, so that a case cannot pass because some
        // other field was refused.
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
    // Port 0 passes, while -1 and 70000, which is above the highest port 65535, do not. A local
    // folder needs no host, but it does need a folder.
    for (const auto& c : cases) {
        CString reason;
        EXPECT_EQ(c.props.Validate(reason), c.ok) << c.props.host.c_str() << " " << c.props.user.c_str();
        if (!c.ok) {
            EXPECT_NE(reason.Find(c.reasonPart), -1) << reason.c_str();
        }
    }
}

// The manifest is tied to a target by this text, so two targets that differ in protocol, host,
// port or folder must not read alike.
TEST(PublishProperties, TargetTextNamesProtocolHostPortAndFolder)
{
    CPublishProperties p;
    p.protocol = PublishProtocol::Sftp;
    p.host = "h";
    p.user = "u";
    p.password = "never shown";
    p.remoteFolder = "/www";
    // No port was set, so the protocol's own, 22, is written out. The folder gets a closing slash,
    // and the password does not appear.
    EXPECT_EQ(p.TargetText(), "sftp://u@h:22/www/");
    p.protocol = PublishProtocol::Ftp;
    p.port = 2121;
    EXPECT_EQ(p.TargetText(), "ftp://u@h:2121/www/");
    // A folder without a leading slash is relative to the logon folder and is written after "~/",
    // which keeps "www" and "/www" apart.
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
    // Hidden names that must go nevertheless, and an ordinary page beside a rules file to show
    // that its folder is still walked.
    for (const char* kept : {".well-known/security.txt", "intern/.htaccess", "intern/preise.html"}) {
        WriteTempFile(CString("MyWeb/") + kept, "published");
        expected.push_back(kept);
    }
    // The kept names were added at the end of the list, so both sides are sorted before they are
    // compared.
    EXPECT_EQ(Sorted(ListPublishFiles(Web())), Sorted(expected));
}

// Plants three links that a walk must not follow; the list has to be the same as without them.
TEST_F(PublishEngine, LinksLeadingOutOfTheWebAndLinkedFoldersAreNotPublished)
{
    WriteTestWeb(Web());
    const CString secret = WriteTempFile("secret.txt", "private");
    ASSERT_EQ(::symlink(FsPath(secret).c_str(), FsPath(Web() + "leak.txt").c_str()), 0);
    // TempDir also holds the web itself, so following this link would publish secret.txt and lead
    // back into the web again.
    ASSERT_EQ(::symlink(FsPath(TempDir()).c_str(), FsPath(Web() + "up").c_str()), 0);
    // Leads from images back to the web folder, a circle in which a walk that follows links would
    // not end.
    ASSERT_EQ(::symlink("..", FsPath(Web() + "images/loop").c_str()), 0);
    EXPECT_EQ(Sorted(ListPublishFiles(Web())), Keys(SiteFiles()));
}

TEST_F(PublishEngine, ManifestRoundTripAndTargetChange)
{
    CreateFolder(Web());
    const std::string sha = CSha256::OfBytes("x");
    {
        // A scope of its own, so that the checks below read what reached the disk and not this
        // object's memory.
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
    // A file counts as unchanged when path, size and hash all agree; each of these three lines
    // breaks one of them.
    EXPECT_FALSE(same.IsUnchanged("home.html", 11, sha));
    EXPECT_FALSE(same.IsUnchanged("home.html", 10, CSha256::OfBytes("y")));
    EXPECT_FALSE(same.IsUnchanged("err.html", 10, sha));

    // Another host has none of these files.
    CPublishManifest other;
    // The same web and the same manifest file; the different target text alone makes the entries
    // void.
    other.Load(Web(), "ftp://u@elsewhere:21/");
    EXPECT_TRUE(other.Entries().empty());

    // A damaged manifest sends everything again rather than trusting half of it.
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Web() + kPublishManifestName, text));
    // "z" is no hex digit. The first of two entries is hit, so this is not the cut last line that
    // a reader may leave out, and the whole manifest is dropped.
    text.replace(text.find(sha), 4, "zzzz");
    ASSERT_TRUE(WriteWholeFile(Web() + kPublishManifestName, text));
    CPublishManifest damaged;
    damaged.Load(Web(), "ftp://u@h:21/");
    EXPECT_TRUE(damaged.Entries().empty());
}

// Three runs on one web: the first sends everything, the second finds the manifest in agreement
// with the files and sends nothing, the third sends the one page that was rewritten.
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
    // Files passed over are counted, so an empty list of sent files is not mistaken for an empty
    // web.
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
    // The users table as the logon package installs it, which has no admin password yet.
    ASSERT_TRUE(ReadWholeFile(CString(SourceDir().str()) + "install/source/logon_20/db/users.dbf", users));
    CreateFolder(Web() + "db");
    ASSERT_TRUE(WriteWholeFile(Web() + "db/users.dbf", users));
    // The missing password is a note in the summary and does not fail the run, so the outcome is
    // still Done.
    CPublishResult lacking = CPublisher(Web(), p).Run();
    ASSERT_EQ(lacking.outcome, CPublishResult::Done) << lacking.error.c_str();
    EXPECT_NE(lacking.Summary().Find("The web has no admin password: nobody can log on as admin"), -1)
        << lacking.Summary().str();

    // The users table is one visitors write: the host's copy stays. The password reaches the host
    // in the owner's table beside it, each time it changes.
    CString why;
    // Twice, because the first password creates sec_admin.dbf on the host and the second has to
    // replace a copy that is already there.
    for (const char* password : {"owner secret", "another secret"}) {
        ASSERT_TRUE(SetWebAdminPassword(Web(), password, why)) << why.str();
        CPublishResult set = CPublisher(Web(), p).Run();
        ASSERT_EQ(set.outcome, CPublishResult::Done) << set.error.c_str();
        // This table alone is sent. A users.dbf in the list would mean that accounts made by
        // visitors on the host are overwritten.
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

// A refused destination must leave no trace: nothing sent, no manifest, and no file added to the
// web.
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
    // A folder inside the web is refused like the web itself; copies placed there would count as
    // files of the web at the next run.
    for (const auto& c : cases) {
        CPublishProperties p;
        p.protocol = PublishProtocol::LocalFolder;
        p.remoteFolder = c.dest;
        const CPublishResult r = CPublisher(Web(), p).Run();
        EXPECT_EQ(r.outcome, CPublishResult::Failed) << c.dest.c_str();
        EXPECT_TRUE(r.sentFiles.empty());
        EXPECT_NE(r.error.Find(c.reasonPart), -1) << r.error.c_str();
        // A manifest written here would tell the next run that files are on a target that never
        // received them.
        EXPECT_FALSE(FileExists(Web() + kPublishManifestName));
    }
    EXPECT_EQ(ReadTree(Web() + "images/").size(), 3u) << "nothing was copied into the web";
}

// One name that cannot be sent must not hold up the others, nor spoil the record of what was sent.
TEST_F(PublishEngine, NameWithALineBreakFailsAloneAndTheManifestStaysReadable)
{
    WriteTestWeb(Web());
    // The manifest holds one entry a line, so this name would split into two broken lines and cost
    // all the entries at the next load.
    ASSERT_TRUE(WriteWholeFile(Web() + "bad\nname.html", "x"));
    const CString dest = TempDir() + "dest/";
    CreateFolder(dest);
    CPublishProperties p;
    p.protocol = PublishProtocol::LocalFolder;
    p.remoteFolder = dest;
    const CPublishResult r = CPublisher(Web(), p).Run();
    // The run as a whole counts as failed although the other files arrived; failedFiles and
    // sentFiles tell the two groups apart.
    EXPECT_EQ(r.outcome, CPublishResult::Failed);
    EXPECT_EQ(r.failedFiles, std::vector<CString>{"bad\nname.html"});
    EXPECT_EQ(r.sentFiles.size(), SiteFiles().size());
    EXPECT_NE(r.error.Find("line break"), -1) << r.error.c_str();
    CPublishManifest m;
    // Loaded with the target text the run used, since another text would give an empty manifest.
    m.Load(Web(), p.TargetText());
    EXPECT_EQ(m.Entries().size(), SiteFiles().size());
}

TEST_F(PublishEngine, CancelBeforeTheThirdFileKeepsTheFirstTwoRecorded)
{
    const CString dest = TempDir() + "dest/";
    const CPublishProperties p = WebAndLocalTarget(dest);
    // Returning false stops the run. The index counts from 1 and is reported before the file goes,
    // so stopping at 3 leaves two files sent.
    const CPublishResult cancelled = CPublisher(Web(), p).Run(
        [](const CPublishProgress& s) { return !(s.stage == CPublishProgress::Sending && s.index == 3); });
    EXPECT_EQ(cancelled.outcome, CPublishResult::Cancelled);
    ASSERT_EQ(cancelled.sentFiles.size(), 2u);
    EXPECT_EQ(ReadTree(dest).size(), 2u);

    // No file goes twice: the cancelled run recorded its two files, so this one sends the total
    // less 2 and the destination ends complete.
    const CPublishResult rest = CPublisher(Web(), p).Run();
    EXPECT_EQ(rest.outcome, CPublishResult::Done);
    EXPECT_EQ(rest.sentFiles.size(), SiteFiles().size() - 2);
    EXPECT_EQ(ReadTree(dest), SiteFiles());
}

// Feeds hand-written journal bodies to Load. A line is "size hash path" for a file that was sent,
// "- path" for one that was forgotten and "P path" for a copy left behind; they take effect in
// order.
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
        // The paths whose copies are still lying on the target. In the third case the entry for
        // home.html clears its mark and err.html keeps its own.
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
    // The cut line "err.ht" has no line end and is dropped alone, while "zz" in a line that is
    // complete empties the manifest.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteWholeFile(Web() + kPublishManifestName, head + c.body));
        CPublishManifest m;
        m.Load(Web(), "ftp://u@h:21/");
        std::map<CString, long long> sizes;
        // Entries are reduced to path and size, which is enough to tell which of several lines
        // about a file won.
        for (const auto& [path, e] : m.Entries())
            sizes[path] = e.size;
        EXPECT_EQ(sizes, c.sizes) << c.name;
        EXPECT_EQ(m.PartsLeft(), c.parts) << c.name;
    }
}

// Follows the file through its two forms: lines added while a publish runs, then one compact list
// when it ends.
TEST_F(PublishEngine, ManifestJournalAppendsAndEndsCompact)
{
    CreateFolder(Web());
    const std::string a = CSha256::OfBytes("a");
    CPublishManifest m;
    m.Load(Web(), "ftp://u@h:21/");
    m.Record("old.html", 1, a);
    ASSERT_TRUE(m.Save());
    // Starts from a saved file, so the lines that follow have a head and earlier entries to be
    // added to.
    ASSERT_TRUE(m.BeginJournal());
    m.Record("home.html", 5, a);
    m.Forget("old.html");
    m.MarkPartLeft("err.html");
    // The checks on the file come after this call, which is what brings the three changes to the
    // disk.
    ASSERT_TRUE(m.FlushJournal());
    // Appended, not rewritten: the file still starts with what was saved before.
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Web() + kPublishManifestName, text));
    EXPECT_NE(text.find("1 " + a + " old.html\r\n"), std::string::npos);
    // One line for each change, in the order of the calls. The order matters, because a later line
    // about a file overrides an earlier one.
    const std::string appended = "5 " + a + " home.html\r\n- old.html\r\nP err.html\r\n";
    // The sizes are unsigned: with a shorter text the subtraction below would wrap to a huge
    // position and substr would throw.
    ASSERT_GT(text.size(), appended.size());
    EXPECT_EQ(text.substr(text.size() - appended.size()), appended);
    // A reader in between (a crash now) sees what the journal says.
    CPublishManifest reader;
    // A second object reads the file while the first still has its journal open. It sees one
    // entry, since the "-" line has taken old.html out.
    reader.Load(Web(), "ftp://u@h:21/");
    EXPECT_EQ(reader.Entries().size(), 1u);
    EXPECT_TRUE(reader.IsUnchanged("home.html", 5, a));
    EXPECT_EQ(reader.PartsLeft(), std::set<CString>{"err.html"});

    // Ending the journal rewrites the file from the final state, so both the entry for old.html
    // and the line that took it out are gone.
    ASSERT_TRUE(m.EndJournal());
    ASSERT_TRUE(ReadWholeFile(Web() + kPublishManifestName, text));
    EXPECT_EQ(text, "TRADEWYN PUBLISH MANIFEST 1\r\nTARGET=ftp://u@h:21/\r\n5 " + a + " home.html\r\nP err.html\r\n");
}

// Settings files name folders of this machine, which mean nothing on the host; HostCopyOf rewrites
// them and leaves the other text byte for byte, line ends and quotes included.
TEST(PublishHostCopy, FoldersBecomeRelativeToTheWeb)
{
    // The web may be known under more than one path, and a value below either of them is made
    // relative.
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
    // Paths are compared without regard to case, and the web folder itself becomes ".". DB_DIR and
    // USER_DB_DIR turn into "db" even when they point elsewhere, as with ".../ShopOld/db", while
    // "/usr/share/x" under another key is kept.
    for (const auto& c : cases)
        EXPECT_EQ(HostCopyOf(c.local, web), c.host) << c.local;
    EXPECT_TRUE(NeedsHostCopy("config.ini"));
    EXPECT_TRUE(NeedsHostCopy("Security.INI"));
    // Only the settings files at the top of the web are rewritten; one of the same name in a
    // folder goes as it is.
    EXPECT_FALSE(NeedsHostCopy("db/config.ini"));
    EXPECT_FALSE(NeedsHostCopy("home.html"));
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
        // Dots matter only when they are a whole part of the path: "..foo.html" and "a..b/c.html"
        // are plain names, "a/.." is not.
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
        // Each name appears as a sent file and as a copy left behind, because a publish may act on
        // either list.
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
    // Bad names are dropped one by one and the good entries around them stay, unlike a damaged
    // line, which empties the manifest.
    EXPECT_EQ(sizes, kept);
    EXPECT_EQ(m.PartsLeft(), parts);
}

// The local-folder target refuses the same names on its own, whoever hands them over.
TEST_F(PublishEngine, LocalFolderTargetRefusesNamesThatLeaveIt)
{
    const CString root = TempDir() + "out/";
    const CString dest = root + "site/";
    // The folder "a" has to exist, or "a/../../victim.htm" would fail on the file system for want
    // of it and prove nothing about the refusal.
    CreateFolder(dest + "a/");
    CreateFolder(Web());
    ASSERT_TRUE(WriteWholeFile(root + "victim.htm", "keep"));
    // Named as the unfinished copy of victim.htm would be, so that RemovePart has a file it could
    // delete.
    ASSERT_TRUE(WriteWholeFile(root + ".victim.htm.twpart", "keep"));
    ASSERT_TRUE(WriteWholeFile(Web() + "page.html", "new"));
    CLocalFolderTarget target(dest, Web());
    ASSERT_TRUE(target.Open({}).ok());
    // "a//../victim.htm" would end inside the destination, yet it is refused: names are judged by
    // their form, not by where they lead.
    for (const char* bad : {"../victim.htm", "a/../../victim.htm", "a//../victim.htm", "/victim.htm"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(target.Remove(bad).ok());
        EXPECT_FALSE(target.RemovePart(bad).ok());
        EXPECT_FALSE(target.Send(Web() + "page.html", bad, {}).ok());
        EXPECT_EQ(ReadBytes(root + "victim.htm"), "keep");
        EXPECT_TRUE(FileExists(root + ".victim.htm.twpart"));
    }
    // Comes before the sound name, since both lead to the same file and the check that it is
    // missing would fail afterwards.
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
    // Stands where "img/x0.gif" would lead, so the first Send, Remove and RemovePart below could
    // do harm if the link were followed.
    ASSERT_TRUE(WriteWholeFile(outside + "x0.gif", "keep"));
    ASSERT_TRUE(WriteWholeFile(Web() + "page.html", "new"));
    // ASSERT leaves only this lambda, not the test; a link that cannot be made is reported and the
    // test goes on.
    auto link = [&](const CString& target, const char* name) {
        ASSERT_EQ(::symlink(FsPath(target).c_str(), FsPath(dest + name).c_str()), 0) << name;
    };
    link(RemoveTrailingSlash(outside), "img");         // a folder that leads out
    link(outside + "victim.htm", ".page.html.twpart"); // a left copy's name that leads out
    link(outside + "victim.htm", "home.html");         // a published name that leads out
    link(dest + "real", "docs");                       // a folder that stays inside

    CLocalFolderTarget target(dest, Web());
    ASSERT_TRUE(target.Open({}).ok());
    // Round 0 is the first file of each folder and the other 49 come after the folder is known.
    // The four names are a link that leads out, a folder below it, a link that stays inside and
    // folders yet to be made.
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
    // The complete listing shows more than the two contents do: no copy, finished or not, and no
    // folder "sub" was made outside.
    EXPECT_EQ(ListFolder(outside, "*", ListKind::All), (std::vector<CString>{"victim.htm", "x0.gif"}));
    EXPECT_EQ(ReadBytes(dest + "page.html"), "new");
    // lstat looks at the link itself, whereas stat would follow it and report the file it points
    // to.
    struct stat st;
    ASSERT_EQ(::lstat(FsPath(dest + "home.html").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The 50 files sent under "docs" are found in "real", so a link that stays inside the
    // destination is followed.
    EXPECT_EQ(ListFolder(dest + "real/", "*", ListKind::Files).size(), 50u);
    EXPECT_EQ(ListFolder(dest + "new/deep/", "*", ListKind::Files).size(), 50u);
    EXPECT_FALSE(FileExists(dest + ".page.html.twpart"));
}
