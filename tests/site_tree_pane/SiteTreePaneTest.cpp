// The web's page-tree pane, the "Browse WEB" page picker and the fetch feedback of "Browse URL",
// on the virtual display over a small web of the shipped "meadow" style.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "app/ui/Resources.h"
#include "platform/localserver/ServerSession.h"
#include "program/ProgramWiring.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/WebIndex.h"
#include "site/WebIndexPage.h"
#include "site/tree_ui/BrowseUrlDlg.h"
#include "site/tree_ui/BrowseWebDlg.h"
#include "site/tree_ui/FetchWithStatus.h"
#include "site/tree_ui/UrlWarningDlg.h"
#include "site/tree_ui/WebTreeView.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/site_tree_pane/PaneTestSupport.h"
#include "tests/support/ModalScript.h"
#include "tests/support/FreePort.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"
#include "ui/base/AppHooks.h"
#include "ui/base/AppShell.h"
#include "ui/base/FilePickers.h"

namespace {

// The program's resources: its command numbers above wx's menu limit pass as they do there.
const bool g_registered = RegisterWxTestEnvironment({}, [] { LoadAppResources(); });

// The editor frame's services as the pane uses them, each call written down.
class RecordingFrame : public IPageTreeFrame
{
public:
    RightPane pane = RightPane::Wysiwyg;
    std::vector<CString> tabs{"Preview", "Layout"};
    int current = 1;
    bool openWorks = true;
    int viewMode = 0;
    std::vector<std::string> calls;

    RightPane GetRightPane() const override { return pane; }
    int GetTabCount() const override { return static_cast<int>(tabs.size()); }
    int GetCurrentTab() const override { return current; }
    void SetCurrentTab(int tab) override { current = tab; }
    void InsertTab(int position, const CString& text, int value) override
    {
        tabs.insert(tabs.begin() + position, text);
        calls.push_back("tab+" + text.str() + ":" + std::to_string(value));
    }
    void DeleteTab(int position) override
    {
        calls.push_back("tab-" + tabs[static_cast<size_t>(position)].str());
        tabs.erase(tabs.begin() + position);
    }
    BOOL OpenPage(BOOL openAsNew, const CString& path) override
    {
        calls.push_back(std::string("open") + (openAsNew ? "(new) " : " ") + path.str());
        return openWorks ? TRUE : FALSE;
    }
    void SetViewMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void Navigate(const CString& address) override { calls.push_back("go " + address.str()); }
    void ActivatePreview() override { calls.push_back("preview"); }
    void UpdateTitle(const CString& name) override { calls.push_back("title " + name.str()); }
};

class SiteTreePane : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxTestReady());
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        frame = new wxFrame(nullptr, wxID_ANY, "Pages", wxDefaultPosition, wxSize(320, 480));
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
        if (wxTheApp) wxTheApp->ProcessIdle();
        TwTest::TearDown();
    }

    // The preview links carry the port the setup names, not the program's default: a port of its
    // own shows that. Only the links' text uses it; nothing listens there.
    static constexpr const char* kPortSuffix = ":8123";
    CWebTreeSetup TreeSetup() const { return {m_web.web, m_web.install, kPortSuffix}; }

    CWebTreeView* MakePane(IPageTreeFrame* editor, CSiteTree* model)
    {
        auto* pane = new CWebTreeView(frame, TreeSetup(), editor, model);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(pane, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        pane->OnInitialUpdate();
        return pane;
    }

    DesignerWeb m_web;
    wxFrame* frame = nullptr;
};

