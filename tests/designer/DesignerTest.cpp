// The designer's window over a small web: it shows the pages, adds through its dialogs, moves
// pages by dropping them, starts a new web once, and keeps a page list it cannot read.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "app/DocumentClose.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/WebIndexPage.h"
#include "site/designer/StyleApplier.h"
#include "site/styles/StyleGraphics.h"
#include "site/designer_ui/DesignWebFView.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/PageProgressDlg.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/site_tree_pane/PaneTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

// The initialiser runs during static initialisation, before the tests start. Nothing reads the
// constant again; SetUp asks WxTestReady instead.
const bool g_registered = RegisterWxTestEnvironment();

// Answers the designer's questions from a script and records them.
class ScriptedAddPageUi : public CAddPageUi
{
public:
    // A test that adds a page sets the place, title and base name before it triggers Add, because
    // the dialogs are answered at once from these fields.
    int place = PLACE_HOME;
    CString title;
    CString baseName;
    // Both records grow for as long as the fixture object lives. Google Test makes a new one for
    // each test, so they start empty there, but the cases of a loop inside one test share them.
    int placeQuestions = 0;
    std::vector<int> newPageTypes;

    // The three flags are ignored, so the scripted place is answered even where they might rule it
    // out. The answer is TRUE each time, which leaves cancelling this question untested.
    BOOL AskPlace(BOOL, BOOL, BOOL, int& chosen) override
    {
        ++placeQuestions;
        chosen = place;
        return TRUE;
    }
    BOOL AskNewPage(int type, CString& t, CString& b) override
    {
        newPageTypes.push_back(type);
        t = title;
        b = baseName;
        return TRUE;
    }
    WizardResult RunWizard(int, HSITEITEM, BOOL) override
    {
        // ADD_FAILURE marks the test as failed but lets it run on, so the method still has to
        // return something; Cancel is the answer that asks for no page.
        ADD_FAILURE() << "no wizard is reachable from the designer";
        return WizardResult::Cancel;
    }
    BOOL EditProperties(HSITEITEM) override
    {
        ADD_FAILURE() << "the properties sheet is not reachable from the designer";
        return FALSE;
    }
    // Declines and leaves the list untouched. Unlike the two methods above, being asked does not
    // fail the test.
    BOOL AskImportFiles(const CString&, std::vector<CString>&) override { return FALSE; }
};

// Fixture that owns a small web on disk, the scripted dialogs and an empty frame. It creates no
// form itself: each test decides what the web folder holds first, then makes the form and starts
// it.
class DesignerTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxTestReady()) << "wx did not start";
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        // The frame stays hidden until MakeForm or the test shows it. It is a plain pointer
        // because wx windows are released through Destroy, not delete.
        frame = new wxFrame(nullptr, wxID_ANY, "Build Web", wxDefaultPosition, wxSize(640, 480));
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT stopped SetUp early, so the frame may still be null.
        // Destroy only queues a top-level window for deletion; the idle pass below deletes it, and
        // its form with it, while the ui member that the form was given still exists.
        if (frame) frame->Destroy();
        if (wxTheApp) wxTheApp->ProcessIdle();
        TwTest::TearDown();
    }

    // Describes the same folders that MakeDesignerWeb filled, so the form works on the files the
    // tests look at. The web name is also the root label in the expected tree shapes.
    CDesignerSetup DesignerSetup() const
    {
        CDesignerSetup setup;
        setup.installFolder = m_web.install;
        setup.webFolder = m_web.web;
        setup.dataFolder = m_web.web + "data/";
        setup.webName = "Acme Trading";
        setup.styleName = "meadow";
        return setup;
    }
    // Puts a form in the frame and lays it out, but leaves OnInitialUpdate to the caller, since
    // tests check its result or attach a status sink first. The frame owns the form as its child
    // window, so callers must not delete the returned pointer.
    CDesignWebForm* MakeForm()
    {
        auto* form = new CDesignWebForm(frame, DesignerSetup(), &ui);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(form, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        return form;
    }
    CString IndexPath() const { return m_web.web + "webindex.web"; }
    // The button is used without a null check, so the id must be that of a button the form really
    // has.
    static bool Enabled(CDesignWebForm& form, int id) { return form.Button(id)->IsEnabled(); }

    DesignerWeb m_web;
    ScriptedAddPageUi ui;
    wxFrame* frame = nullptr;
};

