// The shipped page packages in the site designer: a new web is offered Logon to Web, Discussion
// Groups and the Online Store while it has none of that kind (never the admin home, which comes
// with them), adding one copies its pages, scripts and tables and brings the admin pages, the
// Data and Wizard buttons reach their sheets, and Remove takes the module whole.

#include <string>
#include <vector>

#include "platform/core/UserPrompt.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/WebIndex.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "tests/addpage/FakeAddPageUi.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"

namespace {

// The designer's host: it keeps the page kinds the installation's packages give.
class KindsHost : public CWebIndexHost
{
public:
    std::vector<std::unique_ptr<CWebPageKind>>* GetPageKinds() override { return &kinds; }
    std::vector<std::unique_ptr<CWebPageKind>> kinds;
};

class SitePackagesAddPage : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        // The page kinds of the shipped installation, read as the designer reads them.
        CUserResult scannerTold;
        CWebIndex scanner(CString(), m_web.tree.get(), &m_host, FALSE, scannerTold);
        scanner.ScanWebFolders(SourceDir() + "install/source");
        EXPECT_EQ(scannerTold.Texts(), std::vector<CString>{}) << "the shipped packages read cleanly";
        m_generator = std::make_unique<CPageGenerator>(*m_web.tree, m_web.web, m_web.install, "meadow");
        m_applier = std::make_unique<CStyleApplier>(*m_generator);
        m_adder = std::make_unique<CPageAdder>(*m_web.tree, *m_applier, m_ui, m_requests);
        m_adder->SetDataFolder(m_web.web + "db/");
        m_adder->SetWebName("Acme");
        m_adder->SetPageKinds(&m_host.kinds);
        m_adder->SetHost(&m_host);
        ASSERT_TRUE(CreateFolder(m_web.web + "db/"));
    }
    bool Offers(int type) const
    {
        for (const CPageTypeEntry& e : m_adder->GetComboEntries())
            if (e.nType == type) return true;
        return false;
    }
    bool Exists(const char* name) const { return FileExists(m_web.web + name); }
    bool HasKind(int type) const
    {
        for (const auto& k : m_host.kinds)
            if (k->m_nPageType == type) return true;
        return false;
    }
    HSITEITEM Page(const char* file) const { return m_adder->FindPage(0, file, -1); }

    DesignerWeb m_web;
    KindsHost m_host;
    FakeAddPageUi m_ui;
    ScriptedPageRequests m_requests;
    std::unique_ptr<CPageGenerator> m_generator;
    std::unique_ptr<CStyleApplier> m_applier;
    std::unique_ptr<CPageAdder> m_adder;
};

TEST_F(SitePackagesAddPage, SitePackagesNewWebIsOfferedThePackageKinds)
{
    ASSERT_TRUE(HasKind(PAGE_LOGON));
    ASSERT_TRUE(HasKind(PAGE_STORE));
    ASSERT_TRUE(HasKind(PAGE_ADMIN_HOME));
    m_adder->FillPageTypeCombo();
    EXPECT_TRUE(Offers(PAGE_LOGON));
    EXPECT_TRUE(Offers(PAGE_STORE));
    // The discussion groups come with their package, when it is installed.
    EXPECT_EQ(Offers(PAGE_DISCUSSION), HasKind(PAGE_DISCUSSION));
    EXPECT_FALSE(Offers(PAGE_ADMIN_HOME)) << "the admin home comes with the pages it administers";
    for (const CPageTypeEntry& e : m_adder->GetComboEntries())
        if (e.nType == PAGE_LOGON) {
            EXPECT_EQ(e.strTitle, "Logon");
        }
}

