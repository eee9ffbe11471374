// The publishing library's two calls and dialogs on wx.

#include <filesystem>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/init.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "platform/publish/PublishDll.h"
#include "platform/publish/PublishProperties.h"
#include "platform/publish/wx/PublishProgressDlg.h"
#include "platform/publish/wx/WebPropertiesDlg.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

// Exists for its initialiser, which registers the wx environment during static initialisation,
// before the tests run.
const bool g_registered = RegisterWxTestEnvironment({}, {}, true);

class PublishWx : public TwTest
{
protected:
    CString Web() const { return TempDir() + "MyWeb/"; }
    CString Dest() const { return TempDir() + "dest/"; }
    // Not part of SetUp, because some tests need a web without a target. With the target saved, a
    // publish goes ahead without opening the Web Properties dialog.
    void SetUpLocalTarget()
    {
        WriteTestWeb(Web());
        CreateFolder(Dest());
        CPublishProperties p;
        p.protocol = PublishProtocol::LocalFolder;
        p.remoteFolder = Dest();
        // Saved after WriteTestWeb, which writes a MyWeb.ini of its own into the same folder.
        ASSERT_TRUE(p.Save(Web()));
    }
};

// Stands in for the user of the Web Properties dialog: fills in a local folder target and
// presses OK (kept open, as the real OK does, when the fields are refused), or cancels.
class FillWebProperties : public wxExpectModalBase<CWebPropertiesDlg, FillWebProperties>
{
public:
    explicit FillWebProperties(const CString& destination, bool cancel = false)
        : m_destination(destination), m_cancel(cancel)
    {
    }

protected:
    // wxTEST_DIALOG calls this in place of showing the dialog, and the value returned here is what
    // ShowModal gives the library.
    int OnInvoked(CWebPropertiesDlg* dlg) const override
    {
        if (m_cancel) return wxID_CANCEL;
        // The choice goes by position: 0 is FTP, 2 is SFTP and 3 a local folder. Reordering the
        // list in the dialog breaks the numbers used in these tests.
        dlg->ProtocolChoice()->SetSelection(3);
        dlg->FolderEdit()->ChangeValue(ToWx(m_destination));
        // Apply checks the fields and saves them. If it refuses, the dialog ends as cancelled, so
        // the test sees a wrong result instead of waiting for a user.
        return dlg->Apply() ? wxID_OK : wxID_CANCEL;
    }

private:
    CString m_destination;
    bool m_cancel;
};

} // namespace

TEST_F(PublishWx, WebPropertiesCallRunsTheDialogAndSaves)
{
    CreateFolder(Web());
    CreateFolder(Dest());
    int result = 0;
    // The macro runs the call as a statement and yields no value, hence the variable. It also
    // fails the test if the expected dialog does not come up.
    wxTEST_DIALOG(result = DLL_PUBLISH_WebPropertiesDataEdit("/opt/tradewyn/", Web(), "My Web", ""),
                  FillWebProperties(Dest()));
    EXPECT_EQ(result, IDOK);
    // Read back from disk, so this checks what was saved and not what the dialog held.
    const CPublishProperties p = CPublishProperties::Load(Web());
    EXPECT_EQ(p.protocol, PublishProtocol::LocalFolder);
    EXPECT_EQ(p.remoteFolder, Dest());

    wxTEST_DIALOG(result = DLL_PUBLISH_WebPropertiesDataEdit("/opt/tradewyn/", Web(), "My Web", ""),
                  FillWebProperties(Dest(), true));
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PublishWx, PublishOfAWebNeverSetUpAsksForTheTargetFirst)
{
    WriteTestWeb(Web());
    CreateFolder(Dest());
    {
        // Cancelled: nothing is published.
        ScriptedMessageBoxes boxes;
        // Answers the notice only; the dialog after it is handled by FillWebProperties. Each
        // message box a call shows needs its answer queued beforehand, in order.
        boxes.Answer(IDOK);
        int result = -1;
        wxTEST_DIALOG(result = DLL_PUBLISH_Publish("", Web(), "My Web", ""), FillWebProperties(Dest(), true));
        EXPECT_EQ(result, PUBLISH_RESULT_NOT_SET_UP);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Set up where this web is published first."});
        EXPECT_TRUE(ReadTree(Dest()).empty());
    }
    {
        ScriptedMessageBoxes boxes;
        // One answer for the notice that the web is not set up, one for the closing message. The
        // same call goes on to publish once the dialog is accepted, with no second call needed.
        boxes.Answer(IDOK).Answer(IDOK);
        int result = -1;
        wxTEST_DIALOG(result = DLL_PUBLISH_Publish("", Web(), "My Web", ""), FillWebProperties(Dest()));
        EXPECT_EQ(result, PUBLISH_RESULT_DONE);
        // Asserted, not just expected, because the next line reads element 1.
        ASSERT_EQ(boxes.Texts().size(), 2u);
        EXPECT_NE(boxes.Texts()[1].Find("Publishing finished"), -1) << boxes.Texts()[1].c_str();
        EXPECT_EQ(ReadTree(Dest()), SiteFiles());
    }
}

