// Undo and Redo in the frames designer, where the designer and every frame's page view share the
// one history: undoing everything and redoing it gives back the very same frameset and frame
// pages, whatever views took new pages or went on the way.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/frames/FramesetElement.h"
#include "platform/core/File.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/frames_ui/FramesWindowTest.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "view/frames_ui/FrameDialogs.h"
#include "view/frames_ui/FramesDesigner.h"
#include "view/ui/FormsView.h"

namespace {

class FramesRedo : public FramesWindowTest
{
protected:
    // What a save writes for the frameset page, and each frame's page, in pane order.
    std::vector<std::string> Written(const char* name)
    {
        std::vector<std::string> bytes;
        const CString path = TempDir() + name;
        EXPECT_TRUE(editor->GetTopPageWindow()->GetView().GetPage().SaveFile(path));
        bytes.push_back(FileBytes(path));
        for (CFramePane* pane : Top()->GetPanes()) {
            CFrameNode* content = pane->GetContent();
            bytes.push_back(content->GetKind() == CFrameNode::PageKind
                                ? static_cast<CFramePageNode*>(content)->WritePageBytes()
                                : std::string("(empty)"));
        }
        return bytes;
    }
};

// Split a frame, give the frames pages, type into one, change the other's page through its
// properties, type again: Undo walks back to the empty frameset, Redo all the way forward, and
// the frameset and its frames' pages are written byte for byte as before.
TEST_F(FramesRedo, UndoAllThenRedoAllGivesBackTheSamePages)
{
    const std::string other = "<html><body><p>Other page</p></body></html>";
    ASSERT_TRUE(WriteWholeFile(web.web + "other.html", other));
    NewFrameset("1", true);
    ASSERT_TRUE(designer->IsShown());
    const std::vector<std::string> empty = Written("empty.html");

    FrameSheet(Top()->GetPanes()[0], CFramesDesigner::ID_EMPTY_CREATE_FRAME, "home.html", "main");
    CFramePane* left = Top()->GetPanes()[0];
    ASSERT_EQ(left->GetContent()->GetKind(), CFrameNode::PageKind);
    WhenOpen<CFrameInputDlg>([](CFrameInputDlg* dialog) { EXPECT_TRUE(Click(dialog, wxID_OK)); });
    designer->RunCommand(left, CFramesDesigner::ID_FRAME_INSERT_AFTER);
    Flush();
    ASSERT_EQ(Top()->GetPanes().size(), 2u);
    CFramePane* right = Top()->GetPanes()[1];
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK); // the new page's file does not exist yet
        FrameSheet(right, CFramesDesigner::ID_EMPTY_CREATE_FRAME, "side.html", "side");
    }
    ASSERT_EQ(right->GetContent()->GetKind(), CFrameNode::PageKind);
    Type(right->GetContent(), "Side");
    FrameSheet(left, CFramesDesigner::ID_FRAME_PROPERTIES, "other.html", nullptr);
    ASSERT_EQ(static_cast<CFramePageNode*>(left->GetContent())->GetAttributes().source, "other.html");
    Type(right->GetContent(), " notes");
    const std::vector<std::string> before = Written("before.html");
    EXPECT_NE(before[1].find("Other page"), std::string::npos);
    EXPECT_NE(before[2].find("Side notes"), std::string::npos);

    int undone = 0;
    while (designer->CanUndo() && undone < 200) {
        ASSERT_TRUE(designer->Undo());
        Flush();
        ++undone;
    }
    EXPECT_FALSE(History().CanUndo());
    EXPECT_EQ(Written("undone.html"), empty) << "every step was undone";
    EXPECT_GE(undone, 6);

    int redone = 0;
    while (designer->CanRedo() && redone < 200) {
        ASSERT_TRUE(designer->Redo());
        Flush();
        ++redone;
    }
    EXPECT_EQ(redone, undone) << "every undone step can be redone";
    EXPECT_FALSE(History().CanRedo());
    ASSERT_EQ(Top()->GetPanes().size(), 2u);
    const std::vector<std::string> after = Written("after.html");
    EXPECT_EQ(after, before);

    // Saving writes the typed frame's new file; the page the other frame was given stays as it was.
    bool yesToAll = true;
    ASSERT_TRUE(designer->GetElement()->SaveFramePages(yesToAll));
    EXPECT_EQ(FileBytes(web.web + "side.html"), before[2]);
    EXPECT_EQ(FileBytes(web.web + "other.html"), other) << "the changed frame's page was not edited";
    // The steps are all still there.
    ASSERT_TRUE(designer->Undo());
    Flush();
    EXPECT_EQ(static_cast<CFramePageNode*>(Top()->GetPanes()[1]->GetContent())->WritePageBytes().find(" notes"),
              std::string::npos);
}

