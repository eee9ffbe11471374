// The style gallery's frame under the virtual display: opened through the style-selection
// template as the Go step opens it, it lists the shipped styles, previews the one clicked and
// copies the chosen style into the web.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>

#include "app/ui/MainFrame.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/MosswickDoc.h"
#include "app/ui/MosswickView.h"
#include "app/ui/MultiDocTemplate.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/localserver/ServerPort.h"
#include "platform/localserver/wx/BrowserView.h"
#include "platform/core/CopyFile.h"
#include "site/gallery_ui/SplitterFrameStyle.h"
#include "site/gallery_ui/StyleList1.h"
#include "site/styles_ui/StyleSheet.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/TestSupport.h"

namespace {

// Bytes of a file for comparison. A file that can't be read gives a marker text instead of an
// empty string, so a missing file never compares equal to an empty one.
std::string FileBytesOf(const CString& path)
{
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : std::string("<missing>");
}

// Gives each test its own installation under the temporary folder, because the gallery writes
// previews into the styles folder and deletes styles from it. A test first adjusts the fields of
// app, then queues the answers to any boxes that opening raises, and only then calls OpenGallery.
class GalleryFrame : public AppWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside a called function only leaves that function. The wrapper also
        // stops this SetUp, which would otherwise go on to use app after a failed base setup.
        ASSERT_NO_FATAL_FAILURE(AppWindowTest::SetUp());
        // An installation folder with the shipped styles and a new web without a style.
        app->m_installFolder = TempDir() + "install/";
        // The folder paths keep their trailing slash, since file names are simply appended to
        // them, as in web + "default.sty".
        app->m_webFolder = app->m_installFolder + "shop/";
        app->m_styleName = "";
        const CString styles = app->m_installFolder + "styles/";
        ASSERT_TRUE(CreateFolder(styles));
        ASSERT_TRUE(CreateFolder(app->m_webFolder));
        // The styles are copied file by file from the source tree, so a test that removes slate or
        // adds broken changes only its copy.
        for (const CString& file : ListFolder(SourceDir() + "install/styles/", "*"))
            ASSERT_TRUE(CopyFileKeepStatus(SourceDir() + "install/styles/" + file, styles + file, FALSE).ok());

        ASSERT_NO_FATAL_FAILURE(OpenMainFrame());
        // The frame class is looked up by its text name in the wxWidgets class registry, which
        // gives null for a class that isn't registered. The template below needs this class
        // information to create the frame.
        frameClass = wxClassInfo::FindClass("CSplitterFrameStyle");
        ASSERT_TRUE(frameClass) << "the frame class is found by its name";
        templ = new CMultiDocTemplate(manager, 0x101, wxString(), wxCLASSINFO(CMosswickDoc), frameClass,
                                      wxCLASSINFO(CMosswickView));
    }
    // Opens a new document through the template and reaches the gallery through the document's
    // first view. The result is null if the document or its view is absent, or if the view's frame
    // is of another class, so callers assert it before use.
    CSplitterFrameStyle* OpenGallery()
    {
        wxDocument* doc = templ->OpenNewDocument();
        if (!doc || !doc->GetFirstView()) return nullptr;
        return wxDynamicCast(doc->GetFirstView()->GetFrame(), CSplitterFrameStyle);
    }

    wxClassInfo* frameClass = nullptr;
    CMultiDocTemplate* templ = nullptr;
};