TEST_F(DesignerTest, DesignerShowsThePagesAndEnablesButtonsForTheSelection)
{
    // The fixture leaves the page list unwritten, as DesignerStartsANewWebOnce asserts. Without
    // this save OnInitialUpdate would answer NewWeb instead of Opened.
    ASSERT_TRUE(m_web.tree->SaveIndex().ok());
    ScriptedMessageBoxes boxes;
    CDesignWebForm* form = MakeForm();
    EXPECT_EQ(form->OnInitialUpdate(), DesignerStart::Opened);
    // In the shape text, brackets hold a page's children and commas separate siblings: About Us
    // and Products are below the home page, Widgets is below Products. The & and <> in the title
    // must appear in the tree as typed.
    EXPECT_EQ(ShapeOf(*form->TreeCtrl()), "Acme Trading(About Us,Products & <Services>(Widgets))");

    // The combo offers the built-in kinds; Blank Page is current and is what Add adds.
    wxChoice* combo = form->PageTypeCombo();
    ASSERT_NE(combo->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(FromWx(combo->GetStringSelection()), "Blank Page");
    // The home page kind is left out of the combo, so Add cannot be asked for a second one.
    EXPECT_EQ(combo->FindString("Home Page"), wxNOT_FOUND);

    struct Case
    {
        const char* page; // none: no selection
        bool remove;
    };
    // Remove needs a selection that is not the home page: no selection and home.html give false,
    // about.html and widgets.html give true. The entry's own m_nRemovable flag is tried separately
    // after the loop.
    const Case cases[] = {{nullptr, false}, {"home.html", false}, {"about.html", true}, {"widgets.html", true}};
    CSiteTree& tree = form->Tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page ? c.page : "no selection");
        HSITEITEM item = c.page ? FindItem(tree, c.page) : nullptr;
        if (c.page) {
            ASSERT_NE(item, nullptr);
        }
        // For the first case the item is null, which clears the selection.
        tree.SelectItem(item);
        form->UpdateButtons();
        EXPECT_TRUE(Enabled(*form, CDesignWebForm::IDC_ADD));
        EXPECT_TRUE(Enabled(*form, CDesignWebForm::IDC_IMPORT));
        EXPECT_EQ(Enabled(*form, CDesignWebForm::IDC_REMOVE), c.remove);
        // Properties works on any selected page; what the missing page wizards would do is never
        // offered.
        EXPECT_EQ(Enabled(*form, CDesignWebForm::IDC_PROPERTIES), c.page != nullptr);
        EXPECT_FALSE(Enabled(*form, CDesignWebForm::IDC_DATA));
        EXPECT_FALSE(Enabled(*form, CDesignWebForm::IDC_WIZARD));
    }
    // A page whose entry may not be removed keeps its Remove button off.
    HSITEITEM about = FindItem(tree, "about.html");
    // The flag is changed only in memory and put back below, so the rest of the test sees About Us
    // as it was.
    tree.GetItemData(about)->m_nRemovable = 0;
    tree.SelectItem(about);
    form->UpdateButtons();
    EXPECT_FALSE(Enabled(*form, CDesignWebForm::IDC_REMOVE));
    tree.GetItemData(about)->m_nRemovable = 1;

    wxTheApp->ProcessIdle();
    wxYield();
    // Runs only when the variable names a picture file; nothing in this block is checked, so an
    // ordinary run loses no coverage by skipping it.
    if (const char* shot = std::getenv("TW_DESIGNER_SCREENSHOT")) {
        tree.SelectItem(FindItem(tree, "widgets.html"));
        form->UpdateButtons();
        // Give the display time to draw the new selection before the picture is taken.
        for (int i = 0; i < 50; ++i) {
            // Fifty rounds with a 10 ms sleep give at least half a second, with events handled
            // throughout.
            wxYield();
            wxMilliSleep(10);
        }
        RunCommand(std::string("import -window root ") + shot);
    }
}

