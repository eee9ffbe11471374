// The session checks around the server library, with and without a server that has sessions.

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include "platform/localserver/ServerSession.h"
#include "tests/support/TestSupport.h"

namespace {

// A server with sessions, recording what it is asked.
class RecordingServer : public CServerLibrary
{
public:
    int setupLevel = 2;
    int setupCalls = 0;
    int wizardStarts = 0;
    bool knowsFolder = true;
    int allowed = 1;
    std::vector<CString> folders;
    std::vector<CString> credentials;
    // Documents handed out and not yet released: GetDocObj adds one, UnmarkDocObject takes one
    // off, so balanced use ends at 0.
    int marked = 0;

    int Setup(int) override
    {
        ++setupCalls;
        return setupLevel;
    }
    bool StartSetupWizard() override
    {
        ++wizardStarts;
        return true;
    }
    ServerDocObject* GetDocObj(const CString& path, DWORD) override
    {
        // Recorded before the refusal below, so a lookup of an unknown folder counts as asked too.
        folders.push_back(path);
        if (!knowsFolder) return nullptr;
        ++marked;
        // The same member serves for any path; it belongs to this object and callers must not
        // delete it.
        return &m_doc;
    }
    int IsUserAllowed(ServerDocObject*, int, int, const CString& text, DWORD) override
    {
        credentials.push_back(text);
        return allowed;
    }
    void UnmarkDocObject(ServerDocObject*, DWORD) override { --marked; }

private:
    ServerDocObject m_doc;
};

class LocalServerSession : public ::testing::Test
{
protected:
    // The library in use is global, so the previous one is kept and put back in TearDown;
    // otherwise it would point to a server destroyed with the fixture.
    void SetUp() override { m_previous = SetServerLibrary(&m_server); }
    void TearDown() override
    {
        SetServerLibrary(m_previous);
        // The session values outlive a test as well; a user or password left here would reach the
        // tests that follow.
        ServerSession() = ServerSessionValues();
    }
    RecordingServer m_server;
    CServerLibrary* m_previous = nullptr;
};

TEST_F(LocalServerSession, ConfigurationCheck)
{
    // Modes 0 and 2 pass without calling Setup. Mode 1 calls it once: levels 2 and 3 pass, level 1
    // puts one decision. Even when that answer starts the wizard, the result is FALSE, as in the
    // row {1, 1, RunWizard, FALSE, 1, 1, 1}.
    struct Case
    {
        int mode;
        int level;
        ServerSetup answer;
        BOOL result;
        int setupCalls;
        size_t asked;
        int wizard;
    } cases[] = {
        {0, 0, ServerSetup::RunWizard, TRUE, 0, 0, 0},  {2, 0, ServerSetup::RunWizard, TRUE, 0, 0, 0},
        {1, 2, ServerSetup::RunWizard, TRUE, 1, 0, 0},  {1, 3, ServerSetup::RunWizard, TRUE, 1, 0, 0},
        {1, 1, ServerSetup::RunWizard, FALSE, 1, 1, 1}, {1, 1, ServerSetup::Skip, FALSE, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " answer "
                                        << static_cast<int>(c.answer));
        m_server.setupLevel = c.level;
        // One server object lives through all rows, so its counters start again for each.
        m_server.setupCalls = m_server.wizardStarts = 0;
        ScriptedRequests requests;
        // An answer is prepared just for the rows that expect a question; in the others an
        // unexpected question shows up as a failure.
        if (c.asked) requests.Answer<CServerSetupRequest>(c.answer);
        EXPECT_EQ(c.result, CheckServerConfiguration(c.mode, requests));
        EXPECT_EQ(c.setupCalls, m_server.setupCalls);
        EXPECT_EQ(c.asked, requests.Count());
        EXPECT_EQ(c.wizard, m_server.wizardStarts);
    }
    // Nobody to ask: the wizard does not start.
    m_server.setupLevel = 1;
    m_server.wizardStarts = 0;
    EXPECT_FALSE(CheckServerConfiguration(1, UnansweredRequests()));
    EXPECT_EQ(0, m_server.wizardStarts);
}

TEST_F(LocalServerSession, FolderAccessTestsTheFolderOfThePage)
{
    ServerSession().user = "Aladdin";
    ServerSession().password = "open sesame";
    struct Case
    {
        const char* path;
        BOOL ok;
        // The folder is what precedes the page's last slash, with slashes inside a parenthesis
        // ignored: "/shop/page.htm(/x/y)" gives "/shop". A page at the top gives "/", not an empty
        // text, and a path without a slash is refused unasked.
        const char* folder; // nullptr: the server is not asked
    } cases[] = {
        {"/shop/page.htm", TRUE, "/shop"},
        {"/page.htm", TRUE, "/"},
        {"/shop/sub/page(2).htm", TRUE, "/shop/sub"},
        {"/shop/page.htm(/x/y)", TRUE, "/shop"},
        {"page.htm", FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_server.folders.clear();
        // Starts as TRUE so that the refused path proves the function writes FALSE itself.
        BOOL found = TRUE;
        EXPECT_EQ(c.ok, CheckFolderAccess(c.path, 2, &found));
        EXPECT_EQ(c.ok, found);
        if (c.folder) {
            EXPECT_EQ(std::vector<CString>{c.folder}, m_server.folders);
        } else {
            EXPECT_TRUE(m_server.folders.empty());
        }
    }
    EXPECT_EQ(CString("QWgmTVQrizupeAZnTFYvy4DjXS=="), m_server.credentials.back());
    EXPECT_EQ(0, m_server.marked) << "every document object is released";

    m_server.allowed = 0;
    // The two refusals differ in found: a user who is not allowed leaves it TRUE, an unknown
    // folder makes it FALSE. Each check starts from the opposite value.
    BOOL found = FALSE;
    EXPECT_FALSE(CheckFolderAccess("/shop/page.htm", 2, &found));
    EXPECT_TRUE(found);
    m_server.knowsFolder = false;
    EXPECT_FALSE(CheckFolderAccess("/shop/page.htm", 2, &found));
    EXPECT_FALSE(found);
    // The refused user's document was released too; the unknown folder never handed one out.
    EXPECT_EQ(0, m_server.marked);
}

// These tests use no fixture, so no recording server is installed, and they rely on the fixture's
// TearDown having put the earlier library back.
TEST(LocalServerSessionless, AnswersAsAServerWithoutSessions)
{
    BOOL found = TRUE;
    EXPECT_FALSE(CheckFolderAccess("/shop/page.htm", 2, &found));
    EXPECT_FALSE(found);
    ServerDocObject doc;
    EXPECT_FALSE(IsServerUserAllowed(&doc, 1));
    ScriptedRequests nothingToConfigure; // a decision put fails the test
    EXPECT_TRUE(CheckServerConfiguration(1, nothingToConfigure));
    EXPECT_FALSE(ServerErrorText(404).IsEmpty());
}

TEST(LocalServerSessionless, HostTests)
{
    EXPECT_EQ(inet_addr("10.1.2.3"), ResolveHostAddress("10.1.2.3"));
    // All bits set is the failure value, the same as INADDR_NONE. Names under .invalid are
    // reserved and never resolve.
    EXPECT_EQ(0xFFFFFFFFu, ResolveHostAddress("no-such-host.invalid"));
    EXPECT_EQ(0xFFFFFFFFu, ResolveHostAddress(""));
    // Hosts are compared by address and not by spelling. A name that does not resolve matches
    // nothing here.
    EXPECT_TRUE(IsSameHost("127.0.0.1", "localhost"));
    EXPECT_TRUE(IsSameHost("10.1.2.3", "10.1.2.3"));
    EXPECT_FALSE(IsSameHost("10.1.2.3", "10.1.2.4"));
    EXPECT_FALSE(IsSameHost("10.1.2.3", "no-such-host.invalid"));

    // No host name, null or empty, counts as the server itself.
    EXPECT_TRUE(IsServerHost(nullptr));
    EXPECT_TRUE(IsServerHost(""));
    ServerSession().serverHost = "127.0.0.1";
    EXPECT_TRUE(IsServerHost("localhost"));
    EXPECT_FALSE(IsServerHost("10.1.2.3"));
    EXPECT_FALSE(IsServerHost("no-such-host.invalid"));
    // Without a fixture nothing else resets the session. A failed EXPECT does not leave the test,
    // so this line is still reached.
    ServerSession() = ServerSessionValues();
}

} // namespace
