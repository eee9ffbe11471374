#pragma once
// A web with the shipped logon and admin packages for the package tests, the visitor's browser
// (headless Chromium driven through the DevTools protocol by tests/support/chromium.py), an SMTP
// sink and the host processes the tests start.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/core/File.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/logon/AdminPassword.h"
#include "runtime/QuibTables.h"
#include "tests/support/ChildProcess.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/runtime/QuibTestWeb.h"

inline std::vector<std::string> SitePackagesFiles(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') names.push_back(folder + "/" + e->d_name);
        closedir(dir);
    }
    return names;
}

inline std::string SitePackagesRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages a browser saw, by the labels of the steps.
struct BrowserPage
{
    std::string url;
    std::string html;
};

// Runs steps (JSON lines, see tests/support/chromium.py) in one headless Chromium tab.
inline std::map<std::string, BrowserPage> RunBrowser(const std::string& folder, const std::vector<std::string>& steps,
                                                     std::string* raw = nullptr)
{
    std::string text;
    for (const std::string& s : steps)
        text += s + "\n";
    const std::string file = folder + "steps.txt";
    std::ofstream(file, std::ios::binary) << text;
    std::string out;
    RunCommand("timeout 300 /usr/bin/python3 '" + std::string(SourceDir().str()) +
                   "tests/support/chromium.py' lines '" + file + "' 2>&1",
               &out);
    if (raw) *raw = out;
    std::map<std::string, BrowserPage> pages;
    size_t at = 0;
    while ((at = out.find("=== ", at)) != std::string::npos) {
        size_t eol = out.find('\n', at);
        if (eol == std::string::npos) break;
        std::string head = out.substr(at + 4, eol - at - 4);
        size_t end = out.find("\n=== end", eol);
        if (end == std::string::npos) break;
        size_t blank = head.find(' ');
        BrowserPage page;
        page.url = blank == std::string::npos ? std::string() : head.substr(blank + 1);
        page.html = out.substr(eol + 1, end - eol - 1);
        pages[head.substr(0, blank)] = page;
        at = end + 8;
    }
    return pages;
}

inline std::string Step(const std::string& kind, const std::string& a)
{
    std::string q;
    for (char c : a) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return "{\"" + kind + "\": \"" + q + "\"}";
}

inline std::string Step(const std::string& kind, const std::string& a, const std::string& b)
{
    auto quote = [](const std::string& s) {
        std::string q = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') q += '\\';
            q += c;
        }
        return q + "\"";
    };
    return "{\"" + kind + "\": [" + quote(a) + ", " + quote(b) + "]}";
}

// A new web as the program builds it (regen-web, `style`, `pages` pages) at `web`, a folder of
// `docroot`.
inline void MakeNewWeb(const std::string& docroot, const std::string& web, const char* style, int pages)
{
    std::string out;
    ASSERT_EQ(RunCommand("mkdir -p '" + docroot + "' && TRADEWYN_HOME='" + std::string(SourceDir().str()) +
                             "install/' '" + BinaryDir().str() + "bin/regen-web' --new '" + web + "' --style " + style +
                             " --pages " + std::to_string(pages) + " 2>&1",
                         &out),
              0)
        << out;
}

