// The request rules of the local web server, without a socket.

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "server/RequestPath.h"
#include "server/RequestRulesCheck.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the rules that decide what a request may reach, from single steps up to whole targets.
// Decoding and path normalising are tested alone, then through ClassifyRequestTarget, which gives
// its verdict from the text of the target. Other tables cover the Host header, content types,
// private file names, byte ranges and the size of the request head. The last test uses real files
// and links, where ResolveRequestTarget also hands back an open descriptor that the caller must
// close.
TEST(LocalServerRequestPath, PercentDecodingTakesOneLayerAndRefusesBrokenEscapes)
{
    // "%25" becomes "%" and the result is not decoded again, so "/%252e" ends as "/%2e" and not as
    // "/.". An encoded NUL is refused although its digits are valid.
    struct Case
    {
        const char* text;
        bool ok;
        const char* decoded;
    } cases[] = {
        {"/a%20b.htm", true, "/a b.htm"},
        {"/%2e%2E/x", true, "/../x"},
        {"/%252e", true, "/%2e"},
        {"/a%5cb", true, "/a\\b"},
        {"/caf%C3%A9", true, "/caf\xC3\xA9"},
        {"/a%", false, ""},
        {"/a%4", false, ""},
        {"/a%g0", false, ""},
        {"/a%00b", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string decoded;
        EXPECT_EQ(c.ok, PercentDecode(c.text, decoded));
        // The decoded text is compared only on success, so what a refused call leaves behind is
        // not part of the rule.
        if (c.ok) {
            EXPECT_EQ(c.decoded, decoded);
        }
    }
}

// Climbing is judged step by step: "/a/../../b" goes down one, up one and then above the top, so
// it fails although it ends in a name. "/a/.." stops exactly at the top and gives an empty list.
TEST(LocalServerRequestPath, NormalisingTreatsBackslashAsSeparatorAndStopsAtTheTop)
{
    struct Case
    {
        const char* path;
        bool ok;
        const char* joined;
    } cases[] = {
        {"/a/b/c.htm", true, "a|b|c.htm"},
        {"//a/./b//c.htm", true, "a|b|c.htm"},
        {"/a/b/../c.htm", true, "a|c.htm"},
        {"/a\\b\\..\\c.htm", true, "a|c.htm"},
        {"/a/..", true, ""},
        {"/..", false, ""},
        {"/a/../../b", false, ""},
        {"\\..\\b", false, ""},
        {"/...", true, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> parts;
        EXPECT_EQ(c.ok, NormalisePath(c.path, parts));
        if (!c.ok) continue;
        std::string joined;
        // The bar between components shows where each one ends, which a slash would hide if a
        // separator had stayed inside a part.
        for (const std::string& part : parts)
            joined += (joined.empty() ? "" : "|") + part;
        EXPECT_EQ(c.joined, joined);
    }
}

// The whole name has to match, in any case and with one final dot allowed, so a longer name that
// merely begins with "localhost" fails. The port may be absent, but if there is a colon the number
// must be the server's own: "localhost:" and "localhost:70110" are both refused.
TEST(LocalServerRequestPath, HostHeaderMustNameThisMachine)
{
    // Further names of the machine are passed in by the caller. They match regardless of case too,
    // as "WORKSTATION" shows.
    std::vector<std::string> names = {"workstation"};
    struct Case
    {
        const char* host;
        bool ok;
    } cases[] = {
        {"localhost", true},        {"localhost:7011", true},  {"LocalHost.:7011", true},
        {"127.0.0.1:7011", true},   {"[::1]:7011", true},      {"workstation:7011", true},
        {"WORKSTATION", true},      {"localhost:7012", false}, {"localhost:", false},
        {"localhost:70110", false}, {"evil.example", false},   {"localhost.evil.example", false},
        {"127.0.0.2", false},       {"[::1", false},           {"", false},
        {":7011", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(c.ok, IsLocalHostHeader(c.host, 7011, names));
    }
}

// Only the extension of the last component counts: in "dir.html/noext" the dot belongs to the
// folder, so the general binary type is given, as it is for an unknown extension.
TEST(LocalServerRequestPath, ContentTypesByExtensionInAnyCase)
{
    struct Case
    {
        const char* name;
        const char* type;
    } cases[] = {
        {"a/home.html", "text/html"},
        {"HOME.HTM", "text/html"},
        {"x.GIF", "image/gif"},
        {"p.jpg", "image/jpeg"},
        {"p.JPEG", "image/jpeg"},
        {"s.css", "text/css"},
        {"b.png", "image/png"},
        {"d.bin", "application/octet-stream"},
        {"dir.html/noext", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the characters; a plain EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(c.type, ContentTypeFor(c.name));
    }
}

TEST(LocalServerRequestPath, WorkingFilesAreKnownByNameInAnyCase)
{
    // Private names are known by their extension, by a leading dot, by a trailing "~" or by a
    // pattern such as "www1A2B.tmp". Text files are private only under certain names, since
    // "readme.txt" has to stay public.
    const char* privateNames[] = {"orders.dbf", "ORDERS.DBF", "orders.Fpt", "orders.cdx", "security.ini", "CONFIG.INI",
                                  "webindex.web", "shop.WEB", "home.dat", "WebPublish.LST", ".home.html.a1B2c3",
                                  ".htaccess", "logo.gif.twpart", "home.html~", "home.bak", "www1A2B.tmp",
                                  // The mail templates the scripts fill in with a buyer's details.
                                  "st_ordermail.txt", "ST_ORDERMAIL.TXT", "secure_EMAIL.txt", "CONTACTS_email.TXT",
                                  "ember.sty", "home.html.twold"};
    for (const char* name : privateNames)
        EXPECT_TRUE(IsPrivateFileName(name)) << name;
    // Near misses that must stay public: a private word as the base name ("dbf.html"), or a
    // private ending that is not the last one ("web.dat.html").
    const char* publicNames[] = {"home.html",   "HOME.HTM",    "style.css",     "logo.gif",
                                 "search.quib", "data.json",   "email.txt",     "st_ordermail.txt.html",
                                 "readme.txt",  "dbf.html",    "webindex.html", "ini.gif",
                                 "readme",      "web.dat.html"};
    for (const char* name : publicNames)
        EXPECT_FALSE(IsPrivateFileName(name)) << name;
}

// No file is created here, so the verdicts rest on the target's text alone.
TEST(LocalServerRequestPath, TargetsOfWorkingFilesAreRefusedBeforeTheFileSystem)
{
    // The names are judged after the query or fragment is cut off, escapes are decoded and dots
    // are resolved. That is why "orders%2edbf?x=1" is refused, while "orders.dbf/../home.html" is
    // served: the private name is no longer on the path. A broken escape is a bad request, not a
    // forbidden one.
    struct Case
    {
        const char* target;
        PathVerdict verdict;
    } cases[] = {
        {"/shop/db/orders.dbf", PathVerdict::Forbidden},
        {"/cgi-bin/isapiquib/shop/db/orders.dbf", PathVerdict::Forbidden},
        {"/cgi-bin/isapiquib/shop/db/orders%2edbf?x=1", PathVerdict::Forbidden},
        {"/shop\\security.ini", PathVerdict::Forbidden},
        {"/shop/webindex.web/", PathVerdict::Forbidden}, // the trailing "/" goes in normalising
        {"/shop/webindex.web/.", PathVerdict::Forbidden},
        {"/shop/images/orders.dbf/../home.html", PathVerdict::Serve},
        {"/shop/home.html", PathVerdict::Serve},
        {"/shop/home.html#webindex.web", PathVerdict::Serve},
        {"/shop/.git/config", PathVerdict::Forbidden},
        {"/shop/%2Esvn/entries.html", PathVerdict::Forbidden},
        {"/shop/%zz", PathVerdict::BadRequest},
        {"/../x.html", PathVerdict::Forbidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<std::string> components;
        EXPECT_EQ(c.verdict, ClassifyRequestTarget(c.target, components));
    }
}

// The length includes the blank line, and 0 means that it has not arrived yet. For "GET /
// HTTP/1.1" with "Host: a" that is 16 + 9 + 2 = 27, whatever follows. Bare line feeds are accepted
// as line ends as well.
TEST(LocalServerRequestPath, RequestHeadEndsAtTheFirstBlankLine)
{
    struct Case
    {
        // A std::string built with an explicit length keeps the NUL of the last case, where a char
        // pointer would end the text early.
        std::string received;
        size_t length;
    } cases[] = {
        {"", 0},
        {"GET / HTTP/1.1\r\nHost: a\r\n", 0},
        {"GET / HTTP/1.1\r\nHost: a\r\n\r", 0},
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", 27},
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /next", 27},
        {"GET / HTTP/1.1\nHost: a\n\n", 24},
        {"GET / HTTP/1.1\r\n\r\n", 18},
        {std::string("GET /\0 HTTP/1.1\r\n\r\n", 19), 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(c.length, RequestHeadLength(c.received));
    }
}

// A last of -1 means up to the end of the file. A first of -1 makes last a count from the end: -1
// and 10 of 100 bytes give 90 to 99.
TEST(LocalServerRequestPath, ByteRangesAreMetOrRefused)
{
    // Needs more than 32 bits, so an offset or size cut down to an int on the way would give a
    // wrong answer in the rows that use it.
    const unsigned long long huge = 1ull << 40;
    struct Case
    {
        long long first, last;
        unsigned long long size;
        bool ok;
        unsigned long long from, to;
    } cases[] = {
        {0, 9, 100, true, 0, 9},
        {90, -1, 100, true, 90, 99},
        {90, 500, 100, true, 90, 99}, // cut at the end
        {99, 99, 100, true, 99, 99},
        {100, -1, 100, false, 0, 0}, // starts at the end
        {100, 200, 100, false, 0, 0},
        {5, 4, 100, false, 0, 0},    // ends before it starts
        {-1, 10, 100, true, 90, 99}, // the last 10
        {-1, 500, 100, true, 0, 99}, // more than the file: all of it
        {-1, 0, 100, false, 0, 0},
        {0, -1, 0, false, 0, 0}, // an empty file has no bytes to send
        {-1, 5, 0, false, 0, 0},
        {static_cast<long long>(huge), -1, huge, false, 0, 0},
        {0, static_cast<long long>(huge), 1024 * 1024 + 1, true, 0, 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last << " of " << c.size);
        unsigned long long from = 7;
        unsigned long long to = 7;
        ASSERT_EQ(c.ok, ResolveByteRange(c.first, c.last, c.size, from, to));
        if (c.ok) {
            EXPECT_EQ(c.from, from);
            EXPECT_EQ(c.to, to);
            // The end offset is inclusive, so it has to lie below the size: the last byte of a
            // 100-byte file is 99.
            EXPECT_LT(to, c.size);
        }
    }
}

// The rule check that fuzzing harnesses call takes whatever bytes come, requests and not.
TEST(LocalServerRequestPath, RuleCheckTakesAnyBytes)
{
    std::vector<std::string> inputs = {
        "GET /cgi-bin/isapiquib/shop/home.html HTTP/1.1\r\nHost: localhost:7011\r\nRange: bytes=5-\r\n\r\n",
        "GET /%2e%2e/%2E%2E/x HTTP/1.1\r\nHost: [::1]:7011\r\nRange: bytes=-999999999999999999999\r\n\r\n",
        "GET shop HTTP/1.1\nHost:\nRange: bytes=9-3\n\n",
        "",
        "\n\n\n",
        std::string("GET /a\0b HTTP/1.1\r\n\r\n", 20),
    };
    // The bytes that matter to the rules, and the NUL that ends the text.
    static const char alphabet[] = "GET /.%2e\\:-=\r\nHost:Range:bytes0123456789[]";
    // The fixed seed makes the generator yield the same inputs on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 199, so empty input can turn up here too.
        std::string bytes(random() % 200, '\0');
        // sizeof counts the closing NUL of the alphabet, which is how NUL bytes get into the
        // inputs.
        for (char& c : bytes)
            c = alphabet[random() % sizeof alphabet];
        inputs.push_back(bytes);
    }
    for (const std::string& input : inputs)
        EXPECT_EQ(0, CheckRequestRules(reinterpret_cast<const uint8_t*>(input.data()), input.size()));
}

} // namespace

// The extension does not matter here: a .txt file, which may be public elsewhere, is refused once
// a folder named "db" in any case lies on its way, at any depth.
TEST(LocalServerRequestPath, TheDataFolderIsRefusedWhole)
{
    // The folder is looked for after decoding and normalising, so "%64b" and "images/../db" are
    // caught, while "db/../home.html" has left the folder again and is served. Whole components
    // are compared, so "dbase" is a different folder.
    struct Case
    {
        const char* target;
        PathVerdict verdict;
    } cases[] = {
        {"/shop/db/orders.txt", PathVerdict::Forbidden},
        {"/shop/db/orders.log", PathVerdict::Forbidden},
        {"/shop/DB/Orders.TXT", PathVerdict::Forbidden},
        {"/shop/Db/sub/page.html", PathVerdict::Forbidden},
        {"/cgi-bin/isapiquib/shop/db/orders.txt", PathVerdict::Forbidden},
        {"/shop/images/../db/orders.txt", PathVerdict::Forbidden},
        {"/shop\\db\\orders.txt", PathVerdict::Forbidden},
        {"/shop/%64b/orders.txt", PathVerdict::Forbidden},
        {"/db/orders.txt", PathVerdict::Forbidden},
        {"/shop/db/../home.html", PathVerdict::Serve},
        {"/shop/db.html", PathVerdict::Serve},
        {"/shop/dbase/page.html", PathVerdict::Serve},
        {"/shop/images/db", PathVerdict::Serve}, // a file of that name, not a folder on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<std::string> components;
        EXPECT_EQ(c.verdict, ClassifyRequestTarget(c.target, components));
    }
}

TEST(LocalServerRequestPath, OversizedHeadsEarnTheirStatus)
{
    const std::string line = "GET /shop/home.html HTTP/1.1\r\n";
    std::string manyLines;
    // Each line is only 8 bytes long, far from a header line's own limit, so it is the total size
    // of the head that earns the 431.
    while (manyLines.size() <= kMaxRequestHeadBytes)
        manyLines += "X-A: b\r\n";
    // The limits do not count the line end. "X: " plus the limit less 3 is exactly at the limit
    // and passes; one more byte gives 431. An overlong line is refused while it is still arriving,
    // so the server need not collect it until its end comes. Request lines give 414, headers 431.
    struct Case
    {
        const char* what;
        std::string received;
        int status;
    } cases[] = {
        {"a browser's request", line + "Host: localhost\r\nAccept: */*\r\n\r\n", 0},
        {"a request line still arriving", "GET /" + std::string(kMaxRequestLineBytes - 5, 'a'), 0},
        {"a request line that has passed its limit", "GET /" + std::string(kMaxRequestLineBytes, 'a'), 414},
        {"a long request line, ended", "GET /" + std::string(kMaxRequestLineBytes, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"a header line at its limit", line + "X: " + std::string(kMaxHeaderLineBytes - 3, 'x') + "\r\n\r\n", 0},
        {"a header line past its limit", line + "X: " + std::string(kMaxHeaderLineBytes - 2, 'x') + "\r\n\r\n", 431},
        {"a header line still arriving", line + "X: " + std::string(kMaxHeaderLineBytes, 'x'), 431},
        {"many header lines", line + manyLines, 431},
        {"many header lines, ended", line + manyLines + "\r\n", 431},
        {"a body after the head does not count", line + "\r\n" + std::string(200000, 'b'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OversizedRequestStatus(c.received), c.status);
    }
}

namespace {

class LocalServerRequestPathFiles : public TwTest
{
protected:
    // The canonical root, as the server has it.
    std::string Root()
    {
        char real[PATH_MAX];
        // realpath returns null for a folder that does not exist, which becomes an empty string
        // here. The test therefore has to write files under "install" before it asks for the root.
        return realpath((std::string(TempDir().c_str()) + "install").c_str(), real) ? real : "";
    }
};

} // namespace

// A page reached without a link on the way is opened by the look that checks it, and handed out:
// what is read through it is the file checked, even once a link to a file outside has taken its
// name. Every other target hands out nothing (a file reached through a link is for the caller to
// open and check, a refused one is never opened).
TEST_F(LocalServerRequestPathFiles, ThePageCheckedIsTheFileOpened)
{
    WriteTempFile("install/shop/home.html", "the shop");
    WriteTempFile("install/shop/db/orders.txt", "orders");
    WriteTempFile("secret.txt", "secret");
    const std::string root = Root();
    // Stops the test before any link is made: with an empty root, the paths below would start at
    // the top of the real file system.
    ASSERT_FALSE(root.empty());
    // One link stays inside the root and the next leads out of it, so the table can tell a link
    // that may be served from one that may not.
    ASSERT_EQ(0, symlink((root + "/shop/home.html").c_str(), (root + "/shop/alias.html").c_str()));
    ASSERT_EQ(0, symlink((std::string(TempDir().c_str()) + "secret.txt").c_str(), (root + "/shop/out.html").c_str()));
    // Opening a pipe for reading normally blocks until a writer appears, so this case would hang
    // if the look opened it in the ordinary way.
    ASSERT_EQ(0, mkfifo((root + "/shop/pipe.html").c_str(), 0600));

    // The verdict and the descriptor are separate results: Serve may come without an open file, as
    // for a link or a name in another case. A folder and a pipe are Forbidden, and a missing page
    // is NotFound.
    const struct
    {
        const char* target;
        PathVerdict verdict;
        bool opened;
    } cases[] = {
        {"/shop/home.html", PathVerdict::Serve, true},
        {"/cgi-bin/isapiquib/shop/home.html?x=1", PathVerdict::Serve, true},
        {"/shop/HOME.html", PathVerdict::Serve, false},  // found without regard to case
        {"/shop/alias.html", PathVerdict::Serve, false}, // through a link
        {"/shop/out.html", PathVerdict::Forbidden, false},
        {"/shop", PathVerdict::Forbidden, false},
        {"/shop/pipe.html", PathVerdict::Forbidden, false},
        {"/shop/db/orders.txt", PathVerdict::Forbidden, false},
        {"/shop/none.html", PathVerdict::NotFound, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Neither a valid descriptor nor -1, so the check for -1 below proves that the call itself
        // reported that nothing was opened.
        int fd = -7;
        const ResolvedRequest found = ResolveRequestTarget(root, c.target, &fd);
        EXPECT_EQ(found.verdict, c.verdict);
        EXPECT_EQ(fd >= 0, c.opened) << fd;
        if (fd < 0) {
            EXPECT_EQ(fd, -1);
            continue;
        }
        struct stat info;
        ASSERT_EQ(0, fstat(fd, &info));
        // The inode and size reported with the verdict must be those of the open file, not of
        // whatever the name may lead to later.
        EXPECT_EQ(info.st_ino, found.inode);
        EXPECT_EQ(info.st_size, found.size);
        // The descriptor belongs to the caller once it is handed out, so each opened case closes
        // its own.
        close(fd);
    }

    // The name swapped for a link to the secret after the look: the descriptor still reads the page.
    int fd = -1;
    const ResolvedRequest found = ResolveRequestTarget(root, "/shop/home.html", &fd);
    ASSERT_EQ(found.verdict, PathVerdict::Serve);
    ASSERT_GE(fd, 0);
    // symlink fails when the name is already taken, so the link is made under a spare name and
    // then renamed over the page.
    ASSERT_EQ(0, symlink((std::string(TempDir().c_str()) + "secret.txt").c_str(), (root + "/shop/swap").c_str()));
    // The rename takes the name away from the old file, but its contents live on as long as the
    // descriptor is open.
    ASSERT_EQ(0, std::rename((root + "/shop/swap").c_str(), (root + "/shop/home.html").c_str()));
    // Zero-filled and longer than the text, so the 8 bytes read are followed by a NUL and can be
    // compared as a string.
    char bytes[32] = {};
    // Had the link been followed, the count would be 6, the length of "secret", and not 8.
    EXPECT_EQ(pread(fd, bytes, sizeof bytes, 0), 8);
    EXPECT_STREQ(bytes, "the shop");
    close(fd);
}