TEST_F(PublishWx, PropertiesDialogShowsAndSavesTheWebsSettings)
{
    CreateFolder(Web());
    CPublishProperties saved;
    saved.protocol = PublishProtocol::Sftp;
    saved.host = "files.example.org";
    saved.user = "me";
    saved.password = "pw";
    saved.remoteFolder = "www";
    ASSERT_TRUE(saved.Save(Web()));

    CWebPropertiesDlg dlg(nullptr, Web(), "My Web", "");
    EXPECT_EQ(dlg.GetTitle(), "Web Properties - My Web");
    EXPECT_EQ(dlg.ProtocolChoice()->GetSelection(), 2);
    EXPECT_EQ(dlg.HostEdit()->GetValue(), "files.example.org");
    EXPECT_EQ(dlg.PasswordEdit()->GetValue(), "pw");
    // No port was set above, and the box stays empty for that instead of showing a number.
    EXPECT_TRUE(dlg.PortEdit()->GetValue().empty());

    dlg.ProtocolChoice()->SetSelection(0);
    dlg.HostEdit()->ChangeValue("127.0.0.1");
    dlg.PortEdit()->ChangeValue("2121");
    dlg.PasswordEdit()->ChangeValue("new");
    // ChangeValue and SetValue on these controls do not act as the user's click or typing would,
    // so the test relies on Apply reading the controls themselves.
    dlg.PassiveCheck()->SetValue(false);
    ASSERT_TRUE(dlg.Apply());
    const CPublishProperties p = CPublishProperties::Load(Web());
    EXPECT_EQ(p.protocol, PublishProtocol::Ftp);
    EXPECT_EQ(p.host, "127.0.0.1");
    EXPECT_EQ(p.port, 2121);
    EXPECT_EQ(p.password, "new");
    EXPECT_FALSE(p.passive);
    // The folder was not touched in the dialog, so it must come through a change of protocol
    // unaltered.
    EXPECT_EQ(p.remoteFolder, "www");
}

