// The site designer's pop-up menu and page-type list, which follow the wizards and data steps
// the program has, and Page Properties > Link > Browse Web... through the program's page picker.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/DesignWebPageProps.h"
#include "site/designer_ui/DesignerUi.h"
#include "site/tree_ui/BrowseUrlDlg.h"
#include "site/tree_ui/BrowseWebDlg.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/site_tree_pane/PaneTestSupport.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"
#include "ui/base/AppHooks.h"

namespace {

// The designer's own dialogs, with a chosen set of wizards and data steps in place of the
// program's.
class ChosenStepsUi : public CDesignerUi
{
public:
    ChosenStepsUi(wxWindow* parent, const CString& web, bool wizards, bool data)
        : CDesignerUi(parent, web), m_wizards(wizards), m_data(data)
    {
    }
    BOOL HasWizard(int) const override { return m_wizards; }
    BOOL HasDataStep(int) const override { return m_data; }

private:
    bool m_wizards, m_data;
};

class SiteTreePaneDesigner : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxTestReady());
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        CSiteTree& tree = *m_web.tree;
        // One page of every kind the commands tell apart.
        struct Extra
        {
            int type;
            const char* title;
            const char* file;
            HSITEITEM parent;
        } const extras[] = {{PAGE_SEARCH, "Find", "find.html", m_web.home},
                            {PAGE_FORM, "Order", "order.html", m_web.home},
                            {PAGE_STORE, "Store", "store.html", m_web.home},
                            {PAGE_DISCUSSION, "Forum", "forum.html", m_web.home},
                            {PAGE_LINK, "Partner", "partner.html", m_web.home}};
        for (const Extra& e : extras)
            tree.InsertItem(e.title, CPageTree::GetPageImage(e.type), MakePage(e.type, e.title, e.file, 1), e.parent);
        tree.InsertItem("Find More", 0, MakePage(PAGE_SEARCH, "Find More", "findmore.html", 1),
                        FindItem(tree, "find.html"));
        auto fixed = MakePage(PAGE_BLANK, "Terms", "terms.html", 1);
        fixed->m_nRemovable = 0;
        tree.InsertItem("Terms", 0, std::move(fixed), m_web.home);
        tree.GetItemData(FindItem(tree, "partner.html"))->m_strLinkPage = "http://partner.example/";
        ASSERT_TRUE(tree.SaveIndex().ok());
        // Two page kinds of the installation: the store (finished by its data step) and one
        // that needs nothing more.
        WriteTempFile(
            "source/shop_20/shop_20.web",
            "BEGIN_PAGE: Online Store\n\tPAGE_TYPE: 2003\n\tPAGE_LEVEL: 1\n\tHTML_FILE: shop.html\nEND_PAGE\n");
        WriteTempFile("source/news_20/news_20.web",
                      "BEGIN_PAGE: Newsletter\n\tPAGE_TYPE: 2005\n\tPAGE_LEVEL: 1\n\tHTML_FILE: news.html\nEND_PAGE\n");
        frame = new wxFrame(nullptr, wxID_ANY, "Build Web", wxDefaultPosition, wxSize(720, 520));
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
        if (wxTheApp) wxTheApp->ProcessIdle();
        TwTest::TearDown();
    }

    // The designer, with the program's steps (`ui` none) or the given ones.
    CDesignWebForm* OpenDesigner(CAddPageUi* ui = nullptr)
    {
        CDesignerSetup setup;
        setup.installFolder = m_web.install;
        setup.webFolder = m_web.web;
        setup.dataFolder = m_web.web + "data/";
        setup.webName = "Acme Trading";
        setup.styleName = "meadow";
        auto* form = new CDesignWebForm(frame, setup, ui);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(form, 1, wxEXPAND);
        frame->SetSizer(sizer, true);
        frame->Show();
        EXPECT_EQ(form->OnInitialUpdate(), DesignerStart::Opened);
        return form;
    }

    DesignerWeb m_web;
    wxFrame* frame = nullptr;
};