TEST_F(SitePackagesAddPage, SitePackagesLogonIsAddedWithItsAdminPagesAndRemovedWhole)
{
    m_adder->FillPageTypeCombo();
    m_adder->SetComboType(PAGE_LOGON);
    m_ui.place = PLACE_HOME;
    m_ui.wizard = WizardResult::Finish;
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});
    HSITEITEM secure = Page("secure.html");
    ASSERT_NE(secure, nullptr);
    EXPECT_EQ(m_web.tree->GetParentItem(secure), m_web.home);
    EXPECT_EQ(secure->GetPage()->m_nPageType, PAGE_LOGON);
    // The logon switches open as the page is added.
    EXPECT_EQ(m_ui.wizardTypes, std::vector<int>{PAGE_LOGON});
    // Its pages, script, mail text and tables are in the web.
    for (const char* f : {"secure.html", "secure.quib", "secure_EMAIL.txt", "db/users.dbf", "db/sec_sess.dbf",
                          "db/sec_fail.dbf", "db/sec_known.dbf"})
        EXPECT_TRUE(Exists(f)) << f;
    // The admin pages came first, with the users page below the admin home, secured for admins.
    HSITEITEM admin = Page("admin.html");
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->GetPage()->m_nPageType, PAGE_ADMIN_HOME);
    HSITEITEM users = Page("sec_users.html");
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(m_web.tree->GetParentItem(users), admin);
    EXPECT_NE(users->GetPage()->m_nSecure, 0);
    EXPECT_EQ(users->GetPage()->m_strGroup, "admin");
    EXPECT_TRUE(Exists("sec_users.quib"));
    // Only while the web has none: the kind leaves the list.
    EXPECT_FALSE(Offers(PAGE_LOGON));
    m_adder->SetComboType(PAGE_STORE);
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});
    int admins = 0;
    for (HSITEITEM i = m_web.tree->GetRootItem(); i; i = m_web.tree->GetNextItemDepthFirst(i))
        admins += i->GetPage()->GetHtmlFile().CompareNoCase("admin.html") == 0;
    EXPECT_EQ(admins, 1) << "one admin home for every module";

    // Data on the logon page opens its switches; the store's page has its data sheet and wizard.
    m_ui.wizardTypes.clear();
    m_web.tree->SelectItem(secure);
    EXPECT_TRUE(m_adder->CanEditData());
    EXPECT_FALSE(m_adder->CanRunWizard());
    m_adder->OnData();
    EXPECT_EQ(m_ui.wizardTypes, std::vector<int>{PAGE_LOGON});
    HSITEITEM store = Page("st_main.html");
    ASSERT_NE(store, nullptr);
    m_web.tree->SelectItem(store);
    EXPECT_TRUE(m_adder->CanEditData());
    EXPECT_TRUE(m_adder->CanRunWizard());

    // Remove takes the module: its page, script and files; the users table is kept when asked.
    m_web.tree->SelectItem(secure);
    {
        // Remove the module; keep of its files: mail text no, users yes, sessions no, failures no,
        // the browsers users logged on from no.
        m_requests.Script()
            .Answer<CRemovePagesRequest>(RemovePages::Remove)
            .Answer<CKeepPackageFileRequest>(PackageFile::Delete)
            .Answer<CKeepPackageFileRequest>(PackageFile::Keep)
            .Answer<CKeepPackageFileRequest>(PackageFile::Delete)
            .Answer<CKeepPackageFileRequest>(PackageFile::Delete)
            .Answer<CKeepPackageFileRequest>(PackageFile::Delete);
        CUserResult told;
        EXPECT_TRUE(m_adder->RemovePage(told));
        EXPECT_TRUE(told.notices.empty());
        ASSERT_EQ(m_requests.Made().Count(), 6u);
        EXPECT_TRUE(m_requests.Made().Made<CRemovePagesRequest>(0)->module);
        const CKeepPackageFileRequest* users = m_requests.Made().Made<CKeepPackageFileRequest>(2);
        ASSERT_NE(users, nullptr);
        EXPECT_EQ(users->file, "users.dbf");
    }
    EXPECT_EQ(Page("secure.html"), nullptr);
    for (const char* f :
         {"secure.html", "secure.quib", "secure_EMAIL.txt", "db/sec_sess.dbf", "db/sec_fail.dbf", "db/sec_known.dbf"})
        EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Exists("db/users.dbf"));
    EXPECT_NE(Page("admin.html"), nullptr) << "the admin pages stay for the store";
    EXPECT_TRUE(Offers(PAGE_LOGON));
    // The index written holds no entry of the module.
    CSiteTree back(m_web.web);
    ASSERT_EQ(back.LoadIndex().outcome, IndexReadResult::Read);
    for (HSITEITEM i = back.GetRootItem(); i; i = back.GetNextItemDepthFirst(i))
        EXPECT_NE(i->GetPage()->GetHtmlFile(), "secure.html");
}

} // namespace