TEST_F(SiteTreePane, PaneFollowsAddMoveAndRemoveInTheModel)
{
    CSiteTree& tree = *m_web.tree;
    CWebTreeView* pane = MakePane(nullptr, &tree);
    const CSiteTreeCtrl& ctrl = *pane->TreeCtrl();
    EXPECT_EQ(ShapeOf(ctrl), "Acme Trading(About Us,Products & <Services>(Widgets))");

    // Added: a page and a link entry (with the link picture).
    auto contact = MakePage(PAGE_BLANK, "Contact", "contact.html", 1);
    HSITEITEM added = tree.InsertItem("Contact", CPageTree::GetPageImage(PAGE_BLANK), std::move(contact), m_web.about);
    auto partner = MakePage(PAGE_LINK, "Partner", "partner.html", 1);
    HSITEITEM link =
        tree.InsertItem("Partner", CPageTree::GetPageImage(PAGE_LINK), std::move(partner), m_web.home, SITE_FIRST);
    EXPECT_EQ(ShapeOf(ctrl), "Acme Trading(Partner,About Us(Contact),Products & <Services>(Widgets))");
    EXPECT_EQ(ctrl.GetItemImage(ctrl.ItemOf(link)), CPageTree::IMAGE_LINK);
    EXPECT_EQ(ctrl.GetItemImage(ctrl.ItemOf(added)), CPageTree::IMAGE_PAGE);

    // Moved, with its subtree, the way the designer drops a page.
    CUserResult moverTold;
    CWebIndex mover(CString(), &tree, nullptr, FALSE, moverTold);
    mover.MovePages(m_web.products, m_web.about);
    EXPECT_EQ(ShapeOf(ctrl), "Acme Trading(Partner,About Us(Contact,Products & <Services>(Widgets)))");

    // Renamed and removed.
    tree.SetItemText(FindItem(tree, "contact.html"), "Write to Us");
    tree.DeleteItem(FindItem(tree, "products.html"));
    EXPECT_EQ(ShapeOf(ctrl), "Acme Trading(Partner,About Us(Write to Us))");

    // The model's selection is the control's.
    tree.SelectItem(FindItem(tree, "about.html"));
    EXPECT_EQ(FromWx(ctrl.GetItemText(ctrl.GetSelection())), "About Us");
}

TEST_F(SiteTreePane, PaneReadsTheWebsPageListOrShowsTheHomePageAlone)
{
    ASSERT_TRUE(m_web.tree->SaveIndex().ok());
    CWebTreeView* pane = MakePane(nullptr, nullptr);
    EXPECT_EQ(ShapeOf(*pane->TreeCtrl()), "Acme Trading(About Us,Products & <Services>(Widgets))");
    EXPECT_TRUE(pane->IsOpenAsNew());

    // A folder without a page list: the placeholder stays, without a page behind it.
    CSiteTree empty(TempDir() + "nothing/");
    auto* other = new CWebTreeView(frame, {TempDir() + "nothing/", m_web.install, kPortSuffix}, nullptr, &empty);
    other->OnInitialUpdate();
    EXPECT_EQ(ShapeOf(*other->TreeCtrl()), "Home Page");
    EXPECT_EQ(empty.GetItemData(empty.GetRootItem()), nullptr);
}

