// The admin's password typed on the program's Logon page, with letters beyond ASCII, opens the
// admin's pages of the web on a real Apache 2.4 host with quib-cgi, logged on in headless
// Chromium; every page the host's runtime sends says its charset.

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "platform/publish/HostRules.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/runtime/SitePackagesWeb.h"
#include "tests/support/ApacheHost.h"
#include "tests/support/ModalScript.h"
#include "ui/base/CWizardSheet.h"
#include "wizards/ui/SecurityWizard.h"

namespace {

class SitePackagesApacheLogonPage : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted());
        if (access("/usr/sbin/apache2", X_OK) != 0)
            GTEST_FAIL() << "apache2 is not installed (scripts/deps/runtime.txt)";
        base = TempDir().str();
        docroot = base + "htdocs";
        web = docroot + "/shop/";
        MakeNewWeb(docroot, web, "meadow", 2);
        InstallLogonPackages(web);
        WriteProtectedPages(web);
        WriteSecuritySettings(web, "Off", "On", "Off");
    }
    void TearDown() override
    {
        StopGroup(apache);
        TwTest::TearDown();
    }
    void StartApache()
    {
        CString error;
        ASSERT_TRUE(WriteHostRules(CString(web.c_str()), error)) << error.str();
        port = FindFreePort();
        ASSERT_TRUE(OpenToApacheUser(docroot));
        WriteTempFile("apache.conf", ApacheConfig(base, docroot, BinaryDir().str() + std::string("bin/"), port, 3));
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForHostPort(port)) << SitePackagesRead(base + "apache-error.log");
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/shop/"; }

    std::string base, docroot, web;
    int port = 0;
    pid_t apache = -1;
};

TEST_F(SitePackagesApacheLogonPage, SitePackagesAnAdminPasswordBeyondAsciiTypedOnTheLogonPageLogsOn)
{
    // A German owner's password: the browser sends its letter beyond ASCII in the page's charset.
    const std::string password = "R\xC3\xB6ster-Admin 2026";
    CSecurityPage page;
    WhenOpen<CCWizardSheet>([&](CCWizardSheet* sheet) {
        auto* security = wxDynamicCast(page.GetDlgItem(CSecurityPage::IDC_SECURITY), wxCheckBox);
        ASSERT_NE(security, nullptr);
        security->SetValue(true);
        wxCommandEvent ticked(wxEVT_CHECKBOX, CSecurityPage::IDC_SECURITY);
        ticked.SetInt(1);
        ticked.SetEventObject(security);
        security->GetEventHandler()->ProcessEvent(ticked);
        auto* edit = wxDynamicCast(page.GetDlgItem(CSecurityPage::IDC_ADMIN_PASSWORD), wxTextCtrl);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->IsEnabled());
        // Typed into the focused field, as the keyboard's input method hands the text over.
        edit->SetFocus();
        edit->WriteText(wxString::FromUTF8(password.c_str()));
        sheet->PressButton(PSBTN_FINISH);
    });
    ASSERT_EQ(RunSecurityWizard(nullptr, CString(web.c_str()), page), ID_WIZFINISH);
    StartApache();

    // The logon page declares its charset in its header and in its head.
    const std::string head = "GET /shop/secure.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    RawResponse r = SendRaw(port, head, kScriptAnswerWait);
    EXPECT_EQ(r.Header("Content-Type"), "text/html; charset=windows-1252") << r.head;
    EXPECT_NE(r.body.find("charset=windows-1252\">"), std::string::npos) << r.body.substr(0, 400);

    std::string raw;
    auto pages = RunBrowser(base,
                            {Step("go", Base() + "secure.html?ref=members.html"),
                             Step("fill", "#logonform input[name=USERID]", "admin"),
                             Step("fill", "#logonform input[name=PASSWORD]", password), Step("click", "#logon"),
                             Step("dom", "logon"), Step("go", Base() + "sec_users.html"), Step("dom", "users")},
                            &raw);
    EXPECT_EQ(pages["logon"].html.find("The user id or the password is not right"), std::string::npos) << raw;
    EXPECT_NE(pages["users"].url.find("sec_users.html"), std::string::npos) << raw;
    EXPECT_EQ(pages["users"].url.find("secure.html"), std::string::npos) << raw;
    EXPECT_NE(pages["users"].html.find("id=\"user-admin\""), std::string::npos) << raw;
}

} // namespace
