// A web built in a desktop folder of one name and published into a real Apache 2.4 host wherever
// its owner puts it: at the document root, in a folder of another name, below an Alias in a folder
// whose name has a blank and a letter outside ASCII. Its script pages and menus answer there, they
// run in its own folder even with an earlier publish under the desktop name beside it, and the
// folders it keeps from visitors (hidden ones, one with a password of its own) stay shut.

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/HostRules.h"
#include "platform/publish/Publisher.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/runtime/QuibWizardPages.h"
#include "tests/support/ApacheHost.h"

namespace {

struct HostLayout
{
    const char* name;
    const char* folder;   // where the web goes, below the test's folder ("" for the document root)
    const char* address;  // the web's address on the host, ending in "/"
    const char* alias;    // the Alias that maps `address` to `folder`, or none
    const char* quibRoot; // QUIB_ROOT, below the test's folder
    const char* direct;   // the old address of a page through quib-cgi, with the web's folder name
};

const HostLayout kLayouts[] = {
    {"DocumentRoot", "htdocs", "/", nullptr, "htdocs", nullptr},
    {"FolderOfAnotherName", "htdocs/shop", "/shop/", nullptr, "htdocs", "/cgi-bin/isapiquib/shop/"},
    {"AliasWithBlankAndAccent", "webs/Caf\xc3\xa9 Ostwind", "/Caf%C3%A9%20Ostwind/", "/Caf\xc3\xa9 Ostwind", "webs",
     nullptr},
};

std::string LayoutName(const testing::TestParamInfo<HostLayout>& info)
{
    return info.param.name;
}

const std::vector<QuibFieldSpec> kProductFields = {
    {"ID", 'C', 6, 0}, {"TITLE", 'C', 30, 0}, {"QTY", 'N', 5, 0}, {"PHOTO", 'C', 20, 0}, {"NOTE", 'C', 30, 0}};

class QuibHostLayout : public TwTest, public testing::WithParamInterface<HostLayout>
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        if (access("/usr/sbin/apache2", X_OK) != 0)
            GTEST_FAIL() << "apache2 is not installed (scripts/deps/runtime.txt)";
        const HostLayout& layout = GetParam();
        base = TempDir().str();
        docroot = base + "htdocs";
        web = base + layout.folder + "/";
        const std::string bin = BinaryDir().str() + std::string("bin/");
        // The desktop's web, in the folder New Web made of the name "Café Ostwind".
        const std::string local = base + "desk/Caf_Ostwind/";
        std::string out;
        ASSERT_EQ(RunCommand("mkdir -p '" + base + "desk' '" + docroot + "' '" + web + "' && TRADEWYN_HOME='" +
                                 std::string(SourceDir().str()) + "install/' '" + bin + "regen-web' --new '" + local +
                                 "' --style ember --pages 4 2>&1",
                             &out),
                  0)
            << out;
        mkdir((local + "db").c_str(), 0755);
        MakeQuibTable(local, "products", kProductFields,
                      {{"1", "Blue shirt", "3", "b.gif", "cotton"}, {"2", "Red shirt", "12", "a.gif", "silk"}});
        AddWizardPages(local);

        // An earlier publish under the desktop's name lies in the document root, with tables of
        // its own: nothing of the new web may run there.
        ASSERT_EQ(RunCommand("cp -a '" + local + "' '" + docroot + "/Caf_Ostwind'"), 0);
        decoy = docroot + "/Caf_Ostwind/";
        MakeQuibTable(decoy, "products", kProductFields, {{"9", "Old shirt", "1", "a.gif", "wool"}});
        CString error;
        ASSERT_TRUE(WriteHostRules(CString(decoy.c_str()), error)) << error.str();

        // Published as the program publishes to a folder: the rules file goes with it.
        CPublishProperties props;
        props.protocol = PublishProtocol::LocalFolder;
        props.remoteFolder = PathFromFs(web);
        const CPublishResult published = CPublisher(PathFromFs(local), props).Run();
        ASSERT_EQ(published.outcome, CPublishResult::Done) << published.error.str();

        // A folder the owner guards with a password of its own, and a version store's folder.
        ASSERT_TRUE(CreateFolder(PathFromFs(web + "intern")) && CreateFolder(PathFromFs(web + ".git")));
        ASSERT_TRUE(WriteWholeFile(PathFromFs(web + "intern/preise.html"), "<html><body>Preise intern</body></html>"));
        ASSERT_TRUE(
            WriteWholeFile(PathFromFs(web + "intern/.htaccess"), "AuthType Basic\nAuthName intern\nAuthUserFile " +
                                                                     base + "nobody.passwd\nRequire valid-user\n"));
        ASSERT_TRUE(WriteWholeFile(PathFromFs(web + ".git/config"), "[remote]\n\turl = https://token@example.com/x\n"));

