// The preview pane's address rules: script debug addresses, page and title names, the page tree
// entry an address shows, the home address, and automatic dialling while a local page loads.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/panes/PreviewRules.h"
#include "platform/core/Registry.h"
#include "platform/localserver/ServerPort.h"
#include "site/PageTree.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the rules behind the preview pane without a window, mostly with tables of addresses and
// expected answers. Parsing and tree lookup depend on their arguments, but the server port comes
// from the environment, and the home address and saved dialling byte are kept between calls. Tests
// that touch such state therefore reset or restore it. For dialling the order is suspend, then
// restore, with the first suspend deciding what is put back.
TEST(EditorPanesPreviewRules, DebugAddressesNameALineOfAScript)
{
    // Longer than a debug file name may be: the expected result is cut to kMaxDebugFileName
    // characters and the address is still accepted.
    const std::string longName(200, 'n');
    struct Case
    {
        std::string address;
        const char* port;
        // None means the address is not a debug address for this port; Invalid means it is one but
        // lacks a usable name or line.
        DebugAddress kind;
        int line;
        std::string file;
    };
    const Case cases[] = {
        // The character before the last "/" is not part of the name.
        {"http://localhost:7011/quib_debug/shop.quibX/17", ":7011", DebugAddress::Line, 17, "shop.quib"},
        {"http://localhost:7011/quib_debug/dir/order.quib!/3", "", DebugAddress::Line, 3, "order.quib"},
        {"http://localhost:8123/quib_debug/a.quibX/9", ":8123", DebugAddress::Line, 9, "a.quib"},
        {"http://localhost:7011/quib_debug/a.quibX/9", ":8123", DebugAddress::None, 0, ""},
        {"http://localhost:7011/quib_debug/" + longName + "X/5", ":7011", DebugAddress::Line, 5,
         std::string(kMaxDebugFileName, 'n')},
        {"http://localhost:7011/quib_debug/shop.quibX/", ":7011", DebugAddress::Invalid, 0, ""},
        {"http://localhost:7011/quib_debug/X/17", ":7011", DebugAddress::Invalid, 0, ""},
        {"http://localhost:7011/shop/home.html", ":7011", DebugAddress::None, 0, ""},
        {"http://example.com/quib_debug/a.quibX/3", ":7011", DebugAddress::None, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Both start out empty, and the table expects 0 and "" wherever no line is found, so a
        // half-parsed result would show.
        int line = 0;
        CString file;
        EXPECT_EQ(c.kind, ParseDebugAddress(c.address.c_str(), c.port, line, file));
        EXPECT_EQ(c.line, line);
        EXPECT_EQ(c.file, file.str());
    }
}

// TRADEWYN_SERVER_PORT moves the program's server off the usual port (a second copy of the
// program, a test): a debug address without a port of its own is then looked for there.
TEST(EditorPanesPreviewRules, TheServerPortComesFromTheEnvironment)
{
    const char* had = std::getenv("TRADEWYN_SERVER_PORT");
    // Copied because setenv and unsetenv may change or free the text that getenv pointed to.
    const std::string old = had ? had : "";
    const struct
    {
        // Values from 1 to 65535 are used. Zero, 65536, a negative number, an empty text and "80x"
        // with its trailing letter fall back to 7011.
        const char* value; // nullptr: not set
        int port;
    } cases[] = {{nullptr, 7011}, {"8123", 8123}, {"1", 1},      {"65535", 65535}, {"0", 7011},
                 {"65536", 7011}, {"", 7011},     {"80x", 7011}, {"-5", 7011}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            ::setenv("TRADEWYN_SERVER_PORT", c.value, 1);
        else
            ::unsetenv("TRADEWYN_SERVER_PORT");
        EXPECT_EQ(LocalServerPort(), c.port);
        EXPECT_EQ(LocalServerPortSuffix(), ":" + std::to_string(c.port));
        const std::string at = "http://localhost:" + std::to_string(c.port) + "/quib_debug/shop.quibX/17";
        int line = 0;
        CString file;
        // The empty port argument makes the parser use the server port from the environment, so
        // the address built from c.port must match.
        EXPECT_EQ(ParseDebugAddress(at.c_str(), "", line, file), DebugAddress::Line);
        EXPECT_EQ(line, 17);
        line = 0;
        // Picks a port that differs from the current one: 8123 when the server is on 7011,
        // otherwise 7011.
        const char* elsewhere = c.port == 7011 ? "http://localhost:8123/quib_debug/shop.quibX/17"
                                               : "http://localhost:7011/quib_debug/shop.quibX/17";
        EXPECT_EQ(ParseDebugAddress(elsewhere, "", line, file), DebugAddress::None);
    }
    // had tells a variable that was not set from one set to an empty text, which old alone could
    // not.
    if (had)
        ::setenv("TRADEWYN_SERVER_PORT", old.c_str(), 1);
    else
        ::unsetenv("TRADEWYN_SERVER_PORT");
}

TEST(EditorPanesPreviewRules, TitleAndPageNamesComeFromTheAddressEnd)
{
    // The title keeps the query and the page name drops it: "products.html?cat=3" against
    // "products.html". A backslash separates names just when the address has no "/", so "a\b.htm"
    // stays whole after a slash.
    struct Case
    {
        const char* address;
        const char* title;
        const char* page;
    };
    const Case cases[] = {
        {"http://127.0.0.1:7011/shop/products.html?cat=3", "products.html?cat=3", "products.html"},
        {"http://127.0.0.1:7011/shop/", "", ""},
        {"C:\\webs\\shop\\home.htm", "home.htm", "home.htm"},
        {"file:///webs/a\\b.htm", "a\\b.htm", "a\\b.htm"},
        {"home.html", "home.html", "home.html"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(CString(c.title), AddressTitleName(c.address));
        EXPECT_EQ(CString(c.page), AddressPageName(c.address));
    }
}

TEST(EditorPanesPreviewRules, LocalAddressesAreTheLocalServersOnly)
{
    struct Case
    {
        const char* address;
        bool local;
    };
    const Case cases[] = {{"http://localhost:7011/shop/home.html", true},
                          {"http://127.0.0.1:7011/shop/home.html", true},
                          {"https://localhost/x", false},
                          {"http://example.com/?to=http://localhost", true}, // anywhere in it, as the rule reads
                          {"http://example.com/", false},
                          {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.local, IsLocalServerAddress(c.address) != FALSE) << c.address;
}

// The caller owns the page; the tests pass it straight to InsertItem, which takes it over. Without
// a second argument the page has no script.
std::unique_ptr<CWebIndexPage> Page(const char* html, const char* script = "")
{
    auto page = std::make_unique<CWebIndexPage>();
    page->SetHtmlFile(html);
    page->SetCgiFile(script);
    return page;
}

TEST(EditorPanesPreviewRules, TreeEntryIsTheFirstDepthFirstWithThePageOrScriptName)
{
    // Home holds Shop and Folder, and Shop holds Deep. Later holds Twin, and Twin again stands at
    // the top level. Depth first visits them as Home, Shop, Deep, Folder, Later, Twin, Twin again.
    CPageTree tree;
    HSITEITEM home = tree.InsertItem("Home", 0, Page("home.html"));
    HSITEITEM shop = tree.InsertItem("Shop", 0, Page("shop.html", "shop.quib"), home);
    // Folder and letter case do not count, so deep.htm matches this entry. Later has the same page
    // name in another folder, but comes after it in the search.
    HSITEITEM deep = tree.InsertItem("Deep", 0, Page("sub/Deep.HTM"), shop);
    HSITEITEM noPage = tree.InsertItem("Folder", 0, nullptr, home);
    HSITEITEM later = tree.InsertItem("Later", 0, Page("other/deep.htm"));
    // A second entry of the same name after a deeper one: depth first finds the deeper one first.
    HSITEITEM twin = tree.InsertItem("Twin", 0, Page("later.htm"), later);
    tree.InsertItem("Twin again", 0, Page("LATER.HTM"));
    ASSERT_TRUE(noPage);

    struct Case
    {
        const char* address;
        HSITEITEM expected;
    };
    // SHOP.QUIB?x=1 finds Shop by its script once the query is dropped. In ?q=home.html the name
    // before the query is empty, so the home.html inside it must not match.
    const Case cases[] = {
        {"http://127.0.0.1:7011/shop/home.html", home},       {"http://127.0.0.1:7011/shop/SHOP.QUIB?x=1", shop},
        {"http://127.0.0.1:7011/shop/sub/deep.htm", deep},    {"http://127.0.0.1:7011/shop/later.htm", twin},
        {"http://127.0.0.1:7011/shop/missing.html", nullptr}, {"http://127.0.0.1:7011/shop/", nullptr},
        {"http://127.0.0.1:7011/shop/?q=home.html", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FindTreeItemForAddress(tree, c.address)) << c.address;
    // An entry without a script, one without a page and a null entry alike answer false.
    EXPECT_TRUE(TreeItemHasScript(shop));
    EXPECT_FALSE(TreeItemHasScript(home));
    EXPECT_FALSE(TreeItemHasScript(noPage));
    EXPECT_FALSE(TreeItemHasScript(nullptr));
}

// The first offer made while waiting is kept and ends the wait, so next.html is ignored. The reset
// at the start removes what another test may have left.
TEST(EditorPanesPreviewRules, HomeAddressIsTakenOnlyWhileTheProgramWaits)
{
    ResetHomeAddress();
    OfferHomeAddress("http://127.0.0.1:7011/shop/page.html");
    EXPECT_TRUE(GetHomeAddress().IsEmpty()) << "nobody waited";
    WaitForHomeAddress();
    EXPECT_TRUE(IsWaitingForHomeAddress());
    OfferHomeAddress("http://127.0.0.1:7011/shop/home.html");
    OfferHomeAddress("http://127.0.0.1:7011/shop/next.html");
    EXPECT_EQ(CString("http://127.0.0.1:7011/shop/home.html"), GetHomeAddress());
    EXPECT_FALSE(IsWaitingForHomeAddress());
    ResetHomeAddress();
    EXPECT_TRUE(GetHomeAddress().IsEmpty());
}

// Works on the dialling value in the registry. TearDown restores a byte still saved after a failed
// test, since the next test would otherwise start with it.
class EditorPanesAutodial : public TwTest
{
protected:
    void TearDown() override
    {
        RestoreAutodial();
        TwTest::TearDown();
    }
    // Creates the key if it is missing, so a test that does not call this starts without the
    // setting.
    static void SetValue(DWORD value)
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kInternetSettingsKey));
        ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue(kEnableAutodialValue, value));
    }
    // 0xDEAD is the answer when the key cannot be opened, and differs from the values the tests
    // write.
    static DWORD Value()
    {
        CRegKey key;
        DWORD value = 0xDEAD;
        if (key.Open(HKEY_CURRENT_USER, kInternetSettingsKey) == ERROR_SUCCESS)
            key.QueryDWORDValue(kEnableAutodialValue, value);
        return value;
    }
};

