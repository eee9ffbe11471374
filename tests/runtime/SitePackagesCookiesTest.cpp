// Cookies and random tokens in the server scripts: cookie() reads the request's Cookie header,
// setcookie() adds a Set-Cookie line to the answer (through the runtime, tradewyn-server and
// quib-cgi alike), values a cookie cannot hold are refused, and newtoken() gives unguessable ids.

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "runtime/QuibCookies.h"
#include "platform/publish/HostRules.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/support/TestSupport.h"

namespace {

// The table fixes how a header is read: names match whole and by case, the first of two equal
// names wins, and blanks and surrounding quotes are dropped. Only the first "=" divides name from
// value, so "sid=a=b" gives "a=b". A missing cookie and an empty one both give "".
TEST(SitePackagesCookies, SitePackagesCookieHeaderReading)
{
    struct Case
    {
        const char* header;
        const char* name;
        const char* value;
    } cases[] = {
        {"", "sid", ""},
        {"sid=abc", "sid", "abc"},
        {"a=1; sid=abc; b=2", "sid", "abc"},
        {"a=1;sid=abc", "sid", "abc"},
        {"  sid = abc  ", "sid", "abc"},
        {"xsid=1; sid=2", "sid", "2"},
        {"sidx=1", "sid", ""},
        {"sid=1; sid=2", "sid", "1"},
        {"sid=\"quoted\"", "sid", "quoted"},
        {"sid=", "sid", ""},
        {"sid", "sid", ""},
        {";;;=;sid=ok;", "sid", "ok"},
        {"sid=a=b", "sid", "a=b"},
        {"SID=upper", "sid", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CookieValue(c.header, c.name), c.value) << c.header;
    // An empty name finds nothing, even when the header holds a pair whose name is empty.
    EXPECT_EQ(CookieValue("=x", ""), "");
}

TEST(SitePackagesCookies, SitePackagesSetCookieLinesAndRefusedValues)
{
    EXPECT_EQ(SetCookieLine("sid", "abc"), "sid=abc; Path=/; HttpOnly; SameSite=Lax");
    EXPECT_EQ(SetCookieLine("sid", "abc", 3600), "sid=abc; Path=/; HttpOnly; SameSite=Lax; Max-Age=3600");
    // An age of 0 is written out and makes the browser drop the cookie, whereas leaving the age
    // out, as in the first case, writes no Max-Age.
    EXPECT_EQ(SetCookieLine("sid", "", 0), "sid=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0");
    // A semicolon would end the value early, and a line break would start a header of its own. The
    // last two entries are the DEL character and a letter in UTF-8.
    const char* badValues[] = {"a b", "a;b", "a,b", "a\"b", "a\\b", "a\r\nSet-Cookie: x=1", "\x7f", "\xc3\xa9"};
    for (const char* v : badValues) {
        EXPECT_FALSE(CookieValueSafe(v)) << v;
        // Refusal shows as an empty line, so a caller has to test for that before sending a
        // header.
        EXPECT_EQ(SetCookieLine("sid", v), "") << v;
    }
    const char* badNames[] = {"", "a b", "a=b", "a;b", "a\nb", "(x)"};
    for (const char* n : badNames)
        EXPECT_EQ(SetCookieLine(n, "v"), "") << n;
    // Each character here is allowed, so the value is refused for its length alone.
    EXPECT_FALSE(CookieValueSafe(std::string(2000, 'a')));
}

TEST(SitePackagesCookies, SitePackagesNewTokensAreRandomHex)
{
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string t = NewRandomToken();
        ASSERT_EQ(t.size(), 32u);
        for (char c : t)
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << t;
        seen.insert(t);
    }
    // A token of 32 hex digits has room for 128 bits, so a repeat among 2000 random ones is
    // practically impossible and points to a poor source.
    EXPECT_EQ(seen.size(), 2000u);
    // Every hex digit turns up in every place over many tokens: no fixed or narrow part.
    std::set<char> first, last;
    // With 2000 random tokens, the chance that a given digit never appears in one place is
    // (15/16)^2000, about 10^-56. The checks on the first and last digit therefore do not fail by
    // bad luck.
    for (const std::string& t : seen) {
        first.insert(t[0]);
        last.insert(t[31]);
    }
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(last.size(), 16u);
}

// One small script page serves these tests, with the func parameter choosing what it does. Run
// executes it inside the test process, while the last test sends the same page through the server
// and the CGI program.
class SitePackagesCookiePage : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        root = std::string(TempDir().str()) + "webs";
        web = root + "/shop/";
        // mkdir makes one level at a time, so the root has to come before the shop folder.
        mkdir(root.c_str(), 0755);
        mkdir(web.c_str(), 0755);
        WriteTempFile("webs/shop/c.html", "<html><body>c</body></html>");
        WriteTempFile("webs/shop/c.quib",
                      "<SERVER language=quib version=2.0>\n<!--\nmain() {\n"
                      " print(\"[\" & cookie(\"sid\") & \"]\");\n"
                      " if (func == \"set\") { t = newtoken(); setcookie(\"sid\", t, 600); print(\"token=\" & t); }\n"
                      " if (func == \"off\") setcookie(\"sid\", \"\", 0);\n"
                      " if (func == \"two\") { setcookie(\"a\", \"1\"); setcookie(\"b\", \"2\"); }\n"
                      " if (func == \"bad\") setcookie(\"sid\", V);\n"
                      " if (func == \"badage\") setcookie(\"sid\", \"x\", \"soon\");\n"
                      "}\n-->\n</SERVER>\n");
    }
    // The cookie travels as HTTP_COOKIE in the request's environment, apart from the query. An
    // empty cookie adds no entry at all.
    QuibResponse Run(const std::string& query, const std::string& cookie = "")
    {
        QuibRequest request;
        request.query = query;
        if (!cookie.empty()) request.environment.push_back({"HTTP_COOKIE", cookie});
        return RunQuibPage(web + "c.quib", web + "c.html", request, QuibSiteOptions());
    }
    std::string root, web;
};

