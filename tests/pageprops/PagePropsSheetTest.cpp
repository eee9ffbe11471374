// The "Page Properties" sheet opened from the site designer's Properties button over a small
// web: changes on every page reach the entry, the copied images and the page list on OK, and
// Cancel leaves all of it alone.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "site/SiteTree.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/DesignWebPageProps.h"
#include "site/styles_ui/BannerTextProperties.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

// Initialised before main runs, so the environment is known to the test framework before the first
// test starts.
const bool g_registered = RegisterWxTestEnvironment();

// The fields the sheet edits, in one line, so that "nothing changed" is one comparison.
std::string Fields(const CWebIndexPage& p)
{
    // The format and the arguments must stay in step: 18 places for 18 fields. A new field on the
    // sheet needs both, or the Cancel test would not see it change. Text goes in as c_str()
    // because a printf-style call cannot take string objects.
    CString s;
    s.Format("%s|%d|%d|%d|%s|%d|%s|%s|%s|%s|%u|%s|%s|%d|%s|%s|%s|%s", p.m_strTitle.c_str(), p.m_nStyleMode,
             p.m_bMenuNew, p.m_nMenuItem, p.m_strMenuText.c_str(), p.m_bBodyLink, p.m_strMenuCustomImg.c_str(),
             p.m_strMenuOnCustomImg.c_str(), p.m_strSubmenuCustomImg.c_str(), p.m_strSubmenuOnCustomImg.c_str(),
             p.m_nBannerOptions, p.m_strBannerText.c_str(), p.m_strBannerSourceFile.c_str(), p.m_nSecure,
             p.m_strUser.c_str(), p.m_strGroup.c_str(), p.m_strLinkPage.c_str(), p.m_strLinkParms.c_str());
    return s.str();
}

// Changing a wxTextCtrl by SetValue sends the text event by itself, so unlike the two helpers
// below no event is built here. A failed check leaves this helper, not the test that called it.
void SetText(CPropertyPage& page, int id, const char* text)
{
    auto* edit = wxDynamicCast(page.GetDlgItem(id), wxTextCtrl);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(ToWx(CString(text)));
}