        port = FindFreePort();
        ASSERT_TRUE(OpenToApacheUser(base.substr(0, base.size() - 1)));
        std::string conf = ApacheConfig(base, docroot, bin, port, 5);
        const std::string rootLine = "SetEnv QUIB_ROOT " + docroot + "\n";
        ASSERT_NE(conf.find(rootLine), std::string::npos);
        conf.replace(conf.find(rootLine), rootLine.size(), "SetEnv QUIB_ROOT " + base + layout.quibRoot + "\n");
        for (const char* m : {"auth_basic", "authn_core", "authn_file", "authz_user"})
            conf += std::string("LoadModule ") + m + "_module modules/mod_" + m + ".so\n";
        if (layout.alias) {
            conf += std::string("Alias \"") + layout.alias + "\" \"" + web.substr(0, web.size() - 1) + "\"\n";
            conf += ApacheWebsFolder(base + "webs");
        }
        WriteTempFile("apache.conf", conf);
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForApache(port)) << ReadLog("apache.log") << ReadLog("apache-error.log");
    }
    void TearDown() override
    {
        StopGroup(apache);
        TwTest::TearDown();
    }
    std::string ReadLog(const char* name)
    {
        std::string text;
        ReadWholeFile(CString((base + name).c_str()), text);
        return text;
    }
    // Through curl, which waits long enough on a busy machine; the status is its last line.
    RawResponse Curl(const std::string& target, const std::string* body = nullptr)
    {
        std::string out, data;
        if (body) {
            const CString file = WriteTempFile("post.txt", *body);
            data = " -H 'Content-Type: application/x-www-form-urlencoded' --data-binary @'" + std::string(file.str()) +
                   "'";
        }
        RunCommand("curl -s --path-as-is --max-time 120 -w '\\n%{http_code}'" + data +
                       " 'http://127.0.0.1:" + std::to_string(port) + target + "'",
                   &out);
        RawResponse r;
        const size_t nl = out.rfind('\n');
        r.status = nl == std::string::npos ? 0 : std::atoi(out.c_str() + nl + 1);
        r.body = nl == std::string::npos ? out : out.substr(0, nl);
        return r;
    }

    std::string base, docroot, web, decoy;
    int port = 0;
    pid_t apache = -1;
};

TEST_P(QuibHostLayout, QuibPublishedWebRunsWhereverItIsPut)
{
    const std::string address = GetParam().address;
    // The home page, and every local link of its menus and body.
    const RawResponse home = Curl(address);
    ASSERT_EQ(home.status, 200) << ReadLog("apache-error.log");
    std::regex href("href\\s*=\\s*\"([^\"#]+)\"", std::regex::icase);
    int links = 0;
    for (auto it = std::sregex_iterator(home.body.begin(), home.body.end(), href); it != std::sregex_iterator(); ++it) {
        const std::string link = (*it)[1];
        if (link.rfind("http", 0) == 0 || link.rfind("mailto:", 0) == 0) continue;
        EXPECT_EQ(link.find("Caf_Ostwind"), std::string::npos) << link;
        const std::string target = link[0] == '/' ? link : address + link;
        EXPECT_EQ(Curl(target).status, 200) << target << "\n" << ReadLog("apache-error.log");
        ++links;
    }
    EXPECT_GE(links, 1) << home.body;

    // The search runs in this web, over its own table.
    const std::string query = QuibForm({{"func", "Search"}, {"TITLE", "shirt"}});
    RawResponse r = Curl(address + "search.html?" + query);
    EXPECT_EQ(r.status, 200) << ReadLog("apache-error.log");
    EXPECT_NE(r.body.find("Blue shirt"), std::string::npos) << r.body.substr(0, 2000);
    EXPECT_EQ(r.body.find("Old shirt"), std::string::npos);

    // The form stores into this web's table and leaves the earlier publish's alone.
    const std::string form = QuibForm({{"func", "Submit"}, {"NAME__NICK", "\\"}, {"STORY____M", "hallo"}});
    r = Curl(address + "both.html", &form);
    EXPECT_EQ(r.status, 200) << ReadLog("apache-error.log");
    EXPECT_EQ(DbfreadRows(web + "db/GUESTS.dbf", {"NAME__NICK", "STORY____M"}), "\\|hallo\n") << r.body;
    EXPECT_EQ(DbfreadRows(decoy + "db/GUESTS.dbf", {"NAME__NICK", "STORY____M"}), "");
}

TEST_P(QuibHostLayout, QuibGuardedAndHiddenFoldersStayShut)
{
    const HostLayout& layout = GetParam();
    const std::string address = layout.address;
    struct Case
    {
        std::string target;
        int status;
    };
    std::vector<Case> cases = {
        {address + "intern/preise.html", 401},
        {address + ".git/config", 403},
        {address + ".git/", 403},
        {address + ".htaccess", 403},
    };
    // quib-cgi, asked for the guarded folder directly, leaves it to the host's guard. The web's
    // own page at the same kind of address answers, so the refusals are quib-cgi's own about the
    // folder, not the host's nor a refusal of the whole web.
    if (layout.direct) {
        cases.push_back({std::string(layout.direct) + "home.html", 200});
        cases.push_back({std::string(layout.direct) + "intern/preise.html", 403});
        cases.push_back({std::string(layout.direct) + "INTERN/PREISE.HTML", 403});
        cases.push_back({std::string(layout.direct) + ".git/config", 403});
    }
    for (const Case& c : cases) {
        const RawResponse r = Curl(c.target);
        EXPECT_EQ(r.status, c.status) << c.target << "\n" << ReadLog("apache-error.log");
        EXPECT_EQ(r.body.find("Preise intern"), std::string::npos) << c.target;
        EXPECT_EQ(r.body.find("token@"), std::string::npos) << c.target;
    }
}

INSTANTIATE_TEST_SUITE_P(QuibLayouts, QuibHostLayout, testing::ValuesIn(kLayouts), LayoutName);

} // namespace