TEST_F(SitePackagesCookiePage, SitePackagesScriptsReadAndSetCookies)
{
    // A cookie's value is an outside value: printed escaped.
    QuibResponse r = Run("", "sid=<b>x</b>");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "[&lt;b&gt;x&lt;/b&gt;]");
    // Reading a cookie must not send one back.
    EXPECT_TRUE(r.headers.empty());

    // A parameter called HTTP_COOKIE does not make a cookie.
    r = Run("HTTP_COOKIE=sid%3Dforged");
    EXPECT_EQ(r.body, "[]");

    r = Run("func=set");
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0].first, "Set-Cookie");
    size_t at = r.body.find("token=");
    ASSERT_NE(at, std::string::npos);
    // Six is the length of "token=". The token is the last thing printed, so the rest of the body
    // must be exactly its 32 characters.
    std::string token = r.body.substr(at + 6);
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(r.headers[0].second, "sid=" + token + "; Path=/; HttpOnly; SameSite=Lax; Max-Age=600");

    // The script prints the cookie before clearing it, so the old token still shows in the body
    // while the header tells the browser to drop it.
    r = Run("func=off", "sid=" + token);
    EXPECT_EQ(r.body, "[" + token + "]");
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0].second, "sid=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0");

    r = Run("func=two");
    // The headers are kept as a list in the order of the calls, so a second Set-Cookie does not
    // replace the first.
    ASSERT_EQ(r.headers.size(), 2u);
    EXPECT_EQ(r.headers[1].second, "b=2; Path=/; HttpOnly; SameSite=Lax");

    // A value a cookie cannot hold is a script error, and no cookie goes out.
    for (const char* v : {"a%3Bb", "a+b", "x%0D%0ASet-Cookie%3A+admin%3D1", "%22q%22"}) {
        // Once decoded, the values are "a;b", "a b", one with a line break and a second header,
        // and one in quotes. Each must stop the script with a 500.
        r = Run(std::string("func=bad&V=") + v);
        EXPECT_EQ(r.status, 500) << v;
        EXPECT_TRUE(r.headers.empty()) << v;
        EXPECT_NE(r.body.find("c.quib line 8"), std::string::npos) << r.body;
    }
    // The value "x" is fine here, and the age "soon" is what fails, since it is not a number.
    r = Run("func=badage");
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("c.quib line 9"), std::string::npos) << r.body;
}