void SetCheck(CPropertyPage& page, int id, bool on)
{
    auto* box = wxDynamicCast(page.GetDlgItem(id), wxCheckBox);
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(on);
    // SetValue on a check box sends no event. The page's handler, which enables the controls that
    // depend on the box, would not run unless the event were sent by hand.
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    // The event carries the new state too, because a handler may ask the event instead of the
    // control.
    event.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

void ChooseRadio(CPropertyPage& page, int id)
{
    auto* radio = wxDynamicCast(page.GetDlgItem(id), wxRadioButton);
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
    // As with the check box, setting the radio button from code sends nothing, so the click is
    // imitated in full.
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(event);
}

// A control that does not exist counts as disabled, so callers need no null check.
bool IsEnabled(CPropertyPage& page, int id)
{
    wxWindow* w = page.GetDlgItem(id);
    return w && w->IsEnabled();
}

CDesignWebPageProps* OpenSheet()
{
    // The sheet is created inside the designer's command, so no test holds a pointer to it. It is
    // found among the top-level windows, and has to be modal, which tells the running sheet from
    // one that is closed but not yet deleted.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* sheet = dynamic_cast<CDesignWebPageProps*>(w); sheet && sheet->IsModal()) return sheet;
    return nullptr;
}

// Runs the real designer form in a frame over a small web on disk. RunProperties selects a page,
// presses the Properties button and lets a script work the open sheet; the tests then look at the
// entry, the tree and the files. Each test gets a web and a frame of its own.
class PagePropsSheet : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxTestReady()) << "no display: window tests run under xvfb-run";
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        // The page list is written before the form opens, so the tests have a file on disk to
        // compare with after OK or Cancel.
        ASSERT_TRUE(m_web.tree->SaveIndex().ok());
        frame = new wxFrame(nullptr, wxID_ANY, "Build Web", wxDefaultPosition, wxSize(640, 480));
        CDesignerSetup setup;
        setup.installFolder = m_web.install;
        setup.webFolder = m_web.web;
        setup.dataFolder = m_web.web + "data/";
        setup.webName = "Acme Trading";
        setup.styleName = "meadow";
        // The designer's own dialogs: its Properties command runs the real sheet.
        form = new CDesignWebForm(frame, setup);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(form, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Checked here because everything below needs an open web; a failure in SetUp keeps the
        // test body from running.
        ASSERT_EQ(form->OnInitialUpdate(), DesignerStart::Opened);
    }
    void TearDown() override
    {
        // SetUp may have stopped before the frame was made. The form is the frame's child and goes
        // with it.
        if (frame) frame->Destroy();
        // A destroyed frame is deleted in idle time. Running it now means the windows are gone
        // before the base class cleans up.
        if (wxTheApp) wxTheApp->ProcessIdle();
        TwTest::TearDown();
    }

    // Goes through the tree from the root, depth first, and returns the first entry with this file
    // name, or null. The file name is the key because a test may change the title.
    HSITEITEM Find(const char* htmlFile)
    {
        CSiteTree& tree = form->Tree();
        for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
            if (i->GetPage() && i->GetPage()->GetHtmlFile() == htmlFile) return i;
        return nullptr;
    }

    // Selects the page, presses Properties and runs `script` on the open sheet. False when the
    // sheet never opened.
    bool RunProperties(const char* htmlFile, std::function<void(CDesignWebPageProps&)> script)
    {
        HSITEITEM item = Find(htmlFile);
        if (!item) return false;
        form->Tree().SelectItem(item);
        // The button's state depends on the selected entry, so it is brought up to date before it
        // is looked at.
        form->UpdateButtons();
        wxButton* properties = form->Button(CDesignWebForm::IDC_PROPERTIES);
        if (!properties->IsEnabled()) return false;
        bool opened = false;
        // The click below does not return while the modal sheet is open. The script is therefore
        // queued first and runs inside the sheet's own event loop; queued after the click, it
        // would come too late. The captured locals are still alive then, because this function is
        // waiting in ProcessEvent.
        wxTheApp->CallAfter([&] {
            CDesignWebPageProps* sheet = OpenSheet();
            if (!sheet) return;
            opened = true;
            script(*sheet);
            if (sheet->IsModal()) sheet->EndDialog(IDCANCEL); // a script that failed half way
        });
        wxCommandEvent click(wxEVT_BUTTON, CDesignWebForm::IDC_PROPERTIES);
        click.SetEventObject(properties);
        properties->GetEventHandler()->ProcessEvent(click);
        // Tells that the sheet was there, not that the script went well; the checks inside the
        // script report for themselves.
        return opened;
    }

    CString Web() const { return m_web.web; }

    DesignerWeb m_web;
    wxFrame* frame = nullptr;
    CDesignWebForm* form = nullptr;
};