// A folder on this computer named in letters the web's code page (Windows-1252) lacks is kept as
// the file system names it, not with "?" for letters; a user name in them is refused, naming the
// field and quoting it, and nothing is saved; a password is quoted only by the letters refused.
TEST_F(PublishWx, PropertiesDialogKeepsAFolderOfAnyNameAndRefusesTextTheCodePageLacks)
{
    CreateFolder(Web());
    // Spelled as UTF-8 bytes, so the name does not depend on the encoding of this source file.
    const std::string greek = "\xce\x94\xce\xb7\xce\xbc\xce\xbf\xcf\x83\xce\xaf\xce\xb5\xcf\x85\xcf\x83\xce\xb7";
    const std::string folder = std::string(TempDir().str()) + greek;
    CreateFolder(CString(folder.c_str()));
    {
        CWebPropertiesDlg dlg(nullptr, Web(), "My Web", "");
        dlg.ProtocolChoice()->SetSelection(3);
        dlg.FolderEdit()->ChangeValue(wxString::FromUTF8(folder));
        ASSERT_TRUE(dlg.Apply());
    }
    CPublishProperties p = CPublishProperties::Load(Web());
    EXPECT_EQ(p.protocol, PublishProtocol::LocalFolder);
    EXPECT_EQ(p.remoteFolder.str(), folder);
    {
        CWebPropertiesDlg dlg(nullptr, Web(), "My Web", "");
        // A second dialog reads the folder from the saved settings, which checks the way back from
        // file to screen as well.
        EXPECT_EQ(dlg.FolderEdit()->GetValue().utf8_string(), folder);
        const struct
        {
            // Points into the dialog above, so the table must not outlive it.
            wxTextCtrl* box;
            // The start of the expected message. The e with an accent is in Windows-1252 and is
            // not complained of; only the Greek letter is. The user name is quoted whole, the
            // password by that letter alone, so the rest of it never shows on screen.
            const char* told;
        } cases[] = {
            {dlg.UserEdit(), "\"User name\" cannot keep \xce\xbc (\"Caf\xc3\xa9\xce\xbc\")"},
            {dlg.PasswordEdit(), "\"Password\" cannot keep \xce\xbc (\"\xce\xbc\")"},
        };
        dlg.ProtocolChoice()->SetSelection(0);
        // Without a host the dialog would refuse for that reason, and the test would not reach the
        // text it is about.
        dlg.HostEdit()->ChangeValue("files.example.org");
        for (const auto& c : cases) {
            // Both boxes get good text before one is spoiled. Otherwise the bad user name of the
            // first case would still be there in the second and be refused in place of the
            // password.
            dlg.UserEdit()->ChangeValue("me");
            dlg.PasswordEdit()->ChangeValue("pw");
            c.box->ChangeValue(wxString::FromUTF8("Caf\xc3\xa9\xce\xbc"));
            ScriptedMessageBoxes boxes;
            boxes.Answer(IDOK);
            EXPECT_FALSE(dlg.Apply());
            ASSERT_EQ(boxes.Shown().size(), 1u);
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the expected text.
            EXPECT_EQ(boxes.Shown()[0].text.str().rfind(c.told, 0), 0u) << boxes.Shown()[0].text.str();
            // The refused text stays in the box for the user to correct.
            EXPECT_EQ(c.box->GetValue(), wxString::FromUTF8("Caf\xc3\xa9\xce\xbc"));
        }
    }
    // The dialog stood on FTP when it was refused, so finding the local folder still there shows
    // that nothing was written.
    EXPECT_EQ(CPublishProperties::Load(Web()).protocol, PublishProtocol::LocalFolder);
}

TEST_F(PublishWx, PropertiesDialogRefusesBadFieldsAndSavesNothing)
{
    CreateFolder(Web());
    const struct
    {
        int protocol;
        const char* host;
        const char* port;
        // The rows cover an empty host, a port that is no number, a port above 65535 and an empty
        // local folder. The last has no host either, but is refused for the folder, since a local
        // target needs no host.
        const char* messagePart;
    } cases[] = {
        {0, "", "", "host name"},
        {0, "ftp.example.net", "port", "port"},
        {1, "ftp.example.net", "99999", "port"},
        {3, "", "", "folder"},
    };
    for (const auto& c : cases) {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // A new dialog for each row, so no field carries over from the row before.
        CWebPropertiesDlg dlg(nullptr, Web(), "", "");
        dlg.ProtocolChoice()->SetSelection(c.protocol);
        dlg.HostEdit()->ChangeValue(c.host);
        dlg.PortEdit()->ChangeValue(c.port);
        dlg.FolderEdit()->ChangeValue("");
        EXPECT_FALSE(dlg.Apply()) << c.host << " " << c.port;
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].Find(c.messagePart), -1) << boxes.Texts()[0].c_str();
        // The web folder was made empty, so this file could only come from a save.
        EXPECT_FALSE(FileExists(Web() + "MyWeb.ini"));
    }
}