// Follows one choice from start to end for a web without a style: the prompt on opening, the first
// style's preview, a click on another style, the confirmed copy into the web and the closing of
// the gallery.
TEST_F(GalleryFrame, ListsStylesPreviewsAndCopiesTheChosenOne)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK); // the prompt of a web without a style
    CSplitterFrameStyle* gallery = OpenGallery();
    ASSERT_TRUE(gallery);
    EXPECT_EQ(frame->m_galleryOpen, 1);
    // Exactly one box has come up so far. The boxes object keeps every text it was shown, so later
    // checks read the newest with back().
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].Find("'Set Default Style'"), -1);

    ASSERT_TRUE(gallery->GetSplitter());
    EXPECT_EQ(gallery->GetSplitter()->GetSashPosition(), CSplitterFrameStyle::kListWidth);
    CStyleList1* list = gallery->GetStyleList();
    ASSERT_TRUE(list);
    // The count is asserted before the names are read by index. The order matters further down
    // too, where row 2 stands for meadow and row 3 for slate.
    ASSERT_EQ(list->GetList()->GetItemCount(), 4);
    const char* const names[] = {"ember", "harbour", "meadow", "slate"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->GetItemName(i).str(), names[i]);
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    const CString styles = app->m_installFolder + "styles/";
    // The first style is previewed without a click, so this file must exist before the selection
    // changes; its removal is what the later check on ember looks for.
    EXPECT_TRUE(FileExists(styles + "preview_ember.html"));
    EXPECT_TRUE(list->GetSetDefaultButton()->IsEnabled());
    // The preview asks the program's server on the port the test gave it, not the usual one.
    EXPECT_NE(LocalServerPortSuffix(), ":7011");
    // The suffix carries its own colon, as in ":7011", so it can follow the host name directly.
    EXPECT_EQ(list->GetPreviewUrl("ember").str(),
              "http://localhost" + LocalServerPortSuffix() + "/cgi-bin/isapiquib/styles/preview_ember.html");

    // Clicking meadow previews it; the earlier preview goes.
    list->GetList()->SetItemState(2, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    Flush();
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    EXPECT_TRUE(FileExists(styles + "preview_meadow.html"));
    EXPECT_FALSE(FileExists(styles + "preview_ember.html"));

    boxes.Answer(IDYES); // "Set the default style to "meadow"?"
    list->OnSetDefaultStyle();
    EXPECT_EQ(boxes.Texts().back().str(), "Set the default style to \"meadow\"?");
    EXPECT_EQ(app->m_styleName.str(), "meadow");
    const CString web = app->m_webFolder;
    // The copy is renamed on the way: meadow.sty becomes default.sty, but meadow.html becomes
    // default_html.html, not default.html. Comparing the bytes shows that the content came from
    // the chosen style.
    EXPECT_EQ(FileBytesOf(web + "default.sty"), FileBytesOf(styles + "meadow.sty"));
    EXPECT_EQ(FileBytesOf(web + "default_html.html"), FileBytesOf(styles + "meadow.html"));
    for (const char* image :
         {"default_banner.gif", "default_menu.gif", "default_menuon.gif", "default_submenu.gif",
          "default_submenuon.gif", "default_ruler.gif", "default_bullet.gif", "default_background.gif"})
        EXPECT_TRUE(FileExists(web + image)) << image;
    // GetItem fills in only the fields named by the mask, so without the image bit the icon index
    // would not be fetched. Row 2 is meadow, which must now carry image 0.
    wxListItem item;
    item.SetId(2);
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetList()->GetItem(item));
    EXPECT_EQ(item.GetImage(), 0);

    // The web had no style before: the gallery closes (the designer step is not in this test).
    Flush();
    EXPECT_EQ(frame->m_galleryOpen, 0);
}

// The web's style is given in capitals while the list holds "ember", so refusing the deletion
// depends on the two names being matched without regard to case.
TEST_F(GalleryFrame, TheWebsOwnStyleIsCurrentAndCannotBeDeleted)
{
    app->m_styleName = "EMBER";
    ScriptedMessageBoxes boxes;
    CSplitterFrameStyle* gallery = OpenGallery();
    ASSERT_TRUE(gallery);
    EXPECT_TRUE(boxes.Texts().empty()); // no prompt once the web has a style
    CStyleList1* list = gallery->GetStyleList();
    ASSERT_TRUE(list);
    const CString styles = app->m_installFolder + "styles/";
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_FALSE(list->CanDeleteStyle());
    // The refusal is a box with only OK to answer. Calling OnDeleteStyle directly, although
    // CanDeleteStyle is false, checks that the command itself also refuses.
    boxes.Answer(IDOK);
    list->OnDeleteStyle();
    EXPECT_EQ(boxes.Texts().back().str(), "You cannot delete default style : \"ember\".");
    EXPECT_TRUE(FileExists(styles + "ember.sty"));

    // Deleting the last item makes the one before it current; No keeps the style.
    list->SelectItem(3);
    ASSERT_TRUE(list->CanDeleteStyle());
    boxes.Answer(IDNO);
    list->OnDeleteStyle();
    EXPECT_TRUE(FileExists(styles + "slate.sty"));
    // With four styles, removing row 3 leaves three, and the selection moves to row 2, meadow,
    // whose preview is then written. The style's page and images must go along with its .sty file.
    boxes.Answer(IDYES);
    list->OnDeleteStyle();
    EXPECT_EQ(boxes.Texts().back().str(), "Permanently remove style sheet \"slate\" ?");
    EXPECT_FALSE(FileExists(styles + "slate.sty"));
    EXPECT_FALSE(FileExists(styles + "slate.html"));
    EXPECT_FALSE(FileExists(styles + "slate_banner.gif"));
    EXPECT_EQ(list->GetList()->GetItemCount(), 3);
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    EXPECT_TRUE(FileExists(styles + "preview_meadow.html"));
}

