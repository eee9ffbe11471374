#include <gtest/gtest.h>

#include <string>

#include "app/AppEnvironment.h"
#include "app/ui/EditorSessionHost.h"
#include "platform/core/File.h"
#include "platform/core/Profile.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "tests/support/TestSupport.h"

namespace {

// The application's answer to the page editor, over an environment of the test's own. The
// editor frames stand in as two distinct addresses: the host only keeps and compares them.
class AppEditorSessionHost : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_profile = WriteTempFile("tradewyn.ini", "[Recent File List Local]\nFile1=/webs/a.htm\n");
    }
    wxFrame* First() { return reinterpret_cast<wxFrame*>(&m_first); }
    wxFrame* Second() { return reinterpret_cast<wxFrame*>(&m_second); }
    CString Entry(const char* key) { return GetPrivateProfileCString("Recent File List Local", key, "", m_profile); }

    CAppEnvironment m_env;
    CEditorSessionHost m_host{m_env};
    CString m_profile;
    int m_first = 0, m_second = 0;
};

} // namespace

// Only the active editor ends the session: a frame that goes after the next editor started
// leaves that editor its recent pages, and the last one writes them back.
TEST_F(AppEditorSessionHost, OnlyTheActiveEditorEndsTheSession)
{
    EXPECT_EQ(m_host.GetActiveEditor(), nullptr);
    EXPECT_EQ(m_host.GetRecentPages(), nullptr);

    m_host.BeginEditorSession(First(), m_profile);
    EXPECT_EQ(m_host.GetActiveEditor(), First());
    ASSERT_NE(m_host.GetRecentPages(), nullptr);
    ASSERT_EQ(m_host.GetRecentPages()->GetCount(), 1);
    EXPECT_EQ((*m_host.GetRecentPages())[0], CString("/webs/a.htm"));

    m_host.BeginEditorSession(Second(), m_profile);
    EXPECT_EQ(m_host.GetActiveEditor(), Second());
    EXPECT_FALSE(m_host.EndEditorSession(First(), m_profile)) << "the first frame is no longer the active one";
    EXPECT_EQ(m_host.GetActiveEditor(), Second());
    ASSERT_NE(m_host.GetRecentPages(), nullptr);

    m_host.GetRecentPages()->Add("/webs/b.htm");
    EXPECT_TRUE(m_host.EndEditorSession(Second(), m_profile));
    EXPECT_EQ(m_host.GetActiveEditor(), nullptr);
    EXPECT_EQ(m_host.GetRecentPages(), nullptr);
    EXPECT_EQ(Entry("File1"), CString("/webs/b.htm"));
    EXPECT_EQ(Entry("File2"), CString("/webs/a.htm"));
    EXPECT_FALSE(m_host.EndEditorSession(Second(), m_profile)) << "a session ends once";
    EXPECT_FALSE(m_host.EndEditorSession(nullptr, m_profile));
}

// The temporary page file is the environment's own, in its private folder, and a page opened is
// copied into it; the background picture switch is the environment's too.
TEST_F(AppEditorSessionHost, TempPageFileAndBackgroundSwitchAreTheEnvironments)
{
    ASSERT_FALSE(m_host.GetTempPageFile().IsEmpty());
    EXPECT_EQ(m_host.GetTempPageFile(), m_env.GetTempFileName());
    EXPECT_EQ(m_host.GetTempFolder(), m_env.GetTempFolder());
    EXPECT_EQ(m_host.GetTempPageFile().Left(m_host.GetTempFolder().GetLength()), m_host.GetTempFolder());

    const CString page = WriteTempFile("web/home.htm", "<p>Home</p>");
    ASSERT_TRUE(m_host.CopyToTempPageFile(page));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(m_host.GetTempPageFile(), bytes));
    EXPECT_EQ(bytes, "<p>Home</p>");
    ASSERT_TRUE(m_host.CopyToTempPageFile(CString()));
    ASSERT_TRUE(ReadWholeFile(m_host.GetTempPageFile(), bytes));
    EXPECT_EQ(bytes, "") << "no source empties the page file";
    EXPECT_FALSE(m_host.CopyToTempPageFile(TempDir() + "missing.htm"));

    EXPECT_FALSE(m_host.IsBackgroundImageShown()) << "off at start";
    m_host.SetBackgroundImageShown(true);
    EXPECT_TRUE(m_env.m_bShowBackgroundImage);
    EXPECT_TRUE(m_host.IsBackgroundImageShown());
}