TEST_F(DesignerTest, DesignerAddWritesThePageAndTheIndex)
{
    ASSERT_TRUE(m_web.tree->SaveIndex().ok());
    ScriptedMessageBoxes boxes;
    CDesignWebForm* form = MakeForm();
    ASSERT_EQ(form->OnInitialUpdate(), DesignerStart::Opened);
    CSiteTree& tree = form->Tree();
    // PLACE_CURRENT is relative to the selected page, so the selection must be made before Add.
    // With about.html selected, the new page ends up below About Us.
    tree.SelectItem(FindItem(tree, "about.html"));
    ui.place = PLACE_CURRENT;
    ui.title = "Contact Us";
    ui.baseName = "contact";
    // As a click does: the button's event reaches the form.
    wxCommandEvent click(wxEVT_BUTTON, CDesignWebForm::IDC_ADD);
    // Command handles the event before it returns, so the results can be checked straight away
    // without running an event loop.
    form->Button(CDesignWebForm::IDC_ADD)->Command(click);

    EXPECT_EQ(ui.placeQuestions, 1);
    // Comparing the whole vector proves two things: the page dialog was asked once, and the type
    // was the combo's untouched default, Blank Page.
    EXPECT_EQ(ui.newPageTypes, std::vector<int>{PAGE_BLANK});
    EXPECT_EQ(ShapeOf(*form->TreeCtrl()), "Acme Trading(About Us(Contact Us),Products & <Services>(Widgets))");
    EXPECT_TRUE(FileExists(m_web.web + "contact.html"));
    EXPECT_TRUE(form->Applier().IsModified());
    // The new page is selected and may be removed again.
    ASSERT_NE(tree.GetItemData(tree.GetSelectedItem()), nullptr);
    EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem())->GetHtmlFile(), "contact.html");
    EXPECT_TRUE(Enabled(*form, CDesignWebForm::IDC_REMOVE));

    // The saved page list holds the new page where the tree has it.
    CSiteTree back(m_web.web);
    // A second tree reads the list from disk, so it shows only what Add really saved; the form's
    // own tree would look right even if nothing had been written.
    ASSERT_EQ(back.LoadIndex().outcome, IndexReadResult::Read);
    HSITEITEM contact = FindItem(back, "contact.html");
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(back.GetItemData(back.GetParentItem(contact))->GetHtmlFile(), "about.html");
    EXPECT_EQ(contact->GetText(), "Contact Us");
}

TEST_F(DesignerTest, DesignerRenameInTheTreeKeepsTheTitleAndKeysWork)
{
    ASSERT_TRUE(m_web.tree->SaveIndex().ok());
    CDesignWebForm* form = MakeForm();
    ASSERT_EQ(form->OnInitialUpdate(), DesignerStart::Opened);
    CSiteTree& tree = form->Tree();
    CSiteTreeCtrl* ctrl = form->TreeCtrl();
    HSITEITEM about = FindItem(tree, "about.html");
    tree.SelectItem(about);
    form->UpdateButtons();
    const wxTreeItemId id = ctrl->GetSelection();
    ASSERT_TRUE(id.IsOk());
    // The control and the model each keep a selection. Mapping the control's item back to the
    // model's page shows that SelectItem moved both.
    ASSERT_EQ(ctrl->ModelItemOf(id), about);

    // As the tree sends it when the user ends editing the label.
    const auto endEdit = [&](const char* label) {
        // A tree event starts out allowed, so IsAllowed turns false only if a handler vetoes it.
        // The event is sent without a real edit, so the control does not change the label itself.
        wxTreeEvent event(wxEVT_TREE_END_LABEL_EDIT, ctrl, id);
        event.SetLabel(label);
        ctrl->GetEventHandler()->ProcessEvent(event);
        return event.IsAllowed();
    };
    ScriptedMessageBoxes boxes;
    // A label of spaces only is refused and the old title stays.
    EXPECT_FALSE(endEdit("  "));
    EXPECT_EQ(tree.GetItemData(about)->m_strTitle, "About Us");
    EXPECT_TRUE(endEdit("Who We Are"));
    EXPECT_EQ(tree.GetItemData(about)->m_strTitle, "Who We Are");
    EXPECT_EQ(FromWx(ctrl->GetItemText(id)), "Who We Are");
    CSiteTree back(m_web.web);
    // No rebuild was asked for in between, so finding the new title on disk means the rename saved
    // the page list by itself.
    ASSERT_EQ(back.LoadIndex().outcome, IndexReadResult::Read);
    EXPECT_EQ(back.GetItemData(FindItem(back, "about.html"))->m_strTitle, "Who We Are");

    // Delete asks, as Remove does; No keeps the page.
    const auto key = [&](int code) {
        wxKeyEvent keyEvent(wxEVT_KEY_DOWN);
        keyEvent.m_keyCode = code;
        // The event carries no item, so the form has to act on the selected page, here About Us.
        wxTreeEvent event(wxEVT_TREE_KEY_DOWN, ctrl, wxTreeItemId());
        event.SetKeyEvent(keyEvent);
        ctrl->GetEventHandler()->ProcessEvent(event);
    };
    // The answer must be queued before the key is sent, because the question is asked and answered
    // inside that call.
    boxes.Answer(IDNO);
    key(WXK_DELETE);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(FindItem(tree, "about.html"), nullptr);
    // F2 starts editing the selected page's name.
    key(WXK_F2);
    EXPECT_NE(ctrl->GetEditControl(), nullptr);
    // EXPECT does not stop the test, so the edit control may be missing here. Passing true
    // discards the edit, which closes the editor without another rename.
    if (ctrl->GetEditControl()) ctrl->EndEditLabel(id, true);
    // Still the one box from Delete: F2 and the discarded edit asked nothing.
    EXPECT_TRUE(boxes.Texts().size() == 1u);
}