// "A" Add, "I" Import, "R" Remove, "D" Data, "W" Wizard: the pop-up's enabled commands.
std::string EnabledCommands(const CDesignWebForm& form)
{
    std::unique_ptr<wxMenu> menu(form.BuildPopupMenu());
    std::string out;
    const std::pair<int, char> kIds[] = {{CDesignWebForm::ID_POPUP_ADD, 'A'},
                                         {CDesignWebForm::ID_POPUP_IMPORT, 'I'},
                                         {CDesignWebForm::ID_POPUP_REMOVE, 'R'},
                                         {CDesignWebForm::ID_POPUP_DATA, 'D'},
                                         {CDesignWebForm::ID_POPUP_WIZARD, 'W'}};
    for (const auto& [id, letter] : kIds) {
        EXPECT_NE(menu->FindItem(id), nullptr) << id;
        if (menu->IsEnabled(id)) out += letter;
    }
    return out;
}

TEST_F(SiteTreePaneDesigner, PopupEnablementPerPageKind)
{
    const bool formWizard = IsPageWizardBuilt(PAGE_FORM, PageWizardStep::Wizard);
    const bool storeWizard = IsPageWizardBuilt(PAGE_STORE, PageWizardStep::Wizard);
    const bool storeData = IsPageWizardBuilt(PAGE_STORE, PageWizardStep::Data);
    const bool forumData = IsPageWizardBuilt(PAGE_DISCUSSION, PageWizardStep::Data);
    auto with = [](std::string base, bool on, char letter) { return on ? base + letter : base; };

    struct Row
    {
        const char* file;     // "" for no selection
        std::string programs; // with the program's wizards and data steps
        std::string allBuilt; // with every wizard and data step
        std::string noneBuilt;
    };
    const std::vector<Row> rows = {
        {"", "AI", "AI", "AI"},
        {"home.html", "AI", "AI", "AI"}, // the home page is never removed
        {"about.html", "AIR", "AIR", "AIR"},
        {"terms.html", "AI", "AI", "AI"}, // a page the index keeps
        {"find.html", "AIRW", "AIRW", "AIR"},
        {"findmore.html", "AIR", "AIR", "AIR"}, // below a page of its own kind: part of its module
        {"order.html", with("AIR", formWizard, 'W'), "AIRW", "AIR"},
        {"store.html", with(with("AIR", storeData, 'D'), storeWizard, 'W'), "AIRDW", "AIR"},
        {"forum.html", with("AIR", forumData, 'D'), "AIRD", "AIR"},
        {"partner.html", "AIR", "AIR", "AIR"},
    };
    const struct
    {
        bool wizards, data;
        std::string Row::*column;
    } uis[] = {{false, false, &Row::programs}, {true, true, &Row::allBuilt}, {false, false, &Row::noneBuilt}};
    for (size_t u = 0; u < 3; ++u) {
        std::unique_ptr<ChosenStepsUi> ui;
        if (u > 0) ui = std::make_unique<ChosenStepsUi>(frame, m_web.web, uis[u].wizards, uis[u].data);
        CDesignWebForm* form = OpenDesigner(ui.get());
        for (const Row& row : rows) {
            form->Tree().SelectItem(*row.file ? FindItem(form->Tree(), row.file) : nullptr);
            form->UpdateButtons();
            const std::string expected = row.*uis[u].column;
            EXPECT_EQ(EnabledCommands(*form), expected) << "designer " << u << ", " << row.file;
            // The buttons say the same.
            EXPECT_EQ(form->Button(CDesignWebForm::IDC_REMOVE)->IsEnabled(), expected.find('R') != std::string::npos);
            EXPECT_EQ(form->Button(CDesignWebForm::IDC_DATA)->IsEnabled(), expected.find('D') != std::string::npos);
            EXPECT_EQ(form->Button(CDesignWebForm::IDC_WIZARD)->IsEnabled(), expected.find('W') != std::string::npos);
        }
        form->Destroy();
    }
}

