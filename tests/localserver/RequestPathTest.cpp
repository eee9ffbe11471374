// The request rules of the local web server, without a socket.

#include <gtest/gtest.h>

#include "server/RequestPath.h"

namespace {

TEST(LocalServerRequestPath, PercentDecodingTakesOneLayerAndRefusesBrokenEscapes)
{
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
        if (c.ok) {
            EXPECT_EQ(c.decoded, decoded);
        }
    }
}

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
        for (const std::string& part : parts)
            joined += (joined.empty() ? "" : "|") + part;
        EXPECT_EQ(c.joined, joined);
    }
}

TEST(LocalServerRequestPath, HostHeaderMustNameThisMachine)
{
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
        EXPECT_STREQ(c.type, ContentTypeFor(c.name));
    }
}

} // namespace