// A frame whose page is itself a frame set shows that frame set's panes, bars and frames inside a
// band of its own, and they are edited there like the top frame set's.
using FramesNested = FramesRedo;

TEST_F(FramesNested, FrameOfAFramesetPageShowsItsPanes)
{
    ASSERT_TRUE(WriteWholeFile(web.web + "inner.html", "<html><frameset cols=\"*,*\"><frame src=\"a.html\" name=\"a\">"
                                                       "<frame src=\"b.html\" name=\"b\"></frameset></html>"));
    ASSERT_TRUE(WriteWholeFile(web.web + "a.html", "<html><body><p>Alpha page</p></body></html>"));
    ASSERT_TRUE(WriteWholeFile(web.web + "b.html", "<html><body><p>Beta page</p></body></html>"));
    NewFrameset("1", true);
    FrameSheet(Top()->GetPanes()[0], CFramesDesigner::ID_EMPTY_CREATE_FRAME, "inner.html", "inner");
    CFramePane* host = Top()->GetPanes()[0];
    ASSERT_EQ(host->GetContent()->GetKind(), CFrameNode::PageKind);
    auto* frame = static_cast<CFramePageNode*>(host->GetContent());
    CFramesetElement* nested = frame->GetNestedFrameset();
    ASSERT_TRUE(nested && nested->GetRoot());
    const auto& panes = nested->GetRoot()->GetTop()->GetPanes();
    ASSERT_EQ(panes.size(), 2u);

    // The frame's own page window is not shown: the nested panes cover the frame's pane.
    EXPECT_FALSE(designer->GetPaneWindow(host));
    CPageWindow* own = designer->GetFrameWindow(frame);
    EXPECT_FALSE(own && own->IsShownOnScreen());
    wxRect hostRect;
    for (const CFramesDesigner::Placed& placed : designer->Layout())
        if (placed.pane == host) hostRect = placed.rect;
    ASSERT_FALSE(hostRect.IsEmpty());
    const char* texts[] = {"Alpha page", "Beta page"};
    for (size_t i = 0; i < panes.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        CFramePaneWnd* pane = designer->GetPaneWindow(panes[i]);
        ASSERT_TRUE(pane);
        EXPECT_TRUE(pane->IsShownOnScreen());
        EXPECT_TRUE(hostRect.Contains(pane->GetRect())) << "inside the frame's pane";
        ASSERT_EQ(panes[i]->GetContent()->GetKind(), CFrameNode::PageKind);
        auto* inner = static_cast<CFramePageNode*>(panes[i]->GetContent());
        CPageWindow* window = designer->GetFrameWindow(inner);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->IsShownOnScreen());
        EXPECT_EQ(window->GetParent(), pane);
        EXPECT_EQ(&window->GetView().GetPage(), &inner->GetPage());
        EXPECT_NE(inner->WritePageBytes().find(texts[i]), std::string::npos);
    }
    const wxRect leftRect = designer->GetPaneWindow(panes[0])->GetRect();
    EXPECT_LT(leftRect.GetRight(), designer->GetPaneWindow(panes[1])->GetRect().GetLeft());

    // The frame is current through its band; its frame set takes the edits, not its own page.
    const wxPoint band(hostRect.x + CFramesDesigner::BarWidth / 2 + 1, hostRect.y + hostRect.height / 2);
    EXPECT_EQ(designer->MenuPaneAt(band), host);
    EXPECT_TRUE(designer->BuildContextMenu(host)->FindItem(CFramesDesigner::ID_FRAME_PROPERTIES));
    designer->SetCurrentPane(host);
    EXPECT_FALSE(designer->GetCurrentFrameWindow());

    // The nested bar drags, as one step of the nested frame set, and its frame's page changes.
    const std::vector<CFramesDesigner::Bar> bars = designer->GetBars();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].element, nested);
    EXPECT_EQ(designer->MenuPaneAt(bars[0].rect.GetPosition()), host);
    const std::string before = frame->WritePageBytes();
    EXPECT_NE(before.find("cols=\"*,*\""), std::string::npos) << before;
    const int width = designer->GetPaneWindow(panes[0])->GetSize().x;
    ASSERT_TRUE(designer->DragBar(bars[0], -40));
    // The new size is a whole percentage of the nested frame set's width.
    EXPECT_NEAR(designer->GetPaneWindow(panes[0])->GetSize().x, width - 40, bars[0].area.x / 100 + 1);
    const std::string dragged = frame->WritePageBytes();
    EXPECT_NE(dragged, before);
    EXPECT_EQ(dragged.find("cols=\"*,*\""), std::string::npos) << dragged;
    ASSERT_TRUE(designer->Undo());
    Flush();
    EXPECT_EQ(frame->WritePageBytes(), before);
    ASSERT_TRUE(designer->Redo());
    Flush();
    EXPECT_EQ(frame->WritePageBytes(), dragged);

    // A nested frame is typed into in place; saving writes its page and the nested frame set.
    auto* alpha = static_cast<CFramePageNode*>(panes[0]->GetContent());
    Type(alpha, "Typed ");
    bool yesToAll = true;
    ASSERT_TRUE(designer->GetElement()->SaveFramePages(yesToAll));
    EXPECT_NE(FileBytes(web.web + "a.html").find("Typed"), std::string::npos);
    EXPECT_EQ(FileBytes(web.web + "inner.html"), dragged);

    // The frame given a plain page through its properties shows that page; Undo brings the
    // frame set back with panes of its own, and Redo takes it away again.
    auto paneWindows = [this] {
        int shown = 0;
        for (wxWindow* child : designer->GetRootWindow()->GetChildren())
            if (dynamic_cast<CFramePaneWnd*>(child) && child->IsShown()) ++shown;
        return shown;
    };
    EXPECT_EQ(paneWindows(), 2);
    FrameSheet(host, CFramesDesigner::ID_FRAME_PROPERTIES, "b.html", nullptr);
    EXPECT_FALSE(frame->GetNestedFrameset());
    EXPECT_EQ(paneWindows(), 1);
    ASSERT_TRUE(designer->GetPaneWindow(host));
    ASSERT_TRUE(designer->GetFrameWindow(frame));
    EXPECT_TRUE(designer->GetFrameWindow(frame)->IsShownOnScreen());
    EXPECT_TRUE(designer->GetBars().empty());
    ASSERT_TRUE(designer->Undo());
    Flush();
    ASSERT_TRUE(frame->GetNestedFrameset());
    EXPECT_EQ(paneWindows(), 2);
    EXPECT_EQ(designer->GetBars().size(), 1u);
    EXPECT_EQ(frame->WritePageBytes(), dragged);
    ASSERT_TRUE(designer->Redo());
    Flush();
    EXPECT_FALSE(frame->GetNestedFrameset());
    EXPECT_EQ(paneWindows(), 1);
}

} // namespace