TEST_F(SitePackagesCookiePage, SitePackagesCookiesThroughTheServerAndTheCgiProgram)
{
    int port = FindFreePort();
    ServerProcess server;
    // The server gets the folder above the web, so addresses begin with /shop.
    ASSERT_TRUE(server.Start(root, port));
    const std::string host = "localhost:" + std::to_string(port);
    RawResponse r = Get(port, "/cgi-bin/isapiquib/shop/c.html?func=set", host);
    EXPECT_EQ(r.status, 200);
    std::string line = r.Header("Set-Cookie");
    // The test stops here if the cookie is missing, so the cut below takes the 32 characters after
    // "sid=" from a line known to begin that way.
    ASSERT_EQ(line.substr(0, 4), "sid=") << r.head;
    std::string token = line.substr(4, 32);
    EXPECT_NE(line.find("; HttpOnly; SameSite=Lax; Max-Age=600"), std::string::npos) << line;
    // This request uses the page's plain address instead of the /cgi-bin/isapiquib one, and
    // returns the token the first answer set.
    r = SendRaw(port, "GET /shop/c.html?func=two HTTP/1.1\r\nHost: " + host + "\r\nCookie: sid=" + token +
                          "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.body, "[" + token + "]");
    // Both cookies go out, each on its own line.
    EXPECT_NE(r.head.find("Set-Cookie: a=1; Path=/"), std::string::npos) << r.head;
    // The raw head is searched because a lookup by name gives a single string, which could not
    // show both lines.
    EXPECT_NE(r.head.find("Set-Cookie: b=2; Path=/"), std::string::npos) << r.head;

    // quib-cgi as a host runs it, on the web as Publish sends it (with its rules file): the CGI
    // answer carries the same lines.
    CString rulesError;
    ASSERT_TRUE(WriteHostRules(CString((root + "/shop").c_str()), rulesError)) << rulesError.str();
    std::string cgi = BuiltProgram("quib-cgi").c_str();
    std::string out;
    // env -i clears the environment, so the program sees only the CGI variables listed here. The
    // quotes keep the shell from splitting the cookie at its semicolon and space.
    ASSERT_EQ(RunCommand("env -i QUIB_ROOT='" + root + "' PATH_INFO=/shop/c.html REQUEST_METHOD=GET "
                         "QUERY_STRING=func=two HTTP_COOKIE='a=1; sid=zz' '" + cgi + "'",
                         &out),
              0);
    EXPECT_NE(out.find("Status: 200"), std::string::npos) << out;
    // The line breaks on both sides make this match a whole header line, so an added Max-Age or
    // other attribute would fail it.
    EXPECT_NE(out.find("\r\nSet-Cookie: a=1; Path=/; HttpOnly; SameSite=Lax\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nSet-Cookie: b=2; Path=/; HttpOnly; SameSite=Lax\r\n"), std::string::npos) << out;
    // The blank line ends the headers, and the body starts with the value of "sid", the second
    // pair in the cookie.
    EXPECT_NE(out.find("\r\n\r\n[zz]"), std::string::npos) << out;
    // The program must exit with 0 even when the script fails, as the error is reported in the
    // Status line. The refused value decodes to "a", a line break and "b".
    ASSERT_EQ(RunCommand("env -i QUIB_ROOT='" + root + "' PATH_INFO=/shop/c.html REQUEST_METHOD=GET "
                         "QUERY_STRING='func=bad&V=a%0D%0Ab' '" + cgi + "'",
                         &out),
              0);
    EXPECT_NE(out.find("Status: 500"), std::string::npos) << out;
    EXPECT_EQ(out.find("Set-Cookie"), std::string::npos) << out;
}

} // namespace
