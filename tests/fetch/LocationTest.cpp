// Locations of pages: parsing against a base, the file-URL prefix, the credentials text and the
// path copies.

#include <gtest/gtest.h>

#include "platform/localserver/Credentials.h"
#include "platform/localserver/Location.h"

namespace {

TEST(FetchLocation, ParseLocationTable)
{
    struct Case
    {
        const char* location;
        const char* base;
        BOOL ok;
        const char* scheme;
        const char* host;
        const char* path;
    } cases[] = {
        // Paths of this machine, whatever the base.
        {"/home/me/web/a.htm", "", TRUE, "", "", "/home/me/web/a.htm"},
        {"C:\\web\\a.htm", "", TRUE, "", "", "C:\\web\\a.htm"},
        {"\\web\\a.htm", "http://host/x.htm", TRUE, "", "", "\\web\\a.htm"},
        {"file:///home/me/a.htm", "", TRUE, "", "", "/home/me/a.htm"},
        // URLs with a host stand alone.
        {"http://www.example.com/shop/a.htm", "/home/me/b.htm", TRUE, "http", "www.example.com", "/shop/a.htm"},
        {"HTTP://Host:7011/x", "", TRUE, "http", "Host", "/x"},
        {"http://host", "", TRUE, "http", "host", "/"},
        // Relative names without a base stay as scanned.
        {"b.htm", "", TRUE, "", "", "b.htm"},
        // Relative to a local base: from the base's folder.
        {"b.htm", "C:\\web\\", TRUE, "", "", "C:\\web\\b.htm"},
        {"b.htm", "C:\\web\\a.htm", TRUE, "", "", "C:\\web\\b.htm"},
        {"b.htm", "/home/me/web/a.htm", TRUE, "", "", "/home/me/web/b.htm"},
        {"img/c.gif", "/home/me/web/", TRUE, "", "", "/home/me/web/img/c.gif"},
        {"b.htm", "file:///home/me/web/a.htm", TRUE, "", "", "/home/me/web/b.htm"},
        // Relative to a URL base: the base's host and folder; a rooted name replaces the path.
        {"b.htm", "http://host/shop/a.htm", TRUE, "http", "host", "/shop/b.htm"},
        {"b.htm?x=1", "http://host/shop/a.htm?y=2", TRUE, "http", "host", "/shop/b.htm"},
        {"/top.htm", "http://host/shop/a.htm", TRUE, "http", "host", "/top.htm"},
        {"b.htm", "http://host", TRUE, "http", "host", "/b.htm"},
        // Nothing to parse.
        {"", "", FALSE, "", "", ""},
        {"http://host:99999/a", "", FALSE, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " on " + c.base);
        UrlDescriptor descr;
        descr.path = "left over";
        ASSERT_EQ(c.ok, ParseLocation(descr, c.location, c.base));
        EXPECT_EQ(CString(c.scheme), descr.scheme);
        EXPECT_EQ(CString(c.host), descr.host);
        EXPECT_EQ(CString(c.path), descr.path);
    }
}

TEST(FetchLocation, UrlTextRoundTrip)
{
    const char* urls[] = {"http://host/a.htm", "http://host:7011/cgi-bin/isapiquib/shop/home.html?x=1&y=2#top",
                          "https://h.example/", "file:///home/me/a.htm"};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        UrlDescriptor descr;
        ASSERT_TRUE(ScanUrlDescr(url, descr));
        EXPECT_EQ(CString(url), MakeURLFromDescr(descr));
    }
    UrlDescriptor descr;
    ASSERT_TRUE(ScanUrlDescr("http://user:secret@host/a.htm", descr));
    EXPECT_EQ(CString("http://host/a.htm"), MakeURLFromDescr(descr)) << "credentials are not kept";
}

TEST(FetchLocation, FileUrlPrefixIsCaseSensitiveAndKeepsTheRoot)
{
    EXPECT_TRUE(HasFileUrlPrefix("file:///home/a.htm"));
    EXPECT_FALSE(HasFileUrlPrefix("FILE:///home/a.htm"));
    EXPECT_FALSE(HasFileUrlPrefix("file://host/a.htm"));
    EXPECT_EQ(CString("file:///home/a.htm"), AddFileUrlPrefix("/home/a.htm"));
    EXPECT_EQ(CString("file:///home/a.htm"), AddFileUrlPrefix("file:///home/a.htm"));
    EXPECT_EQ(CString("/home/a.htm"), StripFileUrlPrefix("file:///home/a.htm"));
    EXPECT_EQ(CString("/home/a.htm"), StripFileUrlPrefix(AddFileUrlPrefix("/home/a.htm")));
    EXPECT_EQ(CString("relative.htm"), StripFileUrlPrefix("relative.htm"));
}

TEST(FetchLocation, PathCopiesAndCredentialsAreSizedToTheText)
{
    EXPECT_FALSE(AllocPathCopy(nullptr).has_value());
    // Longer than the fixed block such copies once had.
    CString longPath = "/home/me/";
    for (int i = 0; i < 60; ++i)
        longPath += "folder/";
    longPath += "page.htm";
    std::optional<CString> copy = AllocPathCopy(longPath);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(longPath, *copy);

    struct Case
    {
        const char* user;
        const char* password;
        const char* encoded;
    } cases[] = {
        {"Aladdin", "open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"", "", "Og=="},
        {"ab", "c", "YWI6Yw=="},
        {"a", "\xE9", "YTrp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.encoded), EncodeCredentials(c.user, c.password)) << c.user;

    std::string user(600, 'u');
    std::string password(600, 'p');
    CString encoded = EncodeCredentials(user.c_str(), password.c_str());
    EXPECT_EQ((1201 + 2) / 3 * 4, encoded.GetLength());
    EXPECT_EQ(CString("dXV1"), encoded.Left(4));
}

} // namespace