TEST_F(PagePropsSheet, PagePropsOkStoresEveryPageAndCopiesTheImages)
{
    ScriptedMessageBoxes boxes;
    const CString photo = FixturePath("pageprops/photo.JPG");
    const CString banner = FixturePath("pageprops/banner.gif");
    // A banner drawn earlier, so that its removal after OK can be seen.
    ASSERT_TRUE(WriteWholeFile(Web() + "about_banner.gif", std::string("GIF89a-drawn-before")));
    int pages = 0;
    // Both start as the opposite of what is expected, so the checks after the run cannot pass on
    // values that were never set.
    bool menuImagesEnabled = false, bannerTextEnabled = true;
    // A fatal check in this script leaves the script alone. RunProperties then closes the sheet
    // with Cancel, so the test does not hang in it.
    ASSERT_TRUE(RunProperties("about.html", [&](CDesignWebPageProps& sheet) {
        pages = sheet.GetPageCount();
        EXPECT_EQ(FromWx(sheet.GetTitle()), "Page Properties");
        SetText(sheet.m_general, CDesignWebAddGeneral::IDC_TITLE, "About the Firm");
        SetCheck(sheet.m_general, CDesignWebAddGeneral::IDC_NO_STYLE, true);

        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_menu));
        // Read while the Menu page is active. The entry is an image link, the mode that has its
        // menu pictures enabled.
        menuImagesEnabled = IsEnabled(sheet.m_menu, CDesignWebAddMenu::IDC_MENU_IMAGE);
        SetText(sheet.m_menu, CDesignWebAddMenu::IDC_MENU_TEXT, "Who We Are");
        SetCheck(sheet.m_menu, CDesignWebAddMenu::IDC_BODY_LINK, false);
        SetCheck(sheet.m_menu, CDesignWebAddMenu::IDC_MENU_NEW, true);
        EXPECT_TRUE(sheet.m_menu.TakeImage(MENU_IMAGE, photo));

        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_banner));
        // The custom radio comes first, since a picture belongs to a custom banner. The text field
        // is read after the picture is taken, as that is what switches it off.
        ChooseRadio(sheet.m_banner, CDesignWebAddBanner::IDC_CUSTOM);
        EXPECT_TRUE(sheet.m_banner.TakeImage(banner));
        bannerTextEnabled = IsEnabled(sheet.m_banner, CDesignWebAddBanner::IDC_TEXT);

        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_security));
        SetCheck(sheet.m_security, CDesignWebAddSecurity::IDC_SECURE, true);
        EXPECT_TRUE(IsEnabled(sheet.m_security, CDesignWebAddSecurity::IDC_USER));
        SetText(sheet.m_security, CDesignWebAddSecurity::IDC_USER, "Boss");
        SetText(sheet.m_security, CDesignWebAddSecurity::IDC_GROUP, "Admins");
        sheet.OnCommand(IDOK);
    }));
    EXPECT_EQ(pages, 4); // no Link page for a plain page
    EXPECT_TRUE(menuImagesEnabled);
    EXPECT_FALSE(bannerTextEnabled); // a chosen picture clears the generate check

    // Looked up again by file name, which the new title has not touched.
    const CWebIndexPage& about = *Find("about.html")->GetPage();
    EXPECT_EQ(about.m_strTitle, "About the Firm");
    EXPECT_EQ(about.m_nStyleMode, 1);
    EXPECT_EQ(about.m_strMenuText, "Who We Are");
    EXPECT_FALSE(about.m_bBodyLink);
    EXPECT_TRUE(about.m_bMenuNew);
    EXPECT_EQ(about.m_nMenuItem, 1);
    EXPECT_EQ(about.m_strMenuCustomImg, photo);
    EXPECT_EQ(about.m_nBannerOptions, 1u);
    // The chosen picture cleared the generate check, so the text is stored as one blank.
    EXPECT_EQ(about.m_strBannerText, " ");
    EXPECT_EQ(about.m_strBannerSourceFile, banner);
    EXPECT_EQ(about.m_nSecure, 1);
    EXPECT_EQ(about.m_strUser, "boss");
    EXPECT_EQ(about.m_strGroup, "admins");
    // The tree shows titles, so the new one must also have reached the selected item.
    EXPECT_EQ(FromWx(form->TreeCtrl()->GetItemText(form->TreeCtrl()->GetSelection())), "About the Firm");

    // The custom images are in the web under the page's names; the drawn banner goes so that
    // the next build draws it again.
    EXPECT_EQ(FileBytes(Web() + "about_menu.gif"), FileBytes(photo));
    // One chosen menu picture ends up under both the menu and the submenu name.
    EXPECT_EQ(FileBytes(Web() + "about_submenu.gif"), FileBytes(photo));
    EXPECT_EQ(FileBytes(Web() + "about_custom.gif"), FileBytes(banner));
    EXPECT_FALSE(FileExists(Web() + "about_banner.gif"));
    // The page list on disk has the new values.
    const std::string index = FileBytes(Web() + "webindex.web");
    EXPECT_NE(index.find("About the Firm"), std::string::npos);
    EXPECT_NE(index.find("admins"), std::string::npos);
    // With nothing refused and no copy failing, the sheet must not have shown a message.
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(PagePropsSheet, PagePropsCancelChangesNothing)
{
    ScriptedMessageBoxes boxes;
    // A copy of the entry, not a reference, because a reference would follow the changes it is
    // meant to reveal.
    const CWebIndexPage before = *Find("products.html")->GetPage();
    const std::string indexBefore = FileBytes(Web() + "webindex.web");
    // The whole folder is listed so that a leftover of any name shows, be it a menu picture, a
    // custom banner or the working copy.
    const auto filesBefore = ListFolder(Web());
    ASSERT_TRUE(RunProperties("products.html", [&](CDesignWebPageProps& sheet) {
        SetText(sheet.m_general, CDesignWebAddGeneral::IDC_TITLE, "Changed");
        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_menu));
        EXPECT_TRUE(sheet.m_menu.TakeImage(MENU_IMAGE_ON, FixturePath("pageprops/button.gif")));
        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_banner));
        ChooseRadio(sheet.m_banner, CDesignWebAddBanner::IDC_CUSTOM);
        EXPECT_TRUE(sheet.m_banner.TakeImage(FixturePath("pageprops/banner.gif")));
        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_security));
        SetCheck(sheet.m_security, CDesignWebAddSecurity::IDC_SECURE, false);
        sheet.OnCommand(IDCANCEL);
    }));
    // Title, menu, banner, security and link fields are compared as one line by Fields.
    EXPECT_EQ(Fields(*Find("products.html")->GetPage()), Fields(before));
    EXPECT_EQ(FileBytes(Web() + "webindex.web"), indexBefore);
    EXPECT_EQ(ListFolder(Web()), filesBefore);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(PagePropsSheet, PagePropsRefusesBadImagesAndNamesOutsideTheWeb)
{
    ScriptedMessageBoxes boxes;
    // Two messages are expected, the wrong image type and the name outside the web, and each needs
    // its answer ready.
    boxes.Answer(IDOK).Answer(IDOK);
    const CWebIndexPage before = *Find("about.html")->GetPage();
    bool stayed = false;
    ASSERT_TRUE(RunProperties("about.html", [&](CDesignWebPageProps& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_menu));
        EXPECT_FALSE(sheet.m_menu.TakeImage(MENU_IMAGE, FixturePath("pageprops/picture.bmp")));
        // Typed into the field and so not checked yet; the refusal comes with OK.
        SetText(sheet.m_menu, CDesignWebAddMenu::IDC_SUBMENU_IMAGE, "../../outside.gif");
        sheet.OnCommand(IDOK); // refused: the page stays and the sheet stays open
        // Noted before the Cancel below, which closes the sheet and would make both parts false.
        stayed = sheet.IsModal() && sheet.GetActivePage() == &sheet.m_menu;
        sheet.OnCommand(IDCANCEL);
    }));
    EXPECT_TRUE(stayed);
    // The order counts: the bitmap is refused as soon as it is taken, the outside name not before
    // OK.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Requested Image file isn't a valid type.",
                                                   "Image files named on this sheet must be inside the web folder."}));
    EXPECT_EQ(Fields(*Find("about.html")->GetPage()), Fields(before));
}