// Whether a host takes connections on the port within ten seconds.
inline bool WaitForHostPort(int port)
{
    for (int i = 0; i < 200; ++i) {
        const int fd = ConnectLoopback(port, 1);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Copies the shipped packages' files into `web` (ending in "/") as adding the pages does.
inline void InstallLogonPackages(const std::string& web)
{
    const std::string source = std::string(SourceDir().str()) + "install/source/";
    std::string out;
    ASSERT_EQ(RunCommand("mkdir -p '" + web + "db' && cp '" + source + "logon_20/secure.html' '" + source +
                             "logon_20/secure.quib' '" + source + "logon_20/secure_EMAIL.txt' '" + source +
                             "admin_20/admin.html' '" + source + "admin_20/sec_users.html' '" + source +
                             "admin_20/sec_users.quib' '" + web + "' && cp '" + source + "logon_20/db/'*.dbf '" + web +
                             "db/' && for f in defaults/config.ini defaults/err.html defaults/default.quib; do "
                             "[ -f '" +
                             web + "'$(basename $f) ] || cp '" + source + "'$f '" + web + "'; done 2>&1",
                         &out),
              0)
        << out;
}

// The logon page's registration of the visitor "dana" (Dana, first password), as a POST body.
inline std::string DanaRegistration()
{
    return QuibForm({{"func", "register"},
                     {"USERID", "dana"},
                     {"NAME", "Dana"},
                     {"EMAIL", "d@example.com"},
                     {"PASSWORD", "first password"},
                     {"PASSWORD2", "first password"}});
}

// The switches of the logon page, and the SMTP sink's port in the web's settings.
inline void WriteSecuritySettings(const std::string& web, const char* security, const char* newUserStatus,
                                  const char* newUserCode, const std::string& from = "shop@example.com")
{
    std::ofstream(web + "security.ini", std::ios::binary)
        << "[security.ini]\r\nSECURITY=" << security << "\r\nNCSA_SECURITY_ONLY=Off\r\nNEWUSER_CODE=" << newUserCode
        << "\r\nNEWUSER_FROM_EMAIL=" << from << "\r\nNEWUSER_STATUS=" << newUserStatus << "\r\nUSER_DB_DIR=db\r\n";
}

inline void SetMailPort(const std::string& web, int smtpPort)
{
    std::ofstream(web + "config.ini", std::ios::binary)
        << "[config.ini]\r\nDB_DIR=db\r\nSMTP_SERVER=127.0.0.1\r\nSMTP_PORT=" << smtpPort << "\r\n";
}

// A user's password, stored as the admin page would store it; the admin's as the program's Logon
// page stores it.
inline void SetUserPassword(const std::string& web, const std::string& user, const std::string& password)
{
    if (user == "admin") {
        CString why;
        ASSERT_TRUE(SetWebAdminPassword(CString(web.c_str()), CString(password.c_str()), why)) << why.str();
        return;
    }
    std::string hash = PasswordHash(password);
    long count = 0;
    std::string error;
    auto bind = [&](const std::string& name) { return name == "H" ? hash : user; };
    ASSERT_EQ(QuibUpdate({web, "db", "users"}, "PASSWORD", ":H", "USERID = :U", bind, QuibTableLimits(), count, error),
              0)
        << error;
    ASSERT_EQ(count, 1);
}

// A protected page for any logged-on user and one for the group "vip"; neither has a script page.
inline void WriteProtectedPages(const std::string& web)
{
    std::ofstream(web + "members.html", std::ios::binary)
        << "<html>\n<head>\n<title>Members</title>\n<meta name=\"QUIB_SECURITY\" content=\"On\">\n"
           "<meta name=\"QUIB_USER\" content=\"\">\n<meta name=\"QUIB_GROUP\" content=\"\">\n</head>\n"
           "<body><p id=\"members\">Members only</p></body>\n</html>\n";
    std::ofstream(web + "vip.html", std::ios::binary)
        << "<html>\n<head>\n<title>VIP</title>\n<meta name=\"QUIB_SECURITY\" content=\"On\">\n"
           "<meta name=\"QUIB_USER\" content=\"\">\n<meta name=\"QUIB_GROUP\" content=\"vip\">\n</head>\n"
           "<body><p id=\"vip\">VIP only</p></body>\n</html>\n";
    if (access((web + "home.html").c_str(), F_OK) != 0)
        std::ofstream(web + "home.html", std::ios::binary)
            << "<html><head><title>Home</title></head><body>home</body></html>\n";
}

// The SMTP sink: each message a file of `folder`/new.
inline pid_t StartSmtpSink(int port, const std::string& folder, const std::string& log)
{
    pid_t pid = Spawn({"/usr/bin/python3", "-m", "aiosmtpd", "-n", "-l", "127.0.0.1:" + std::to_string(port), "-c",
                       "aiosmtpd.handlers.Mailbox", folder},
                      log);
    for (int i = 0; i < 100; ++i) {
        if (RunCommand("python3 -c \"import socket; socket.create_connection(('127.0.0.1', " + std::to_string(port) +
                       "), 1).close()\" 2>/dev/null") == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pid;
}

// The registration code of the last message in the sink.
inline std::string MailedCode(const std::string& folder, std::string* message = nullptr)
{
    for (int i = 0; i < 100; ++i) {
        auto files = SitePackagesFiles(folder + "/new");
        if (!files.empty()) {
            std::string text = SitePackagesRead(files.back());
            if (message) *message = text;
            const std::string key = "Your registration code is: ";
            size_t at = text.find(key);
            if (at == std::string::npos) return std::string();
            size_t end = text.find_first_of("\r\n", at);
            return text.substr(at + key.size(), end - at - key.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::string();
}

// How new users become active.
enum class Registration { Active, Waiting, Code };

inline const char* RegistrationName(Registration r)
{
    return r == Registration::Active    ? "active at once"
           : r == Registration::Waiting ? "waiting for the admin"
                                        : "mailed code";
}

// The logon page's three ways of making a new user active, each with the settings that choose it
// (NEWUSER_STATUS and NEWUSER_CODE of security.ini) and the user who registers.
struct RegistrationCase
{
    Registration mode;
    const char* status;
    const char* code;
    const char* user;
};

inline const RegistrationCase kRegistrationCases[] = {
    {Registration::Active, "On", "Off", "ann.lee"},
    {Registration::Waiting, "Off", "Off", "bob_w"},
    {Registration::Code, "On", "On", "cy-code"},
};

inline void PrintTo(const RegistrationCase& c, std::ostream* out)
{
    *out << RegistrationName(c.mode);
}

// A test name for each case: each runs as a test of its own, so the three browser visits run
// side by side and none comes near the per-test time limit on a busy machine.
inline std::string RegistrationCaseName(const testing::TestParamInfo<RegistrationCase>& info)
{
    return info.param.mode == Registration::Active    ? "ActiveAtOnce"
           : info.param.mode == Registration::Waiting ? "WaitingForTheAdmin"
                                                      : "MailedCode";
}

// A visitor registers, becomes active (by the switches, the admin's approval or the mailed code),
// logs on, sees a protected page, is refused a page of another group, logs off and is refused the
// page again; all in the browser at `base` (".../shop/" as the visitor reaches the web).
inline void VisitorRegistersAndLogsOn(const std::string& base, const std::string& web, const std::string& mailDir,
                                      const std::string& folder, Registration mode, const std::string& user)
{
    SCOPED_TRACE(RegistrationName(mode));
    const std::string password = "pw \"<b>1</b>";
    std::vector<std::string> steps = {
        Step("go", base + "secure.html"),
        Step("fill", "#registerform input[name=USERID]", user),
        Step("fill", "#registerform input[name=NAME]", "Ann <i>Lee</i>"),
        Step("fill", "#registerform input[name=EMAIL]", user + "@example.com"),
        Step("fill", "#registerform input[name=PASSWORD]", password),
        Step("fill", "#registerform input[name=PASSWORD2]", password),
        Step("click", "#register"),
        Step("dom", "registered"),
    };
    std::string raw;
    auto pages = RunBrowser(folder, steps, &raw);
    const std::string& registered = pages["registered"].html;
    const char* expected = mode == Registration::Active    ? "Your registration is active"
                           : mode == Registration::Waiting ? "will approve your registration"
                                                           : "We have mailed a code";
    ASSERT_NE(registered.find(expected), std::string::npos) << raw;
    std::string rows = DbfreadRows(web + "db/users.dbf");
    ASSERT_NE(rows.find(user + "|"), std::string::npos) << rows;
    // Only the salted slow hash is stored.
    EXPECT_EQ(rows.find(password), std::string::npos) << rows;
    EXPECT_NE(rows.find(user + "|pbkdf2-sha256$600000$"), std::string::npos) << rows;

    std::vector<std::string> logon = {
        Step("go", base + "secure.html?ref=members.html"),
        Step("fill", "#logonform input[name=USERID]", user),
        Step("fill", "#logonform input[name=PASSWORD]", password),
        Step("click", "#logon"),
        Step("dom", "logon"),
    };
    if (mode != Registration::Active) {
        // Not active yet: the password is right, but no session is given.
        pages = RunBrowser(folder, logon, &raw);
        EXPECT_NE(pages["logon"].html.find("Your registration is not yet active"), std::string::npos) << raw;
        if (mode == Registration::Code) {
            std::string message;
            std::string code = MailedCode(mailDir, &message);
            ASSERT_EQ(code.size(), 10u) << message;
            EXPECT_NE(message.find("From: shop@example.com"), std::string::npos) << message;
            EXPECT_NE(message.find("To: " + user + "@example.com"), std::string::npos) << message;
            pages = RunBrowser(folder,
                               {Step("go", base + "secure.html"), Step("fill", "#codeform input[name=USERID]", user),
                                Step("fill", "#codeform input[name=CODE]", "0000000000"), Step("click", "#validate"),
                                Step("dom", "wrong"), Step("fill", "#codeform input[name=USERID]", user),
                                Step("fill", "#codeform input[name=CODE]", code), Step("click", "#validate"),
                                Step("dom", "right")},
                               &raw);
            EXPECT_NE(pages["wrong"].html.find("the code is not right"), std::string::npos) << raw;
            EXPECT_NE(pages["right"].html.find("Your code is right"), std::string::npos) << raw;
        } else {
            // The admin logs on, approves the user on the users page and logs off.
            pages = RunBrowser(folder,
                               {Step("go", base + "sec_users.html"), Step("dom", "refused"),
                                Step("fill", "#logonform input[name=USERID]", "admin"),
                                Step("fill", "#logonform input[name=PASSWORD]", "admin password 1"),
                                Step("click", "#logon"), Step("go", base + "sec_users.html"), Step("dom", "users"),
                                Step("click", "#user-" + user + " .approve"), Step("dom", "approved"),
                                Step("go", base + "secure.html"), Step("click", "#logoff"), Step("dom", "off")},
                               &raw);
            EXPECT_NE(pages["refused"].url.find("secure.html?ref=sec_users.html"), std::string::npos) << raw;
            EXPECT_NE(pages["users"].html.find("id=\"user-" + user + "\""), std::string::npos) << raw;
            // The name is shown as text.
            EXPECT_NE(pages["users"].html.find("Ann &lt;i&gt;Lee&lt;/i&gt;"), std::string::npos) << raw;
            EXPECT_NE(pages["approved"].html.find(user + " is active now"), std::string::npos) << raw;
            EXPECT_NE(pages["off"].html.find("You are logged off"), std::string::npos) << raw;
        }
    }
    logon.insert(logon.end(), {Step("go", base + "members.html"), Step("dom", "members"), Step("go", base + "vip.html"),
                               Step("dom", "vip"), Step("go", base + "secure.html"), Step("click", "#logoff"),
                               Step("dom", "off"), Step("go", base + "members.html"), Step("dom", "after")});
    pages = RunBrowser(folder, logon, &raw);
    EXPECT_NE(pages["logon"].html.find("Welcome, Ann &lt;i&gt;Lee&lt;/i&gt;."), std::string::npos) << raw;
    EXPECT_NE(pages["members"].html.find("Members only"), std::string::npos) << raw;
    EXPECT_EQ(pages["vip"].html.find("VIP only"), std::string::npos) << raw;
    EXPECT_NE(pages["vip"].url.find("secure.html?ref=vip.html"), std::string::npos) << raw;
    EXPECT_NE(pages["off"].html.find("You are logged off"), std::string::npos) << raw;
    EXPECT_EQ(pages["after"].html.find("Members only"), std::string::npos) << raw;
    EXPECT_NE(pages["after"].url.find("secure.html?ref=members.html"), std::string::npos) << raw;
    rows = DbfreadRows(web + "db/users.dbf");
    EXPECT_NE(rows.find("|" + user + "@example.com|users|active|"), std::string::npos) << rows;
}

// A web as the program builds it (regen-web, the style given) with the logon and admin packages
// added to its site index and every page built again with the style, as adding the pages and
// leaving Build Web do.
inline void MakeStyledLogonWeb(const std::string& web, const std::string& style)
{
    const std::string bin = BinaryDir().str() + std::string("bin/");
    const std::string install = std::string(SourceDir().str()) + "install/";
    std::string out;
    const std::string parent = web.substr(0, web.rfind('/', web.size() - 2));
    ASSERT_EQ(RunCommand("mkdir -p '" + parent + "' && TRADEWYN_HOME='" + install + "' '" + bin + "regen-web' --new '" +
                             web + "' --style " + style + " --pages 2 2>&1",
                         &out),
              0)
        << out;
    InstallLogonPackages(web);
    std::string entries;
    for (const char* package : {"logon_20/logon_20.web", "admin_20/admin_20.web"}) {
        std::string text = SitePackagesRead(install + "source/" + package);
        // The page entries (the copy block was carried out above); new pages are built.
        size_t copy = text.find("BEGIN_COPY");
        if (copy != std::string::npos) text.resize(copy);
        for (size_t at = 0; (at = text.find("\tPAGE_DELETE", at)) != std::string::npos; at += 30)
            text.insert(at, "\tPAGE_DIRTY: 1\n");
        entries += "\n" + text;
    }
    std::ofstream(web + "webindex.web", std::ios::binary | std::ios::app) << entries;
    ASSERT_EQ(RunCommand("TRADEWYN_HOME='" + install + "' '" + bin + "regen-web' '" + web + "' --force 2>&1", &out), 0)
        << out;
}

// Where the package tests leave their screenshots: TW_SCREENSHOT_DIR, else the build's
// Testing/site-packages folder.
inline std::string SitePackagesShotFolder()
{
    const char* dir = std::getenv("TW_SCREENSHOT_DIR");
    std::string folder = dir && *dir ? std::string(dir) : std::string(BinaryDir().str()) + "Testing/site-packages";
    RunCommand("mkdir -p '" + folder + "'");
    return folder;
}