// Two local navigations before the first completes save the byte once; the first completion
// puts it back.
TEST_F(EditorPanesAutodial, SwitchedOffWhileALocalPageLoadsAndRestoredOnce)
{
    // Just the low byte is switched: 0x0301 becomes 0x0300 with 1 saved, and the 0x03 above it
    // must survive both ways.
    SetValue(0x0301);
    SuspendAutodialFor("http://example.com/");
    EXPECT_FALSE(IsAutodialSaved()) << "not a local address";
    EXPECT_EQ(0x0301u, Value());

    SuspendAutodialFor("http://localhost:7011/shop/home.html");
    EXPECT_EQ(0x0300u, Value());
    EXPECT_EQ(1, SavedAutodialByte());
    SuspendAutodialFor("http://127.0.0.1:7011/shop/next.html");
    EXPECT_EQ(1, SavedAutodialByte()) << "the switched-off byte is not saved over the first";
    RestoreAutodial();
    EXPECT_EQ(0x0301u, Value());
    EXPECT_FALSE(IsAutodialSaved());
    // A second completion finds nothing saved and must leave the value as it is.
    RestoreAutodial();
    EXPECT_EQ(0x0301u, Value());
}

// A first byte of 0xFF reads as -1 once sign-extended, as "nothing saved" does; it is still put
// back.
TEST_F(EditorPanesAutodial, AByteOfAllOnesIsRestoredToo)
{
    // The low byte 0xFF is saved as -1 and the value becomes 0x0100. Whether a byte is saved
    // therefore cannot be judged by comparing it with -1.
    SetValue(0x01FF);
    SuspendAutodialFor("http://localhost:7011/shop/home.html");
    EXPECT_TRUE(IsAutodialSaved());
    EXPECT_EQ(-1, SavedAutodialByte());
    EXPECT_EQ(0x0100u, Value());
    RestoreAutodial();
    EXPECT_EQ(0x01FFu, Value());
}

TEST_F(EditorPanesAutodial, NoSettingChangesNothing)
{
    // Relies on the key being absent when the test starts; suspending must neither create it nor
    // record a byte to restore.
    SuspendAutodialFor("http://localhost:7011/shop/home.html");
    EXPECT_FALSE(IsAutodialSaved());
    EXPECT_FALSE(CRegKey::KeyExists(HKEY_CURRENT_USER, kInternetSettingsKey)) << "no key is made";
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kInternetSettingsKey));
    // Stored as text, so reading it as a number fails although the value exists.
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue(kEnableAutodialValue, "1"));
    SuspendAutodialFor("http://localhost:7011/shop/home.html");
    EXPECT_FALSE(IsAutodialSaved()) << "a value that is no number is left alone";
    CString text;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryStringValue(kEnableAutodialValue, text));
    EXPECT_EQ(CString("1"), text);
}

} // namespace