TEST_F(DesignerTest, DesignerDropRefusesTheHomePageAndDescendants)
{
    ASSERT_TRUE(m_web.tree->SaveIndex().ok());
    ScriptedMessageBoxes boxes;
    CDesignWebForm* form = MakeForm();
    ASSERT_EQ(form->OnInitialUpdate(), DesignerStart::Opened);
    CSiteTree& tree = form->Tree();
    HSITEITEM home = FindItem(tree, "home.html");
    HSITEITEM about = FindItem(tree, "about.html");
    HSITEITEM products = FindItem(tree, "products.html");
    HSITEITEM widgets = FindItem(tree, "widgets.html");

    struct Case
    {
        HSITEITEM dragged;
        HSITEITEM target;
        const char* why;
    };
    // Each row breaks one rule. Dropping Products on Widgets, for example, would place a page
    // below its own child and cut the branch off from the root.
    const Case refused[] = {{home, about, "the home page"},
                            {products, widgets, "onto its own child"},
                            {products, products, "onto itself"},
                            {about, nullptr, "no target"}};
    const std::string before = ShapeOf(*form->TreeCtrl());
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(form->DropPage(c.dragged, c.target));
        EXPECT_EQ(ShapeOf(*form->TreeCtrl()), before);
    }
    // A refused drop must not count as a change, or leaving the designer would rebuild the web for
    // nothing.
    EXPECT_FALSE(form->Applier().IsModified());
    tree.GetItemData(about)->m_nRemovable = 0;
    // A page that may not be removed may not be moved either. DropPage checks this for itself and
    // does not rely on CanDrag having been asked first.
    EXPECT_FALSE(form->CanDrag(about));
    EXPECT_FALSE(form->DropPage(about, widgets));
    tree.GetItemData(about)->m_nRemovable = 1;

    // The same page that was refused above is accepted on a valid target, and its child Widgets
    // moves along with it.
    EXPECT_TRUE(form->DropPage(products, about));
    EXPECT_EQ(ShapeOf(*form->TreeCtrl()), "Acme Trading(About Us(Products & <Services>(Widgets)))");
    EXPECT_TRUE(form->Applier().IsModified());
}

