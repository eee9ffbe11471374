// The pieces of logon security: stored password hashes, the security header of a page, and who
// may see a page marked secure.

#include "platform/crypto/PasswordHash.h"
#include "runtime/QuibSecurity.h"
#include "tests/runtime/QuibTestWeb.h"

namespace {

TEST(SitePackagesSecurity, SitePackagesPasswordHashesAreSaltedAndChecked)
{
    const std::string a = PasswordHash("correct horse");
    const std::string b = PasswordHash("correct horse");
    ASSERT_EQ(a.size(), 118u) << a;
    EXPECT_EQ(a.substr(0, 21), "pbkdf2-sha256$600000$");
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(IsPasswordHash(a));
    EXPECT_TRUE(PasswordCheck("correct horse", a));
    EXPECT_TRUE(PasswordCheck("correct horse", b));
    for (const char* wrong : {"", "correct hors", "correct horse ", "Correct horse", "correct horse\n"})
        EXPECT_FALSE(PasswordCheck(wrong, a)) << wrong;
    // The salt is part of the hash: another user's salt does not give the same key.
    std::string swapped = b.substr(0, 21) + a.substr(21, 33) + b.substr(54);
    EXPECT_FALSE(PasswordCheck("correct horse", swapped));
    // A value made by another implementation (Python's hashlib.pbkdf2_hmac("sha256", b"password",
    // b"saltsaltsaltsalt", 1000)): the stored form is plain PBKDF2, readable elsewhere.
    EXPECT_TRUE(PasswordCheck("password", "pbkdf2-sha256$1000$73616c7473616c7473616c7473616c74$"
                                          "f275fb870144cc807c68f6a325360af3078741ce4d833d2915500abd2bb88d00"));
}

TEST(SitePackagesSecurity, SitePackagesMalformedStoredHashesNeverMatch)
{
    const std::string good = PasswordHash("pw", 1000);
    ASSERT_TRUE(PasswordCheck("pw", good));
    const std::string cases[] = {
        "",
        "pw",
        "pbkdf2-sha256$",
        good.substr(0, good.size() - 1),
        good + "0",
        "pbkdf2-sha1" + good.substr(13),
        "pbkdf2-sha256$999" + good.substr(18),        // too few rounds
        "pbkdf2-sha256$10000000" + good.substr(18),   // too many rounds (the check would take minutes)
        "pbkdf2-sha256$-1000" + good.substr(18),
        [&] { std::string s = good; s[30] = 'G'; return s; }(),
        [&] { std::string s = good; s[s.size() - 1] = 'A'; return s; }(),
        [&] { std::string s = good; s.replace(19, 1, "$$"); return s; }(),
    };
    for (const std::string& stored : cases) {
        EXPECT_FALSE(PasswordCheck("pw", stored)) << stored;
        EXPECT_FALSE(IsPasswordHash(stored)) << stored;
    }
    EXPECT_EQ(PasswordHash(""), "");
    EXPECT_EQ(PasswordHash(std::string(kPasswordMaxLength + 1, 'x')), "");
    EXPECT_FALSE(PasswordCheck(std::string(kPasswordMaxLength + 1, 'x'), good));
    EXPECT_EQ(PasswordHash("pw", 10), "");
}

TEST(SitePackagesSecurity, SitePackagesPageSecurityHeaders)
{
    struct Case
    {
        const char* page;
        bool on;
        const char* user;
        const char* group;
    } cases[] = {
        {"<html><head><title>x</title></head><body></body></html>", false, "", ""},
        {"<html><head><meta name=\"QUIB_SECURITY\" content=\"Off\"></head>", false, "", ""},
        {"<html><head><meta name=\"QUIB_SECURITY\" content=\"On\"><meta name=\"QUIB_USER\" content=\"ann\">"
         "<meta name=\"QUIB_GROUP\" content=\"vip\"></head>", true, "ann", "vip"},
        {"<HTML><HEAD><META NAME=quib_security CONTENT=on></HEAD>", true, "", ""},
        {"<head><meta content='On' name='QUIB_SECURITY'/></head>", true, "", ""},
        {"<head><meta name=\" QUIB_SECURITY \" content=\" off \"></head>", false, "", ""},
        // Anything but Off protects: a damaged header never opens a page.
        {"<head><meta name=\"QUIB_SECURITY\" content=\"\"></head>", true, "", ""},
        {"<head><meta name=\"QUIB_SECURITY\"></head>", true, "", ""},
        {"<head><meta name=\"QUIB_SECURITY\" content=\"Off\"><meta name=\"QUIB_SECURITY\" content=\"On\"></head>", true, "", ""},
        // Only the head counts: a page's text that shows a header is no header.
        {"<head></head><body><meta name=\"QUIB_SECURITY\" content=\"On\"></body>", false, "", ""},
        {"<head><metadata name=\"QUIB_SECURITY\" content=\"On\"></head>", false, "", ""},
        {"<head><meta name=\"QUIB_SECURITY\" content=\"On", true, "", ""},
        {"<head><meta name=QUIB_SECURITY content=On", true, "", ""},
    };
    for (const Case& c : cases) {
        PageSecurity s = ReadPageSecurityText(c.page);
        EXPECT_EQ(s.on, c.on) << c.page;
        EXPECT_EQ(s.user, c.user) << c.page;
        EXPECT_EQ(s.group, c.group) << c.page;
    }
}

TEST(SitePackagesSecurity, SitePackagesWhoMaySeeAPage)
{
    struct Case
    {
        PageSecurity page;
        const char* user;
        const char* groups;
        bool sees;
    } cases[] = {
        {{false, "", ""}, "", "", true},
        {{true, "", ""}, "", "", false},
        {{true, "", ""}, "ann", "users", true},
        {{true, "ann", ""}, "ann", "users", true},
        {{true, "ann", ""}, "ANN", "users", true},
        {{true, "ann", ""}, "bob", "users", false},
        {{true, "", "vip"}, "ann", "users", false},
        {{true, "", "vip"}, "ann", "users, vip", true},
        {{true, "", "vip"}, "ann", "users;VIP", true},
        {{true, "", "vip"}, "ann", "vips", false},
        {{true, "", "vip"}, "ann", "", false},
        {{true, "ann", "vip"}, "ann", "users", false},
        {{true, "", "admin"}, "admin", "", true},
        {{true, "bob", "vip"}, "admin", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserMaySee(c.page, c.user, c.groups), c.sees)
            << c.page.on << " " << c.page.user << " " << c.page.group << " / " << c.user << " " << c.groups;
}

} // namespace