TEST_F(SiteTreePane, ChoosingAPageOpensItOrShowsWhyNot)
{
    CSiteTree& tree = *m_web.tree;
    CWebIndexPage* widgets = tree.GetItemData(m_web.widgets);
    widgets->SetCgiFile("widgets.quib");
    auto partner = MakePage(PAGE_LINK, "Partner", "", 1);
    partner->m_strLinkPage = "HTTP://partner.example/";
    HSITEITEM link = tree.InsertItem("Partner", CPageTree::IMAGE_LINK, std::move(partner), m_web.home);
    auto stray = MakePage(PAGE_BLANK, "Stray", "../stray.html", 1);
    HSITEITEM outside = tree.InsertItem("Stray", CPageTree::IMAGE_PAGE, std::move(stray), m_web.home);
    HSITEITEM placeholder = tree.InsertItem("No Page", CPageTree::IMAGE_PAGE, nullptr, m_web.home);

    RecordingFrame editor;
    CWebTreeView* pane = MakePane(&editor, &tree);
    CSiteTreeCtrl& ctrl = *pane->TreeCtrl();
    const std::string web = m_web.web.str();

    struct Step
    {
        HSITEITEM item;
        IPageTreeFrame::RightPane pane;
        int tabBefore;
        std::vector<std::string> calls;
        const char* message; // "" for none
        int tabsAfter;
    };
    using P = IPageTreeFrame::RightPane;
    const std::vector<Step> steps = {
        // A page: opened as new the first time, its name in the title.
        {m_web.about, P::Wysiwyg, 1, {"open(new) " + web + "about.html", "title about.html"}, "", 2},
        // A page with a script gets the Code tab; with the Code tab current its script opens,
        // and a page without one takes the tab away again (back to the raw view).
        {m_web.widgets, P::Wysiwyg, 1, {"tab+Code:1102", "open " + web + "widgets.html", "title widgets.html"}, "", 3},
        {m_web.about, P::Wysiwyg, 2, {"tab-Code", "open " + web + "about.html", "mode 3", "title about.html"}, "", 2},
        {m_web.widgets, P::RawHtml, 2, {"tab+Code:1102", "open " + web + "widgets.quib", "title widgets.quib"}, "", 3},
        // A link entry has no file; the raw view says so in its own words.
        {link, P::Wysiwyg, 0, {}, "", 3},
        {link, P::RawHtml, 0, {}, "", 3},
        // A page file outside the web is not opened.
        {outside, P::Wysiwyg, 0, {"tab-Code"}, "File does not exist!", 2},
        {placeholder, P::Wysiwyg, 0, {}, "Invalid Web Page!", 2},
        // The preview shows the page through the local server.
        {m_web.products,
         P::Preview,
         1,
         {"go http://127.0.0.1:8123/cgi-bin/isapiquib/web/products.html?cat=1&sort=\"a\"", "title products.html",
          "preview"},
         "",
         2},
        {link, P::Preview, 1, {"go HTTP://partner.example/", "title ", "preview"}, "", 2},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        ScriptedMessageBoxes boxes;
        const bool linkStep = s.item == link && s.pane != P::Preview;
        if (linkStep || *s.message) boxes.Answer(IDOK);
        editor.pane = s.pane;
        editor.current = s.tabBefore;
        tree.SelectItem(nullptr);
        editor.calls.clear();
        // As the user clicks it.
        ctrl.SelectItem(ctrl.ItemOf(s.item));
        EXPECT_EQ(editor.calls, s.calls) << "step " << i;
        EXPECT_EQ(editor.GetTabCount(), s.tabsAfter) << "step " << i;
        if (linkStep) {
            ASSERT_EQ(boxes.Texts().size(), 1u) << "step " << i;
            EXPECT_EQ(boxes.Texts()[0], s.pane == P::Wysiwyg ? LoadResString(20880) : LoadResString(20881));
        } else if (*s.message) {
            EXPECT_EQ(boxes.Texts(), std::vector<CString>{s.message}) << "step " << i;
        }
    }

    // A selection the program makes leaves the preview where it is; in an editing view the page
    // opens all the same (as new: the preview asked for that).
    editor.pane = P::Preview;
    editor.calls.clear();
    tree.SelectItem(m_web.about);
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_EQ(FromWx(ctrl.GetItemText(ctrl.GetSelection())), "About Us");
    editor.pane = P::Wysiwyg;
    tree.SelectItem(m_web.products);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"open(new) " + web + "products.html", "title products.html"}));

    // A file the frame cannot open is reported.
    editor.pane = P::Wysiwyg;
    editor.openWorks = false;
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    pane->OnSelChangedTree(false);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"File does not exist!"});
}

// ---- "Browse WEB" ----