// The tree's own drag notifications: what may be dragged, and where the drop lands.
TEST_F(DesignerTest, DesignerDragEventsMovePages)
{
    ASSERT_TRUE(m_web.tree->SaveIndex().ok());
    ScriptedMessageBoxes boxes;
    CDesignWebForm* form = MakeForm();
    ASSERT_EQ(form->OnInitialUpdate(), DesignerStart::Opened);
    CSiteTree& tree = form->Tree();
    CSiteTreeCtrl* ctrl = form->TreeCtrl();
    auto send = [&](wxEventType type, HSITEITEM item) {
        wxTreeEvent event(type, ctrl, item ? ctrl->ItemOf(item) : wxTreeItemId());
        // wx expects a handler to call Allow before a drag may begin. Vetoing first reproduces
        // that, so a true result means the form itself allowed the drag.
        event.Veto();
        ctrl->ProcessWindowEvent(event);
        return event.IsAllowed();
    };
    EXPECT_FALSE(send(wxEVT_TREE_BEGIN_DRAG, FindItem(tree, "home.html"))) << "the home page stays where it is";
    EXPECT_TRUE(send(wxEVT_TREE_BEGIN_DRAG, FindItem(tree, "products.html")));
    // Beginning a drag also selects the dragged page.
    EXPECT_EQ(tree.GetSelectedItem(), FindItem(tree, "products.html"));
    // The end event names only the target, so the form must remember the dragged page from the
    // begin event. Each drop therefore needs its own begin event before it.
    send(wxEVT_TREE_END_DRAG, FindItem(tree, "widgets.html"));
    EXPECT_EQ(ShapeOf(*ctrl), "Acme Trading(About Us,Products & <Services>(Widgets))") << "not below itself";

    // A drag with the right button is accepted and dropped just like one with the left.
    EXPECT_TRUE(send(wxEVT_TREE_BEGIN_RDRAG, FindItem(tree, "products.html")));
    send(wxEVT_TREE_END_DRAG, FindItem(tree, "about.html"));
    EXPECT_EQ(ShapeOf(*ctrl), "Acme Trading(About Us(Products & <Services>(Widgets)))");
    EXPECT_TRUE(form->Applier().IsModified());
}

TEST_F(DesignerTest, DesignerStartsANewWebOnce)
{
    // Guards the premise of the test: with a page list present the designer would open the web
    // instead of building a new one.
    ASSERT_FALSE(FileExists(IndexPath()));
    ScriptedMessageBoxes boxes;
    CDesignWebForm* form = MakeForm();
    struct StatusLine : CStyleGraphicsProgress
    {
        std::vector<CString> texts;
        void SetStatusMessage(const CString& text) override { texts.push_back(text); }
    } status;
    // The sink has to be set before OnInitialUpdate, because the whole build runs inside that
    // call.
    form->SetStatusSink(&status);
    EXPECT_EQ(form->OnInitialUpdate(), DesignerStart::NewWeb);
    // The build showed its steps in the progress window and the status line, and the window
    // is gone afterwards.
    EXPECT_FALSE(status.texts.empty());
    EXPECT_EQ(form->GetProgressDlg(), nullptr);
    EXPECT_EQ(ShapeOf(*form->TreeCtrl()), "Acme Trading");
    const CWebIndexPage* home = form->Tree().GetItemData(form->Tree().GetRootItem());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetHtmlFile(), "home.html");
    EXPECT_EQ(home->m_nPageType, PAGE_HOME);
    // Built once: the page file and the page list are there, and nothing waits to be applied.
    EXPECT_TRUE(FileExists(m_web.web + "home.html"));
    CSiteTree back(m_web.web);
    ASSERT_EQ(back.LoadIndex().outcome, IndexReadResult::Read);
    // The count includes the root, so 1 means the home page alone.
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_FALSE(form->Applier().IsModified());
}