TEST_F(PublishWx, PublishCallSendsTheWebAndSaysSo)
{
    SetUpLocalTarget();
    const int files = static_cast<int>(SiteFiles().size());
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // The last argument becomes the caption of the message box, as checked below.
        EXPECT_EQ(DLL_PUBLISH_Publish("/opt/tradewyn/", Web(), "My Web", "Tradewyn"), PUBLISH_RESULT_DONE);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "Tradewyn");
        CString expected;
        expected.Format("Publishing finished: %d file(s) sent, 0 unchanged.", files);
        EXPECT_EQ(boxes.Shown()[0].text, expected);
    }
    EXPECT_EQ(ReadTree(Dest()), SiteFiles());
    {
        // Nothing changed: the user is offered everything again, and saying no sends nothing.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        EXPECT_EQ(DLL_PUBLISH_Publish("/opt/tradewyn/", Web(), "My Web", ""), PUBLISH_RESULT_UP_TO_DATE);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(boxes.Shown()[0].text.Find("publish everything again?"), -1) << boxes.Shown()[0].text.c_str();
        // Checks that the box offers Yes and No, which the queued IDNO needs to be a possible
        // answer.
        EXPECT_EQ(boxes.Shown()[0].type & MB_YESNO, UINT(MB_YESNO));
    }
}

TEST_F(PublishWx, PublishCallOffersEverythingAgainAndAsksBeforeRemoving)
{
    SetUpLocalTarget();
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        ASSERT_EQ(DLL_PUBLISH_Publish("", Web(), "My Web", ""), PUBLISH_RESULT_DONE);
    }
    // A page deleted on the host comes back when the user asks for everything again.
    ASSERT_TRUE(RemoveFile(Dest() + "home.html"));
    {
        ScriptedMessageBoxes boxes;
        // Yes to publishing everything again, then OK to the closing message. The offer comes
        // although home.html is gone from the host: what needs sending is judged from the web's
        // side, where nothing changed.
        boxes.Answer(IDYES).Answer(IDOK);
        EXPECT_EQ(DLL_PUBLISH_Publish("", Web(), "My Web", ""), PUBLISH_RESULT_DONE);
        ASSERT_EQ(boxes.Texts().size(), 2u);
        CString done;
        done.Format("Publishing finished: %d file(s) sent, 0 unchanged.", static_cast<int>(SiteFiles().size()));
        EXPECT_EQ(boxes.Texts()[1], done);
        EXPECT_EQ(ReadTree(Dest()), SiteFiles());
    }
    // Pages removed from the web: listed, and removed from the site only on Yes.
    ASSERT_TRUE(RemoveFile(Web() + "search.html"));
    ASSERT_TRUE(RemoveFile(Web() + "images/logo.gif"));
    {
        ScriptedMessageBoxes boxes;
        // The first No keeps the files on the site. With nothing sent or removed, the second box
        // is the offer to publish everything again, declined too.
        boxes.Answer(IDNO).Answer(IDNO);
        EXPECT_EQ(DLL_PUBLISH_Publish("", Web(), "My Web", ""), PUBLISH_RESULT_UP_TO_DATE);
        ASSERT_EQ(boxes.Texts().size(), 2u);
        EXPECT_EQ(boxes.Texts()[0], "These files are on the published site but no longer in the web:\n\n"
                                    "    images/logo.gif\n    search.html\n\nRemove them from the site?");
        EXPECT_EQ(ReadTree(Dest()), SiteFiles());
    }
    {
        // The No above did not make the publisher forget the two files, so it asks about them
        // again.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDYES).Answer(IDOK);
        // Nothing needs sending here; removing files is enough for the result to be done and not
        // up to date.
        EXPECT_EQ(DLL_PUBLISH_Publish("", Web(), "My Web", ""), PUBLISH_RESULT_DONE);
        ASSERT_EQ(boxes.Texts().size(), 2u);
        EXPECT_NE(boxes.Texts()[1].Find("2 file(s) removed from the site."), -1) << boxes.Texts()[1].c_str();
        EXPECT_EQ(ReadTree(Dest()).count("search.html"), 0u);
        EXPECT_EQ(ReadTree(Dest()).count("images/logo.gif"), 0u);
    }
}