class SiteTreePanePicker : public SiteTreePane
{
protected:
    void SetUp() override
    {
        SiteTreePane::SetUp();
        CWebIndexPage* widgets = m_web.tree->GetItemData(m_web.widgets);
        widgets->SetCgiFile("widgets.quib");
        // A page the index names inside the web, whose folder is a link to somewhere else.
        ASSERT_TRUE(CreateFolder(TempDir() + "elsewhere"));
        ASSERT_EQ(symlink(FsPath(TempDir() + "elsewhere").c_str(), FsPath(m_web.web + "shared").c_str()), 0);
        auto stray = MakePage(PAGE_BLANK, "Stray", "shared/stray.html", 1);
        m_web.tree->InsertItem("Stray", CPageTree::IMAGE_PAGE, std::move(stray), m_web.home);
        ASSERT_TRUE(m_web.tree->SaveIndex().ok());
        m_previousFolder = SetOpenWebFolderSource([this] { return m_web.web; });
        m_previousPicker = SetWebPagePicker(&RunBrowseWebDlg);
    }
    void TearDown() override
    {
        SetOpenWebFolderSource(m_previousFolder);
        SetWebPagePicker(m_previousPicker);
        SiteTreePane::TearDown();
    }

    OpenWebFolderSource m_previousFolder;
    WebPagePicker m_previousPicker;
};

TEST_F(SiteTreePanePicker, PickerHandsBackPagesOfTheWebAndRefusesOthers)
{
    struct Case
    {
        const char* htmlFile;
        BOOL preferPage;
        const char* expected; // "" when refused
    } const cases[] = {
        {"about.html", FALSE, "about.html"},
        {"widgets.html", FALSE, "widgets.quib"},
        {"widgets.html", TRUE, "widgets.html"},
        {"shared/stray.html", FALSE, ""},
    };
    for (const Case& c : cases) {
        ScriptedMessageBoxes boxes;
        if (!*c.expected) boxes.Answer(IDOK);
        bool okBefore = true, okAfter = false, stayedOpen = false;
        std::vector<std::string> shape;
        WhenOpen<CBrowseWebDlg>([&](CBrowseWebDlg* dlg) {
            CSiteTree& tree = dlg->TreeCtrl()->Model();
            shape.push_back(ShapeOf(*dlg->TreeCtrl()));
            okBefore = Control<wxWindow>(dlg, wxID_OK)->IsEnabled();
            tree.SelectItem(FindItem(tree, c.htmlFile));
            okAfter = Control<wxWindow>(dlg, wxID_OK)->IsEnabled();
            dlg->OnCommand(IDOK);
            stayedOpen = dlg->IsModal();
            if (stayedOpen) dlg->EndDialog(IDCANCEL);
        });
        CBrowseWebDlg dlg(frame);
        dlg.m_bPreferPageFile = c.preferPage;
        const int result = dlg.DoModal();
        EXPECT_EQ(shape, std::vector<std::string>{"Acme Trading(About Us,Products & <Services>(Widgets),Stray)"});
        EXPECT_FALSE(okBefore) << "OK waits for a selection";
        EXPECT_TRUE(okAfter);
        if (*c.expected) {
            EXPECT_EQ(result, IDOK) << c.htmlFile;
            EXPECT_EQ(dlg.GetSelectedPath(), m_web.web + c.expected);
            EXPECT_TRUE(boxes.Texts().empty());
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_NE(boxes.Texts()[0].Find("shared/stray.html"), -1) << boxes.Texts()[0];
        }
    }
}