// Here the chosen style is already the web's own, yet applying it again still rewrites the
// existing pages, so a second question guards them.
TEST_F(GalleryFrame, AnotherChoiceForAWebWithPagesAsksAndStaysInTheGallery)
{
    DesignerWeb designer;
    ASSERT_TRUE(MakeDesignerWeb(TempDir() + "site/", designer, true));
    ASSERT_TRUE(designer.tree->SaveIndex().ok());
    // These replace the folders that SetUp chose, and must be set before the gallery opens. The
    // installation made here has a single style, hence the count of 1 below.
    app->m_installFolder = designer.install;
    app->m_webFolder = designer.web;
    app->m_styleName = "meadow";
    ScriptedMessageBoxes boxes;
    CSplitterFrameStyle* gallery = OpenGallery();
    ASSERT_TRUE(gallery);
    CStyleList1* list = gallery->GetStyleList();
    ASSERT_EQ(list->GetList()->GetItemCount(), 1);

    // No to the overwrite question changes nothing.
    const std::string before = FileBytesOf(designer.web + "home.html");
    // Two answers for two boxes in order: Yes confirms the default style, No declines the
    // overwrite. No prompt comes on opening because the web has a style, so the total is exactly
    // 2.
    boxes.Answer(IDYES).Answer(IDNO);
    list->OnSetDefaultStyle();
    ASSERT_EQ(boxes.Texts().size(), 2u);
    // Only the first 35 characters are compared, which end at the "m" after "all ".
    EXPECT_EQ(boxes.Texts()[1].Left(35).str(), "This operation will overwrite all m");
    EXPECT_EQ(FileBytesOf(designer.web + "home.html"), before);

    boxes.Answer(IDYES).Answer(IDYES);
    list->OnSetDefaultStyle();
    EXPECT_NE(FileBytesOf(designer.web + "home.html"), before);
    EXPECT_EQ(app->m_styleName.str(), "meadow");
    Flush();
    EXPECT_EQ(frame->m_galleryOpen, 1) << "the gallery stays open";
}

} // namespace

namespace {

// The gallery's style commands, with the style sheet editor answered in place of the user.
class StyleEditorGallery : public GalleryFrame
{
protected:
    // s_runSheet is static and outlives the test, and the function AnswerSheet puts there refers
    // to a local variable of the test body. Putting the real dialog call back keeps later tests
    // from running it.
    void TearDown() override
    {
        CStyleList1::s_runSheet = [](CStyleSheet& sheet) { return sheet.DoModal(); };
        GalleryFrame::TearDown();
    }
    // The editor as the user fills it: a name typed, the shipped harbour images, a banner text.
    static void AnswerSheet(const char* name, const char* bannerText, int& seenEditing)
    {
        // The function runs later, when New or Edit asks for the sheet. The two texts are captured
        // as pointers, so they must still exist then, and seenEditing by reference, so the
        // caller's variable has to outlive the command.
        CStyleList1::s_runSheet = [=, &seenEditing](CStyleSheet& sheet) {
            // The sheet is opened without a modal loop, which would wait for a user.
            // OnCommand(IDOK) then presses OK, and the return code is handed back as DoModal
            // would.
            if (!sheet.Open()) return IDCANCEL;
            seenEditing = sheet.m_model.m_bEditing;
            auto* edit = wxDynamicCast(sheet.FindWindow(CStyleGeneral::IDC_NAME), wxTextCtrl);
            if (!edit) return IDCANCEL;
            edit->SetValue(name);
            const char* graphics[] = {"banner", "menu", "menuon", "submenu", "submenuon"};
            // Only empty slots are filled, for example slot 0 with "harbour_banner.gif", so
            // editing keeps the images a style already has. The graphics array needs an entry for
            // every slot.
            for (int i = 0; i < kStyleSlotCount; ++i)
                if (sheet.m_model.m_arImages[i].IsEmpty())
                    sheet.m_model.m_arImages[i] = CString("harbour_") + graphics[i] + ".gif";
            if (sheet.m_model.m_strRuler.IsEmpty()) sheet.m_model.m_strRuler = "harbour_ruler.gif";
            if (sheet.m_model.m_strBullet.IsEmpty()) sheet.m_model.m_strBullet = "harbour_bullet.gif";
            sheet.m_model.m_arText[kSlotBanner].text = bannerText;
            sheet.OnCommand(IDOK);
            return sheet.GetReturnCode();
        };
    }
};

TEST_F(StyleEditorGallery, NewAndEditStyleListTheSavedStyleWithItsPreview)
{
    app->m_styleName = "harbour";
    ScriptedMessageBoxes boxes;
    CSplitterFrameStyle* gallery = OpenGallery();
    ASSERT_TRUE(gallery);
    CStyleList1* list = gallery->GetStyleList();
    ASSERT_TRUE(list);
    const CString styles = app->m_installFolder + "styles/";

    // The commands are in the main window's menus while the gallery is open.
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->FindItem(ID_STYLE_NEW));
    EXPECT_TRUE(bar->FindItem(ID_STYLE_DELETE));
    EXPECT_NE(bar->FindMenu("Edit"), wxNOT_FOUND);
    EXPECT_TRUE(bar->FindItem(ID_SET_DEFAULT_STYLE));

