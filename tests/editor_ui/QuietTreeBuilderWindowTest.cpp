// The page editor tells what the tree builder kept: the message box of a file error met while a
// page was built shows once, with the builder's text, caption and OK button, when the page is
// opened; and a page window tells what content read into its page kept once the change is done.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/PageFileSession.h"
#include "elements/HTMLDoc.h"
#include "platform/core/File.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/PictureReadingFactory.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "view/ui/FormsView.h"

namespace {

constexpr const char* kDenied = "Error::Cannot Access file";

class StructureQuietTreeBuilderWindow : public EditorWindowTest
{
};

TEST_F(StructureQuietTreeBuilderWindow, OpeningAPageShowsTheBuildersMessageOnce)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    // A page of the web whose frame's picture is a folder: building the frame's page ends with a
    // file error.
    ASSERT_TRUE(WriteWholeFile(web.web + "picture-frame.html", "<p>framed</p><input type=image src=\"pictures\">"));
    ASSERT_EQ(::mkdir((web.web + "pictures").c_str(), 0755), 0);
    const CString page = web.web + "frames.html";
    ASSERT_TRUE(WriteWholeFile(page, "<frameset rows=\"*\"><frame src=\"picture-frame.html\"></frameset>"));
    PictureReadingFactory pictures(web.web);
    editor->Session().Frames().m_pPageFactory = &pictures;
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        EXPECT_TRUE(editor->OpenPage(FALSE, page));
        FlushQueued();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, CString(kDenied));
        EXPECT_EQ(boxes.Shown()[0].caption, CString("Stavemark"));
        EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK));
        // The page window's later syncs find nothing more to tell.
        ASSERT_TRUE(editor->GetPageWindow());
        editor->GetPageWindow()->Sync();
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    editor->Session().Frames().m_pPageFactory = nullptr;
}

TEST_F(StructureQuietTreeBuilderWindow, APageWindowTellsWhatItsPageKeptOnceWhenItSyncs)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->OpenPage(FALSE, web.web + "home.html"));
    CPageWindow* window = editor->GetPageWindow();
    ASSERT_TRUE(window);
    // As HTML pasted into the page leaves it when a picture of it could not be read.
    window->GetView().GetPage().KeepBuildMessage(kDenied, "Stavemark");
    window->GetView().GetPage().KeepBuildMessage("Error::Cannot open file", "Stavemark");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    window->Sync();
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{kDenied, "Error::Cannot open file"}));
    window->Sync();
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

} // namespace