TEST_F(SiteTreePanePicker, PickerWithoutSelectionOrWithoutPageList)
{
    // OK with nothing selected asks for a page and keeps the dialog open.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    bool stayedOpen = false;
    WhenOpen<CBrowseWebDlg>([&](CBrowseWebDlg* dlg) {
        dlg->OnCommand(IDOK);
        stayedOpen = dlg->IsModal();
        dlg->OnCommand(IDCANCEL);
    });
    CString path = "kept";
    EXPECT_FALSE(BrowseWebPage(path)); // through the program's hook
    EXPECT_EQ(path, "kept");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Select a web page to connect first!"});

    // A web without its page list: said at once, cancelled without showing.
    ScriptedMessageBoxes none;
    none.Answer(IDOK);
    ASSERT_TRUE(CreateFolder(TempDir() + "bare/"));
    CBrowseWebDlg bare(frame, TempDir() + "bare/");
    EXPECT_EQ(bare.DoModal(), IDCANCEL);
    EXPECT_EQ(none.Texts(), std::vector<CString>{"Define WEB first!"});
    EXPECT_FALSE(bare.IsShown());
}

TEST_F(SiteTreePanePicker, ProgramWiringInstallsThePicker)
{
    SetWebPagePicker({});
    CString path = "kept";
    EXPECT_FALSE(BrowseWebPage(path)); // no picker: nothing opens
    WireProgram();
    bool opened = false;
    WhenOpen<CBrowseWebDlg>([&](CBrowseWebDlg* dlg) {
        opened = true;
        CSiteTree& tree = dlg->TreeCtrl()->Model();
        tree.SelectItem(FindItem(tree, "about.html"));
        dlg->OnCommand(IDOK);
    });
    EXPECT_TRUE(BrowseWebPage(path));
    EXPECT_TRUE(opened);
    EXPECT_EQ(path, m_web.web + "about.html");
}

TEST_F(SiteTreePanePicker, ProgramsPickerLinksAScriptPageThroughItsPage)
{
    // Insert > Hyperlink and every other Browse Web... button: a link to the script file would be
    // refused by the host's rules, so the page's own file is handed back.
    WireProgram();
    const struct
    {
        const char* picked;
        const char* expected;
    } cases[] = {{"widgets.html", "widgets.html"}, {"about.html", "about.html"}};
    for (const auto& c : cases) {
        WhenOpen<CBrowseWebDlg>([&](CBrowseWebDlg* dlg) {
            CSiteTree& tree = dlg->TreeCtrl()->Model();
            tree.SelectItem(FindItem(tree, c.picked));
            dlg->OnCommand(IDOK);
        });
        CString path;
        EXPECT_TRUE(BrowseWebPage(path)) << c.picked;
        EXPECT_EQ(path, m_web.web + c.expected);
    }
}

// ---- fetching with the user's feedback ----

// The main window's status line, written down.
class RecordingShell : public IAppShell
{
public:
    std::vector<CString> status;
    OpenWebInfo GetOpenWeb() const override { return {}; }
    void SetWebStyle(const CString&) override {}
    bool ConfirmLocalServer(CString&) override { return true; }
    void ShowProgress(bool) override {}
    void StepProgress() override {}
    void SetStatusMessage(const CString& text) override { status.push_back(text); }
    void SetGalleryOpen(bool) override {}
    void OnFirstStyleChosen() override {}
    wxFrame* CreateDocumentFrame(wxDocument*, wxView*) override { return nullptr; }
};

class SiteTreePaneFetch : public SiteTreePane
{
protected:
    void SetUp() override
    {
        SiteTreePane::SetUp();
        m_previousShell = SetAppShell(&m_shell);
        UrlWarningFlag() = TRUE;
    }
    void TearDown() override
    {
        SetAppShell(m_previousShell);
        SetServerModeSource({});
        ServerSession() = ServerSessionValues();
        UrlWarningFlag() = TRUE;
        SiteTreePane::TearDown();
    }
    RecordingShell m_shell;
    IAppShell* m_previousShell = nullptr;
};