TEST_F(SiteTreePaneDesigner, PopupCommandThatDoesNotApplyDoesNothing)
{
    CDesignWebForm* form = OpenDesigner();
    // Remove on the home page: not offered, and sent anyway it removes nothing and asks nothing.
    form->Tree().SelectItem(FindItem(form->Tree(), "home.html"));
    ScriptedMessageBoxes boxes;
    wxCommandEvent remove(wxEVT_MENU, CDesignWebForm::ID_POPUP_REMOVE);
    form->TreeCtrl()->GetEventHandler()->ProcessEvent(remove);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_NE(FindItem(form->Tree(), "home.html"), nullptr);

    // Remove on a page asks first; No keeps it.
    form->Tree().SelectItem(FindItem(form->Tree(), "about.html"));
    boxes.Answer(IDNO);
    form->TreeCtrl()->GetEventHandler()->ProcessEvent(remove);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(FindItem(form->Tree(), "about.html"), nullptr);
}

TEST_F(SiteTreePaneDesigner, PageTypeListOffersOnlyKindsThatCanBeFinished)
{
    auto entries = [](const CDesignWebForm& form) {
        std::vector<std::string> out;
        for (unsigned i = 0; i < form.PageTypeCombo()->GetCount(); ++i)
            out.push_back(FromWx(form.PageTypeCombo()->GetString(i)).str());
        return out;
    };
    // Kinds of which the web has a page are not offered again: here no store page yet.
    m_web.tree->DeleteItem(FindItem(*m_web.tree, "store.html"));
    ASSERT_TRUE(m_web.tree->SaveIndex().ok());
    ChosenStepsUi none(frame, m_web.web, false, false);
    CDesignWebForm* form = OpenDesigner(&none);
    EXPECT_EQ(entries(*form), (std::vector<std::string>{"Blank Page", "Link To Page", "Newsletter"}));
    form->Destroy();

    // The store's data step alone is not enough: its product pages come from its wizard.
    ChosenStepsUi dataOnly(frame, m_web.web, false, true);
    form = OpenDesigner(&dataOnly);
    EXPECT_EQ(entries(*form), (std::vector<std::string>{"Blank Page", "Link To Page", "Newsletter"}));
    form->Destroy();

    ChosenStepsUi all(frame, m_web.web, true, true);
    form = OpenDesigner(&all);
    // The installation's kinds follow the built-in types, in the order of their folders.
    EXPECT_EQ(entries(*form), (std::vector<std::string>{"Search Page", "Form Page", "Blank Page", "Link To Page",
                                                        "Newsletter", "Online Store"}));
    form->Destroy();

    // The program's own: each kind exactly when its wizard or data step exists.
    form = OpenDesigner();
    std::vector<std::string> expected;
    if (IsPageWizardBuilt(PAGE_SEARCH, PageWizardStep::Wizard)) expected.push_back("Search Page");
    if (IsPageWizardBuilt(PAGE_FORM, PageWizardStep::Wizard)) expected.push_back("Form Page");
    expected.insert(expected.end(), {"Blank Page", "Link To Page", "Newsletter"});
    if (IsPageWizardBuilt(PAGE_STORE, PageWizardStep::Data) && IsPageWizardBuilt(PAGE_STORE, PageWizardStep::Wizard))
        expected.push_back("Online Store");
    EXPECT_EQ(entries(*form), expected);
    EXPECT_TRUE(IsPageWizardBuilt(PAGE_SEARCH, PageWizardStep::Wizard)) << "the search wizard is built";
    EXPECT_EQ(FromWx(form->PageTypeCombo()->GetStringSelection()), "Blank Page");
}