TEST_F(PublishWx, LongRemovalListIsShortenedToFitTheScreen)
{
    SetUpLocalTarget();
    ASSERT_TRUE(CreateFolder(Web() + "old/"));
    // Counting from 100 gives every name three digits, so the order by text is also the order by
    // number: p100 to p139.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(WriteWholeFile(Web() + "old/p" + CString(std::to_string(100 + i)) + ".html", "x"));
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        ASSERT_EQ(DLL_PUBLISH_Publish("", Web(), "My Web", ""), PUBLISH_RESULT_DONE);
    }
    std::filesystem::remove_all(FsPath(Web() + "old/"));
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO).Answer(IDNO);
    DLL_PUBLISH_Publish("", Web(), "My Web", "");
    ASSERT_FALSE(boxes.Texts().empty());
    const CString question = boxes.Texts()[0];
    // The list shows 15 names, p100 to p114, and sums up the rest: 40 - 15 = 25 more. A change to
    // the limit moves all three checks.
    EXPECT_NE(question.Find("old/p114.html\n"), -1);
    EXPECT_EQ(question.Find("old/p115.html"), -1);
    EXPECT_NE(question.Find("... and 25 more"), -1) << question.c_str();
}

TEST_F(PublishWx, PublishCallReportsAFailureAndAMissingWeb)
{
    SetUpLocalTarget();
    // The destination folder has gone since the properties were saved.
    ASSERT_EQ(::rmdir(FsPath(Dest()).c_str()), 0);
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        EXPECT_EQ(DLL_PUBLISH_Publish("", Web(), "My Web", ""), PUBLISH_RESULT_FAILED);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(boxes.Shown()[0].text.Find("does not exist"), -1);
        EXPECT_NE(boxes.Shown()[0].type & MB_ICONEXCLAMATION, 0u);
    }
    {
        ScriptedMessageBoxes boxes;
        // One answer for each of the two calls below, which share this set of boxes.
        boxes.Answer(IDOK).Answer(IDOK);
        EXPECT_EQ(DLL_PUBLISH_Publish("", TempDir() + "NoWeb/", "", ""), PUBLISH_RESULT_FAILED);
        // -1 sets a failure apart from both IDOK and IDCANCEL.
        EXPECT_EQ(DLL_PUBLISH_WebPropertiesDataEdit("", TempDir() + "NoWeb/", "", ""), -1);
        ASSERT_EQ(boxes.Texts().size(), 2u);
        for (const CString& text : boxes.Texts())
            EXPECT_NE(text.Find("NoWeb/ does not exist"), -1) << text.c_str();
    }
}

TEST_F(PublishWx, ProgressDialogShowsTheFileAndCancelStops)
{
    CPublishProgressDlg dlg(nullptr, "Publish Web");
    CPublishProgress p;
    p.stage = CPublishProgress::Sending;
    p.file = "images/logo.gif";
    p.index = 2;
    p.count = 5;
    // True tells the caller to go on, false to stop. The index is shown as given, so it counts
    // from 1: index 2 of count 5 reads "2 of 5".
    EXPECT_TRUE(dlg.Update(p));
    EXPECT_EQ(dlg.Message(), "Sending images/logo.gif (2 of 5)");

    auto* cancel = Control<wxButton>(dlg.Dialog(), wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    // ProcessEvent handles the click before it returns, so no event loop has to run for the cancel
    // to take effect.
    cancel->GetEventHandler()->ProcessEvent(click);
    p.file = "images/next.gif";
    p.index = 3;
    EXPECT_FALSE(dlg.Update(p));
    // The callback gives the same answer as Update, and asking a second time shows that a cancel
    // lasts.
    EXPECT_FALSE(dlg.Callback()(p));
}