TEST_F(SiteTreePaneFetch, ServerPageWarningsReachTheWarningDialogUntilSwitchedOff)
{
    // A server session whose server knows no such page.
    SetServerModeSource([] { return 1; });
    ServerSession().handle = 7;
    ServerSession().serverHost = "10.1.2.3";

    CString expected;
    expected.Format(LoadResString(61299), "/shop/page.htm");
    for (bool tick : {false, true}) {
        CString shown;
        WhenOpen<CUrlWarningDlg>([&](CUrlWarningDlg* dlg) {
            shown = FromWx(Control<wxStaticText>(dlg, CUrlWarningDlg::IDC_MESSAGE)->GetLabel());
            EXPECT_EQ(FromWx(dlg->GetTitle()), "Warning");
            Control<wxCheckBox>(dlg, CUrlWarningDlg::IDC_DO_NOT_SHOW)->SetValue(tick);
            dlg->OnCommand(IDOK);
        });
        m_shell.status.clear();
        EXPECT_FALSE(FetchDocumentWithStatus("http://10.1.2.3/shop/page.htm", "", TRUE, frame).has_value());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(UrlWarningFlag(), tick ? FALSE : TRUE);
        EXPECT_EQ(m_shell.status, (std::vector<CString>{"Retrieving /shop/page.htm....", "Ready"}));
    }
    // Switched off: no dialog (a dialog would wait here and fail the test), the status as before.
    m_shell.status.clear();
    EXPECT_FALSE(FetchDocumentWithStatus("http://10.1.2.3/shop/page.htm", "", TRUE, frame).has_value());
    EXPECT_EQ(m_shell.status.size(), 2u);
}

TEST_F(SiteTreePaneFetch, BrowseUrlShowsLocalPagesFollowsLinksAndReportsFailures)
{
    ASSERT_TRUE(WriteWholeFile(m_web.web + "home.html",
                               std::string("<html><body><a href=\"about.html\">About</a></body></html>")));
    ASSERT_TRUE(WriteWholeFile(m_web.web + "about.html", std::string("<html><body>About us</body></html>")));
    const int port = FindFreePort(); // nobody listens there
    ASSERT_GT(port, 0);

    CBrowseURLDlg dlg(frame);
    dlg.m_strAddress = m_web.web + "home.html";
    ASSERT_TRUE(dlg.CreateDialogWindow());
    EXPECT_EQ(dlg.GetShownAddress(), m_web.web + "home.html");
    EXPECT_EQ(dlg.GetStatusText(), "Ready");
    EXPECT_NE(FromWx(dlg.Browser()->ToText()).Find("About"), -1);

    // A relative link is taken from the page shown; the address box follows.
    EXPECT_TRUE(dlg.Navigate("about.html"));
    EXPECT_EQ(dlg.GetShownAddress(), m_web.web + "about.html");
    auto* address = Control<wxTextCtrl>(&dlg, CBrowseURLDlg::IDC_ADDRESS);
    EXPECT_EQ(FromWx(address->GetValue()), m_web.web + "about.html");
    EXPECT_TRUE(Control<wxWindow>(&dlg, CBrowseURLDlg::IDC_BACK)->IsEnabled());
    EXPECT_TRUE(dlg.OnCommand(CBrowseURLDlg::IDC_BACK));
    EXPECT_EQ(dlg.GetShownAddress(), m_web.web + "home.html");

    // A server that does not answer: the library's text in a box, the page shown stays.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    CString url;
    url.Format("http://127.0.0.1:%d/gone.html", port);
    m_shell.status.clear();
    EXPECT_FALSE(dlg.Navigate(url));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{ServerErrorText(1002)});
    EXPECT_EQ(dlg.GetShownAddress(), m_web.web + "home.html");
    CString retrieving;
    retrieving.Format("Retrieving %s....", "/gone.html");
    EXPECT_EQ(m_shell.status, (std::vector<CString>{retrieving, "Ready"}));
    EXPECT_EQ(dlg.GetStatusText(), "Ready");

    // A mail address can be linked to but not shown.
    EXPECT_FALSE(dlg.Navigate("mailto:shop@example.com"));
    EXPECT_EQ(FromWx(address->GetValue()), "mailto:shop@example.com");
    dlg.Destroy();
}

} // namespace