// A page list that exists but cannot be read is the user's web: the designer says so, shows no
// pages, offers nothing that would write the list, and leaves the file as it was.
TEST_F(DesignerTest, DesignerKeepsAPageListItCannotRead)
{
    struct Case
    {
        const char* name;
        bool folder;       // a folder stands where the file should be (it cannot be opened)
        int modelMessages; // boxes the page list reader shows itself
    };
    // The designer adds one box of its own to those of the reader. truncated.web therefore shows 1
    // + 1 = 2 boxes, and the folder 0 + 1 = 1.
    const Case cases[] = {{"truncated.web", false, 1}, {"nopages.web", false, 1}, {nullptr, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "folder");
        if (frame) frame->DestroyChildren();
        // The result is not checked, because in the first case there is no page list to remove
        // yet.
        RemoveFile(IndexPath());
        std::string bytes;
        if (c.folder) {
            ASSERT_TRUE(CreateFolder(IndexPath()));
        } else {
            ASSERT_TRUE(ReadWholeFile(FixturePath(CString("designer/") + c.name), bytes));
            ASSERT_TRUE(WriteWholeFile(IndexPath(), bytes));
        }

        // Taken after the unreadable list is in place, so the later comparison finds only what the
        // designer itself adds or removes.
        const std::vector<CString> filesBefore = ListFolder(m_web.web, "*", ListKind::Files);
        const std::string homeBefore = FileBytes(m_web.web + "home.html");
        ScriptedMessageBoxes boxes;
        // The <= queues modelMessages + 1 answers, one for each box expected.
        for (int i = 0; i <= c.modelMessages; ++i)
            boxes.Answer(IDOK);
        auto* form = new CDesignWebForm(frame, DesignerSetup(), &ui);
        EXPECT_EQ(form->OnInitialUpdate(), DesignerStart::IndexUnreadable);
        // This has to be an ASSERT, since back() on an empty list would be undefined. The
        // designer's message comes after the reader's, so the last text is the one to examine.
        ASSERT_EQ(boxes.Texts().size(), size_t(c.modelMessages + 1));
        const CString said = boxes.Texts().back();
        // Find gives -1 when the text is absent, so 0 or more means it was found. The message must
        // also name the file concerned.
        EXPECT_GE(said.Find("could not be read"), 0) << said.str();
        EXPECT_GE(said.Find(IndexPath()), 0) << said.str();

        EXPECT_TRUE(form->Tree().IsEmpty());
        EXPECT_TRUE(form->IsIndexUnreadable());
        for (int id : {CDesignWebForm::IDC_ADD, CDesignWebForm::IDC_IMPORT, CDesignWebForm::IDC_REMOVE})
            EXPECT_FALSE(Enabled(*form, id)) << id;

        // Neither a command nor leaving the designer writes over the file.
        form->OnAdd();
        form->ApplyStyleSheet(TRUE, FALSE);
        EXPECT_EQ(ui.placeQuestions, 0);
        if (c.folder) {
            EXPECT_TRUE(FolderExists(IndexPath()));
            RemoveFile(IndexPath());
            rmdir(FsPath(IndexPath()).c_str());
        } else {
            EXPECT_EQ(FileBytes(IndexPath()), bytes);
        }
        // No page was made or regenerated either.
        EXPECT_EQ(ListFolder(m_web.web, "*", ListKind::Files), filesBefore);
        EXPECT_EQ(FileBytes(m_web.web + "home.html"), homeBefore);
        form->Destroy();
        wxTheApp->ProcessIdle();
    }
}

