// The window-free parts of publishing: properties and the password store, which
// files go, the manifest, and the local-folder target.

#include <sys/stat.h>

#include <algorithm>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishManifest.h"
#include "platform/publish/PublishProperties.h"
#include "platform/publish/Publisher.h"
#include "platform/crypto/Sha256.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<CString> Keys(const std::map<std::string, std::string>& files)
{
    std::vector<CString> keys;
    for (const auto& [k, v] : files)
        keys.push_back(CString(k));
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<CString> Sorted(std::vector<CString> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

int ModeOf(const CString& path)
{
    struct stat st;
    return ::stat(FsPath(path).c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

class PublishEngine : public TwTest
{
protected:
    CString Web() const { return TempDir() + "MyWeb/"; }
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
    WriteTestWeb(Web());
    const CString dest = TempDir() + "dest/";
    CreateFolder(dest);
    CPublishProperties p;
    p.protocol = PublishProtocol::LocalFolder;
    p.remoteFolder = dest;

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
    WriteTestWeb(Web());
    const CString dest = TempDir() + "dest/";
    CreateFolder(dest);
    CPublishProperties p;
    p.protocol = PublishProtocol::LocalFolder;
    p.remoteFolder = dest;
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
