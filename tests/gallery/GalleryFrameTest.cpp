// The style gallery's frame under the virtual display: opened through the style-selection
// template as the Go step opens it, it lists the shipped styles, previews the one clicked and
// copies the chosen style into the web.

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/splitter.h>

#include "app/MainFrame.h"
#include "app/MosswickApp.h"
#include "app/MosswickDoc.h"
#include "app/MosswickView.h"
#include "app/MultiDocTemplate.h"
#include "app/Resources.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/localserver/wx/BrowserView.h"
#include "platform/core/CopyFile.h"
#include "site/gallery/SplitterFrameStyle.h"
#include "site/gallery/StyleList1.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

std::string FileBytesOf(const CString& path)
{
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : std::string("<missing>");
}

const bool g_registered = RegisterWxTestEnvironment([] { return new CMosswickApp; },
                                                    [] {
                                                        wxInitAllImageHandlers();
                                                        LoadAppResources();
                                                    });

class GalleryFrame : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        if (!(g_registered && WxTestReady())) GTEST_SKIP() << "no display";
        app = GetMosswickApp();
        ASSERT_TRUE(app);
        // An installation folder with the shipped styles and a new web without a style.
        app->m_installFolder = TempDir() + "install/";
        app->m_webFolder = app->m_installFolder + "shop/";
        app->m_styleName = "";
        const CString styles = app->m_installFolder + "styles/";
        ASSERT_TRUE(CreateFolder(styles));
        ASSERT_TRUE(CreateFolder(app->m_webFolder));
        for (const CString& file : ListFolder(SourceDir() + "install/styles/", "*"))
            ASSERT_TRUE(CopyFileKeepStatus(SourceDir() + "install/styles/" + file, styles + file, FALSE, TRUE));

        manager = new wxDocManager;
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(manager, "Tradewyn"));
        wxTheApp->SetTopWindow(frame);
        frameClass = wxClassInfo::FindClass("CSplitterFrameStyle");
        ASSERT_TRUE(frameClass) << "the frame class is found by its name";
        templ = new CMultiDocTemplate(manager, 0x101, wxString(), wxCLASSINFO(CMosswickDoc), frameClass,
                                      wxCLASSINFO(CMosswickView));
    }
    void TearDown() override
    {
        if (frame) {
            frame->CloseAllDocuments();
            frame->Close(true);
            Flush();
        }
        delete manager;
        TwTest::TearDown();
    }
    static void Flush()
    {
        for (int i = 0; i < 5; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
    }
    CSplitterFrameStyle* OpenGallery()
    {
        wxDocument* doc = templ->OpenNewDocument();
        if (!doc || !doc->GetFirstView()) return nullptr;
        return wxDynamicCast(doc->GetFirstView()->GetFrame(), CSplitterFrameStyle);
    }

    CMosswickApp* app = nullptr;
    wxDocManager* manager = nullptr;
    CMainFrame* frame = nullptr;
    wxClassInfo* frameClass = nullptr;
    CMultiDocTemplate* templ = nullptr;
};

TEST_F(GalleryFrame, ListsStylesPreviewsAndCopiesTheChosenOne)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK); // the prompt of a web without a style
    CSplitterFrameStyle* gallery = OpenGallery();
    ASSERT_TRUE(gallery);
    EXPECT_EQ(frame->m_galleryOpen, 1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].Find("'Set Default Style'"), -1);

    ASSERT_TRUE(gallery->GetSplitter());
    EXPECT_EQ(gallery->GetSplitter()->GetSashPosition(), CSplitterFrameStyle::kListWidth);
    CStyleList1* list = gallery->GetStyleList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetList()->GetItemCount(), 4);
    const char* const names[] = {"ember", "harbour", "meadow", "slate"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->GetItemName(i).str(), names[i]);
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    const CString styles = app->m_installFolder + "styles/";
    EXPECT_TRUE(FileExists(styles + "preview_ember.html"));
    EXPECT_TRUE(list->GetSetDefaultButton()->IsEnabled());
    EXPECT_EQ(list->GetPreviewUrl("ember").str(), "http://localhost:7011/cgi-bin/isapiquib/styles/preview_ember.html");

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
    EXPECT_EQ(FileBytesOf(web + "default.sty"), FileBytesOf(styles + "meadow.sty"));
    EXPECT_EQ(FileBytesOf(web + "default_html.html"), FileBytesOf(styles + "meadow.html"));
    for (const char* image :
         {"default_banner.gif", "default_menu.gif", "default_menuon.gif", "default_submenu.gif",
          "default_submenuon.gif", "default_ruler.gif", "default_bullet.gif", "default_background.gif"})
        EXPECT_TRUE(FileExists(web + image)) << image;
    wxListItem item;
    item.SetId(2);
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetList()->GetItem(item));
    EXPECT_EQ(item.GetImage(), 0);

    // The web had no style before: the gallery closes (the designer step is not in this test).
    Flush();
    EXPECT_EQ(frame->m_galleryOpen, 0);
}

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

TEST_F(GalleryFrame, AnotherChoiceForAWebWithPagesAsksAndStaysInTheGallery)
{
    DesignerWeb designer;
    ASSERT_TRUE(MakeDesignerWeb(TempDir() + "site/", designer, true));
    ASSERT_TRUE(designer.tree->SaveIndex());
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
    boxes.Answer(IDYES).Answer(IDNO);
    list->OnSetDefaultStyle();
    ASSERT_EQ(boxes.Texts().size(), 2u);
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