    // Starts at -1, a value neither mode gives, so the check for 0 also proves that the sheet was
    // opened.
    int editing = -1;
    AnswerSheet("Spring", "Spring Fair", editing);
    wxCommandEvent newStyle(wxEVT_MENU, ID_STYLE_NEW);
    gallery->ProcessWindowEvent(newStyle);
    EXPECT_EQ(editing, 0);
    const int spring = static_cast<int>(list->GetList()->FindItem(-1, "spring"));
    ASSERT_GE(spring, 0);
    EXPECT_EQ(list->GetCurrentIndex(), spring);
    EXPECT_TRUE(list->GetSetDefaultButton()->IsEnabled());
    EXPECT_TRUE(FileExists(styles + "preview_spring.html"));
    EXPECT_TRUE(FileExists(styles + "preview_spring_banner.gif"));

    // Editing it under the same name asks before overwriting, and keeps it current.
    boxes.Answer(IDYES);
    AnswerSheet("spring", "Summer Fair", editing);
    wxCommandEvent editStyle(wxEVT_MENU, ID_STYLE_EDIT);
    gallery->ProcessWindowEvent(editStyle);
    EXPECT_EQ(editing, 1);
    // The total is one for both commands, so creating the new style asked nothing and only the
    // overwrite did.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].str(), "Permanently overwrite style sheet \"spring\" ?");
    EXPECT_EQ(list->GetItemName(list->GetCurrentIndex()).str(), "spring");
    std::string sty;
    ASSERT_TRUE(ReadWholeFile(styles + "spring.sty", sty));
    EXPECT_NE(sty.find("Text=Summer Fair"), std::string::npos);

    // The Del key asks, then deletes only that style.
    boxes.Answer(IDYES);
    wxListEvent del(wxEVT_LIST_KEY_DOWN, IDC_STYLE_LIST);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    // The list event carries the key code in its own m_code field, and it is sent through the list
    // control's handler as a real key press would be.
    del.m_code = WXK_DELETE;
    del.SetEventObject(list->GetList());
    list->GetList()->GetEventHandler()->ProcessEvent(del);
    EXPECT_EQ(boxes.Texts().back().str(), "Permanently remove style sheet \"spring\" ?");
    EXPECT_FALSE(FileExists(styles + "spring.sty"));
    EXPECT_EQ(list->GetList()->FindItem(-1, "spring"), -1);
    EXPECT_TRUE(FileExists(styles + "harbour.sty"));
}

TEST_F(StyleEditorGallery, ABrokenStyleIsRefusedBeforeItBecomesTheWebsStyle)
{
    const CString styles = app->m_installFolder + "styles/";
    std::string page, sty;
    ASSERT_TRUE(ReadWholeFile(styles + "harbour.html", page));
    ASSERT_TRUE(ReadWholeFile(styles + "harbour.sty", sty));
    const std::string end = "<!-- MIRVAN: MENU END -->";
    ASSERT_NE(page.find(end), std::string::npos);
    page.erase(page.find(end), end.size());
    // The broken style differs from harbour only by the missing menu end marker, and both its
    // files are written before the gallery opens so that the list includes it.
    ASSERT_TRUE(WriteWholeFile(styles + "broken.html", page));
    ASSERT_TRUE(WriteWholeFile(styles + "broken.sty", sty));

    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK); // the prompt of a web without a style
    CSplitterFrameStyle* gallery = OpenGallery();
    ASSERT_TRUE(gallery);
    CStyleList1* list = gallery->GetStyleList();
    const int broken = static_cast<int>(list->GetList()->FindItem(-1, "broken"));
    ASSERT_GE(broken, 0);
    list->SelectItem(broken);
    // Yes confirms the choice and OK closes the error box that follows.
    boxes.Answer(IDYES).Answer(IDOK);
    wxCommandEvent setDefault(wxEVT_MENU, ID_SET_DEFAULT_STYLE);
    gallery->ProcessWindowEvent(setDefault);
    EXPECT_NE(boxes.Texts().back().Find("The style sheet menu is incomplete"), -1) << boxes.Texts().back().c_str();
    EXPECT_TRUE(app->m_styleName.IsEmpty());
    // No default file may be left in the web, which shows that the style is checked before
    // anything is copied.
    EXPECT_TRUE(ListFolder(app->m_webFolder, "default*").empty());
}

} // namespace