TEST_F(PagePropsSheet, PagePropsHomePageAndLinkEntries)
{
    ScriptedMessageBoxes boxes;
    bool imageRadio = true, textRadio = true, noLink = false, parentBanner = true, advanced = true;
    ASSERT_TRUE(RunProperties("home.html", [&](CDesignWebPageProps& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_menu));
        imageRadio = IsEnabled(sheet.m_menu, CDesignWebAddMenu::IDC_IMAGE_LINK);
        textRadio = IsEnabled(sheet.m_menu, CDesignWebAddMenu::IDC_TEXT_LINK);
        // No menu is the one menu choice left to the home page.
        noLink = IsEnabled(sheet.m_menu, CDesignWebAddMenu::IDC_NO_LINK);
        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_banner));
        // The home page has no parent to take a banner from.
        parentBanner = IsEnabled(sheet.m_banner, CDesignWebAddBanner::IDC_FROM_PARENT);
        advanced = IsEnabled(sheet.m_banner, CDesignWebAddBanner::IDC_ADVANCED);
        sheet.OnCommand(IDCANCEL);
    }));
    EXPECT_FALSE(imageRadio);
    EXPECT_FALSE(textRadio);
    EXPECT_TRUE(noLink);
    EXPECT_FALSE(parentBanner);
    EXPECT_TRUE(advanced); // the home page's own banner can have its text drawn

    // Advanced... opens the banner text dialog on a copy of the banner; its text comes back.
    std::string shown;
    ASSERT_TRUE(RunProperties("home.html", [&](CDesignWebPageProps& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_banner));
        // Set up before the button is pressed, because the press does not return until the banner
        // dialog has been closed again.
        WhenOpen<CBannerTextProperties>([](CBannerTextProperties* banner) {
            CPropertyPage& general = banner->GeneralPage();
            ASSERT_NE(general.GetWnd(), nullptr);
            SetText(general, CBTGeneralPage::IDC_TEXT, "Spring Fair");
            banner->OnCommand(IDOK);
        });
        wxWindow* button = sheet.m_banner.GetDlgItem(CDesignWebAddBanner::IDC_ADVANCED);
        ASSERT_TRUE(button && button->IsEnabled());
        wxCommandEvent click(wxEVT_BUTTON, CDesignWebAddBanner::IDC_ADVANCED);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        // Read while the sheet is still open, since its controls go away with it.
        if (auto* text = wxDynamicCast(sheet.m_banner.GetDlgItem(CDesignWebAddBanner::IDC_TEXT), wxTextCtrl))
            shown = FromWx(text->GetValue()).str();
        sheet.OnCommand(IDCANCEL);
    }));
    EXPECT_EQ(shown, "Spring Fair");
    // The working copy that the Advanced step made stays in the web folder even though the sheet
    // was cancelled.
    EXPECT_TRUE(FileExists(m_web.web + "TEMPFILE_banner.gif"));

    // A link entry without a target opens on its Link page.
    CWebIndexPage* widgets = Find("widgets.html")->GetPage();
    // Changed in the loaded entry itself. With the target still empty, this is the case in which
    // the sheet must start on its Link page.
    widgets->m_nPageType = PAGE_LINK;
    int pages = 0;
    bool onLink = false;
    ASSERT_TRUE(RunProperties("widgets.html", [&](CDesignWebPageProps& sheet) {
        pages = sheet.GetPageCount();
        onLink = sheet.GetActivePage() == &sheet.m_link;
        SetText(sheet.m_link, CDesignWebAddLink::IDC_URL, "http://example.com/");
        SetText(sheet.m_link, CDesignWebAddLink::IDC_PARMS, "q=1");
        sheet.OnCommand(IDOK);
    }));
    // The four pages of a plain entry and the Link page.
    EXPECT_EQ(pages, 5);
    EXPECT_TRUE(onLink);
    // The pointer taken before the sheet opened still shows the entry, because OK stores into the
    // same object and does not replace it.
    EXPECT_EQ(widgets->m_strLinkPage, "http://example.com/");
    EXPECT_EQ(widgets->m_strLinkParms, "q=1");
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