TEST_F(SiteTreePaneDesigner, LinkPageBrowseWebListsTheWebsPagesAndFillsTheLink)
{
    auto previousFolder = SetOpenWebFolderSource([this] { return m_web.web; });
    auto previousPicker = SetWebPagePicker(&RunBrowseWebDlg);
    CDesignWebForm* form = OpenDesigner();
    form->Tree().SelectItem(FindItem(form->Tree(), "partner.html"));
    form->UpdateButtons();

    std::string listed;
    CString urlAfterPick, urlAfterCancel, netStart;
    std::vector<CString> urlsFromNet;
    bool opened = false;
    wxTheApp->CallAfter([&] {
        CDesignWebPageProps* sheet = OpenDialog<CDesignWebPageProps>();
        if (!sheet) return;
        opened = true;
        ASSERT_TRUE(sheet->SetActivePage(&sheet->m_link));
        auto* url = wxDynamicCast(sheet->m_link.GetDlgItem(CDesignWebAddLink::IDC_URL), wxTextCtrl);
        wxWindow* browse = sheet->m_link.GetDlgItem(CDesignWebAddLink::IDC_BROWSE_WEB);
        ASSERT_TRUE(url && browse);
        auto click = [browse] {
            wxCommandEvent event(wxEVT_BUTTON, CDesignWebAddLink::IDC_BROWSE_WEB);
            event.SetEventObject(browse);
            browse->GetEventHandler()->ProcessEvent(event);
        };
        // Cancel leaves the link as it was.
        WhenOpen<CBrowseWebDlg>([](CBrowseWebDlg* dlg) { dlg->OnCommand(IDCANCEL); });
        click();
        urlAfterCancel = FromWx(url->GetValue());

        // Browse Net... starts at the web's home page; a page of the web browsed to is linked by
        // its name in the web, any other address as it stands.
        wxWindow* net = sheet->m_link.GetDlgItem(CDesignWebAddLink::IDC_BROWSE_NET);
        ASSERT_TRUE(net && net->IsEnabled());
        auto clickNet = [net] {
            wxCommandEvent event(wxEVT_BUTTON, CDesignWebAddLink::IDC_BROWSE_NET);
            event.SetEventObject(net);
            net->GetEventHandler()->ProcessEvent(event);
        };
        for (const char* target : {"about.html", "mailto:shop@example.com"}) {
            WhenOpen<CBrowseURLDlg>([&, target](CBrowseURLDlg* dlg) {
                netStart = dlg->GetShownAddress();
                dlg->Navigate(target);
                dlg->OnCommand(IDOK);
            });
            clickNet();
            urlsFromNet.push_back(FromWx(url->GetValue()));
        }

        WhenOpen<CBrowseWebDlg>([&](CBrowseWebDlg* dlg) {
            listed = ShapeOf(*dlg->TreeCtrl());
            dlg->TreeCtrl()->Model().SelectItem(FindItem(dlg->TreeCtrl()->Model(), "widgets.html"));
            dlg->OnCommand(IDOK);
        });
        click();
        urlAfterPick = FromWx(url->GetValue());
        sheet->OnCommand(IDOK);
    });
    wxCommandEvent properties(wxEVT_BUTTON, CDesignWebForm::IDC_PROPERTIES);
    form->Button(CDesignWebForm::IDC_PROPERTIES)->GetEventHandler()->ProcessEvent(properties);
    SetOpenWebFolderSource(previousFolder);
    SetWebPagePicker(previousPicker);

    ASSERT_TRUE(opened);
    EXPECT_EQ(listed, "Acme Trading(About Us,Products & <Services>(Widgets),Find(Find More),Order,Store,Forum,"
                      "Partner,Terms)");
    EXPECT_EQ(urlAfterCancel, "http://partner.example/");
    EXPECT_EQ(netStart, m_web.web + "home.html");
    EXPECT_EQ(urlsFromNet, (std::vector<CString>{"about.html", "mailto:shop@example.com"}));
    EXPECT_EQ(urlAfterPick, "widgets.html");
    EXPECT_EQ(FindItem(form->Tree(), "partner.html")->GetPage()->m_strLinkPage, "widgets.html");
    EXPECT_NE(FileBytes(m_web.web + "webindex.web").find("MENU_LINKPAGE: widgets.html"), std::string::npos);
}

} // namespace