// The program finds the view by its class name; leaving it with a changed tree rebuilds the web
// once, and not while the whole program closes.
TEST_F(DesignerTest, DesignerViewLeavingWithChangesRegeneratesOnce)
{
    ASSERT_TRUE(m_web.tree->SaveIndex().ok());
    // A web's script template, which a new page's script file is copied from.
    ASSERT_TRUE(WriteWholeFile(m_web.web + "default.quib", std::string("script\n")));
    // The lookup goes through wx's run-time class table, so renaming the class or dropping its wx
    // class declaration would make this return null.
    wxClassInfo* info = wxClassInfo::FindClass("CDesignWebFView");
    ASSERT_NE(info, nullptr);
    // CreateObject hands over a new object, which the unique_ptr deletes at the end of the test.
    // The view is used without a document or template around it.
    std::unique_ptr<wxObject> made(info->CreateObject());
    auto* view = dynamic_cast<CDesignWebFView*>(made.get());
    ASSERT_NE(view, nullptr);
    ScriptedMessageBoxes boxes;
    // CreateForm also loads the page list: the test never calls OnInitialUpdate, yet finds
    // about.html in the tree below.
    CDesignWebForm* form = view->CreateForm(frame, DesignerSetup(), &ui);
    frame->Show();

    const std::string aboutBefore = FileBytes(m_web.web + "about.html");
    // The second argument tells whether the whole program is closing: false means only this
    // document is being left.
    PrepareDocumentClose(view, false);
    EXPECT_EQ(FileBytes(m_web.web + "about.html"), aboutBefore) << "nothing changed, nothing rebuilt";

    form->Tree().SelectItem(FindItem(form->Tree(), "about.html"));
    ui.place = PLACE_CURRENT;
    ui.title = "Contact Us";
    ui.baseName = "contact";
    form->OnAdd();
    ASSERT_TRUE(view->IsTreeModified());
    // The page as Add wrote it, before any rebuild; the two closes below are judged against these
    // bytes.
    const std::string contactBlank = FileBytes(m_web.web + "contact.html");
    ASSERT_FALSE(contactBlank.empty());

    PrepareDocumentClose(view, true);
    EXPECT_EQ(FileBytes(m_web.web + "contact.html"), contactBlank) << "the program is closing";
    // The change stays recorded when the rebuild is skipped, which is why the next close can still
    // perform it.
    EXPECT_TRUE(view->IsTreeModified());

    PrepareDocumentClose(view, false);
    const std::string contactBuilt = FileBytes(m_web.web + "contact.html");
    EXPECT_NE(contactBuilt, contactBlank);
    EXPECT_NE(FileBytes(m_web.web + "about.html"), aboutBefore) << "the parent's links name the new page";
    EXPECT_NE(FileBytes(m_web.web + "about.html").find("contact.html"), std::string::npos);
    // Clearing the modified state is what makes the rebuild happen once: the last close below
    // finds no change and leaves both files alone.
    EXPECT_FALSE(view->IsTreeModified());
    EXPECT_FALSE(view->IsApplyPending());

    const std::string aboutBuilt = FileBytes(m_web.web + "about.html");
    PrepareDocumentClose(view, false);
    EXPECT_EQ(FileBytes(m_web.web + "contact.html"), contactBuilt);
    EXPECT_EQ(FileBytes(m_web.web + "about.html"), aboutBuilt);
}

} // namespace

namespace {

TEST_F(DesignerTest, DesignerPageProgressCountsPagesAndCancelStopsTheRun)
{
    frame->Show();
    CPageProgressDlg progress(frame);
    // The result says whether the run may go on, so it is true here even though no window opens.
    EXPECT_TRUE(progress.ShowPageCount(0, 1)); // one page: no window
    EXPECT_EQ(progress.GetDialog(), nullptr);
    // No window exists yet, so the text has to be kept until the next call opens one; the
    // about.html check below depends on it.
    progress.ShowProgress("Updating menus", "About Us (about.html)");
    // The page index counts from 0 while the message counts from 1: index 2 gives a gauge value of
    // 2 and the text Page 3 of 208.
    ASSERT_TRUE(progress.ShowPageCount(2, 208));
    wxProgressDialog* dialog = progress.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetValue(), 2);
    EXPECT_EQ(dialog->GetRange(), 208);
    EXPECT_NE(dialog->GetMessage().Find("Page 3 of 208"), wxNOT_FOUND);
    EXPECT_NE(dialog->GetMessage().Find("about.html"), wxNOT_FOUND);
    if (const char* shots = std::getenv("TW_SCREENSHOT_DIR")) {
        wxYield();
        wxWindowDC dc(dialog);
        const wxSize size = dialog->GetSize();
        wxBitmap shot(size);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &dc, 0, 0);
        // The bitmap must be released from the memory DC before it is saved, as wx does not allow
        // other use of it while it is selected.
        memory.SelectObject(wxNullBitmap);
        shot.SaveFile(wxString(shots) + "/page-progress.png", wxBITMAP_TYPE_PNG);
    }

    // The Cancel button: the run is told to stop before its next page, and stays stopped.
    wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    // An event built by hand has no source, so the button is filled in as a real click would do.
    click.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(click);
    // The click itself returns nothing to the run; the run learns of it from the false result of
    // its next ShowPageCount.
    EXPECT_FALSE(progress.ShowPageCount(3, 208));
    EXPECT_TRUE(progress.WasCancelled());
    EXPECT_FALSE(progress.ShowPageCount(4, 208));
    // Hiding also ends a cancelled run's window, so GetDialog is null again afterwards.
    progress.HideProgress();
    EXPECT_EQ(progress.GetDialog(), nullptr);
}

} // namespace
