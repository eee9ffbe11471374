// The frames designer inside the page editor as Go step 4 opens it, on a temporary web: a new
// frame set, its panes' commands and dialogs, saving it with its frames' pages, and the saved
// frame set read by a browser through the local web server.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "editor/frame_ui/EditorCommands.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/frames/FramesetElement.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/ModalScript.h"
#include "tests/frames_ui/FramesWindowTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "view/frames_ui/FrameDialogs.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/frames_ui/FramesDesigner.h"
#include "view/ui/FormsView.h"

namespace {

class FramesDesigner : public FramesWindowTest
{
};

TEST_F(FramesDesigner, NewFramesetSplitSetPagesSaveAndServe)
{
    NewFrameset("1", true);
    ASSERT_TRUE(designer->IsShown());
    ASSERT_EQ(Top()->GetPanes().size(), 1u);
    EXPECT_EQ(Top()->m_nOrientation, 1);
    EXPECT_TRUE(editor->GetTopPageWindow()->GetView().IsDisplayOnly());
    // The only pane cannot be deleted; splitting it asks for the new column's size.
    CFramePane* first = Top()->GetPanes()[0];
    {
        std::unique_ptr<wxMenu> menu = designer->BuildContextMenu(first);
        ASSERT_TRUE(menu->FindItem(CFramesDesigner::ID_EMPTY_DELETE));
        EXPECT_FALSE(menu->IsEnabled(CFramesDesigner::ID_EMPTY_DELETE));
        EXPECT_EQ(menu->GetLabel(CFramesDesigner::ID_EMPTY_INSERT_AFTER), "Insert Column &After...");
    }
    WhenOpen<CFrameInputDlg>([](CFrameInputDlg* dialog) {
        EXPECT_EQ(dialog->GetTitle(), "Insert Column After");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    designer->RunCommand(first, CFramesDesigner::ID_EMPTY_INSERT_AFTER);
    Flush();
    ASSERT_EQ(Top()->GetPanes().size(), 2u);
    CFramePane* second = Top()->GetPanes()[1];
    ASSERT_TRUE(designer->GetPaneWindow(first) && designer->GetPaneWindow(second));
    EXPECT_LT(designer->GetPaneWindow(first)->GetRect().GetRight(),
              designer->GetPaneWindow(second)->GetRect().GetLeft())
        << "a bar stands between the two columns";

    // The left frame shows a page of the web; the right one a new page, typed into.
    CreateFrame(first, "home.html", "main");
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        CreateFrame(second, "side.html", "side");
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].Find("does not exist"), -1);
    }
    ASSERT_EQ(first->GetContent()->GetKind(), CFrameNode::PageKind);
    ASSERT_EQ(second->GetContent()->GetKind(), CFrameNode::PageKind);
    CPageWindow* left = designer->GetFrameWindow(first->GetContent());
    CPageWindow* right = designer->GetFrameWindow(second->GetContent());
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->GetParent(), designer->GetPaneWindow(first));
    EXPECT_NE(static_cast<CFramePageNode*>(first->GetContent())->WritePageBytes().find("Green Meadow"),
              std::string::npos);
    // The current frame takes the editor's commands and the keys.
    EXPECT_EQ(designer->GetCurrentPane(), second);
    EXPECT_EQ(editor->GetPageWindow(), right);
    Type(second->GetContent(), "Side notes");
    ScreenshotTo("TW_FRAMES_SHOT");

    // Dragging the bar to the left gives the right column more room, as one undo step.
    const std::vector<CFramesDesigner::Bar> bars = designer->GetBars();
    ASSERT_EQ(bars.size(), 1u);
    const int leftWidth = designer->GetPaneWindow(first)->GetSize().x;
    ASSERT_TRUE(designer->DragBar(bars[0], -100));
    EXPECT_NEAR(designer->GetPaneWindow(first)->GetSize().x, leftWidth - 100, 3);
    EXPECT_EQ(first->m_entry.kind, CFrameSizeEntry::Percent);
    ASSERT_TRUE(designer->CanUndo());
    ASSERT_TRUE(designer->Undo());
    EXPECT_NEAR(designer->GetPaneWindow(first)->GetSize().x, leftWidth, 1);

    // Save: the new page is asked for; the modified frame page is saved after the question.
    editor->Session().Hooks().promptSaveAs = [this](CString& path) {
        path = web.web + "frames.html";
        return true;
    };
    int asked = 0;
    WhenOpen<CSaveChangesDlg>([&asked](CSaveChangesDlg* dialog) {
        ++asked;
        EXPECT_TRUE(Click(dialog, CSaveChangesDlg::IDC_YES));
    });
    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    Flush();
    EXPECT_EQ(asked, 1) << "only the typed-into frame page is modified";
    const std::string frameset = FileBytes(web.web + "frames.html");
    EXPECT_NE(frameset.find("<frameset cols=\"*,*\">"), std::string::npos) << frameset;
    EXPECT_NE(frameset.find("<frame src=\"home.html\" name=\"main\""), std::string::npos) << frameset;
    EXPECT_NE(frameset.find("<frame src=\"side.html\" name=\"side\""), std::string::npos) << frameset;
    const std::string side = FileBytes(web.web + "side.html");
    EXPECT_NE(side.find("Side notes"), std::string::npos) << side;
    // The saved page is open again, in the designer, with both frames loaded from their files.
    ASSERT_TRUE(designer->IsShown());
    ASSERT_EQ(Top()->GetPanes().size(), 2u);
    auto* reopened = static_cast<CFramePageNode*>(Top()->GetPanes()[1]->GetContent());
    EXPECT_NE(reopened->WritePageBytes().find("Side notes"), std::string::npos);

    // A browser reads the frame set and both frames' pages through the local web server.
    const CString root = FolderOf(web.web.Left(web.web.GetLength() - 1));
    const CString webName = FileNameOf(web.web.Left(web.web.GetLength() - 1));
    ServerProcess server;
    const int port = FindFreePort();
    ASSERT_TRUE(server.Start(root.str(), port));
    auto dump = [port, &webName](const std::string& file) {
        std::string dom;
        const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/" + webName.str() + "/" + file;
        RunCommand("chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=2000 --dump-dom '" + url +
                       "' 2>/dev/null",
                   &dom);
        return dom;
    };
    const std::string top = dump("frames.html");
    EXPECT_NE(top.find("<frameset"), std::string::npos) << top;
    EXPECT_NE(top.find("home.html"), std::string::npos) << top;
    EXPECT_NE(top.find("side.html"), std::string::npos) << top;
    EXPECT_NE(dump("side.html").find("Side notes"), std::string::npos);
    EXPECT_NE(dump("home.html").find("Green Meadow"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(FramesDesigner, NestedFramesetDeleteUndoAndNoFrames)
{
    NewFrameset("2", false);
    ASSERT_TRUE(designer->IsShown());
    ASSERT_EQ(Top()->GetPanes().size(), 2u);
    CFramePane* upper = Top()->GetPanes()[0];
    EXPECT_EQ(designer->BuildContextMenu(upper)->GetLabel(CFramesDesigner::ID_EMPTY_INSERT_BEFORE),
              "Insert Row &Before...");
    // The upper row becomes a frameset of two columns: three panes, two bars.
    WhenOpen<CInsertFramesetDialog>([](CInsertFramesetDialog* dialog) {
        SetEdit(dialog, CInsertFramesetDialog::IDC_COUNT, "2");
        dialog->SelectOrientation(1);
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    designer->RunCommand(upper, CFramesDesigner::ID_EMPTY_CREATE_FRAMESET);
    Flush();
    ASSERT_EQ(upper->GetContent()->GetKind(), CFrameNode::FramesetKind);
    auto* nested = static_cast<CFramesetNode*>(upper->GetContent());
    ASSERT_EQ(nested->GetPanes().size(), 2u);
    EXPECT_EQ(designer->GetBars().size(), 2u);
    EXPECT_FALSE(designer->GetPaneWindow(upper)) << "a frameset's pane is covered by its own panes";
    ASSERT_TRUE(designer->GetPaneWindow(nested->GetPanes()[0]) && designer->GetPaneWindow(nested->GetPanes()[1]));
    // In a nested frameset even the only pane can go; the frameset's menu offers its own delete.
    EXPECT_TRUE(designer->BuildContextMenu(nested->GetPanes()[0])->IsEnabled(CFramesDesigner::ID_EMPTY_DELETE));
    EXPECT_TRUE(designer->BuildContextMenu(upper)->FindItem(CFramesDesigner::ID_FRAMESET_DELETE));
    CFramePane* gone = nested->GetPanes()[1];
    designer->RunCommand(gone, CFramesDesigner::ID_EMPTY_DELETE);
    Flush();
    ASSERT_EQ(nested->GetPanes().size(), 1u);
    EXPECT_FALSE(designer->GetPaneWindow(gone));
    EXPECT_EQ(designer->GetBars().size(), 1u);
    ASSERT_TRUE(designer->Undo());
    Flush();
    ASSERT_EQ(nested->GetPanes().size(), 2u);
    EXPECT_EQ(nested->GetPanes()[1], gone);
    EXPECT_TRUE(designer->GetPaneWindow(gone) && designer->GetPaneWindow(gone)->IsShown());
    ASSERT_TRUE(designer->Redo());
    EXPECT_EQ(nested->GetPanes().size(), 1u);

    // The frameset page's own menu: the noframes alternative, shown below the frames.
    std::unique_ptr<wxMenu> root = designer->BuildContextMenu(nullptr);
    EXPECT_TRUE(root->IsEnabled(CFramesDesigner::ID_NOFRAMES_ADD));
    EXPECT_FALSE(root->IsEnabled(CFramesDesigner::ID_NOFRAMES_DELETE));
    EXPECT_FALSE(root->IsEnabled(CFramesDesigner::ID_NOFRAMES_SHOW));
    designer->RunCommand(nullptr, CFramesDesigner::ID_NOFRAMES_ADD);
    Flush();
    CFrameRootNode* rootNode = designer->GetElement()->GetRoot();
    ASSERT_TRUE(rootNode->GetNoFrames());
    root = designer->BuildContextMenu(nullptr);
    EXPECT_FALSE(root->IsEnabled(CFramesDesigner::ID_NOFRAMES_ADD));
    EXPECT_TRUE(root->IsEnabled(CFramesDesigner::ID_NOFRAMES_HIDE));
    CPageWindow* alternative = designer->GetFrameWindow(rootNode->GetNoFrames());
    ASSERT_TRUE(alternative);
    ScreenshotTo("TW_FRAMES_SHOT");
    EXPECT_TRUE(alternative->IsShownOnScreen());
    EXPECT_GT(alternative->GetScreenRect().GetTop(),
              designer->GetPaneWindow(Top()->GetPanes()[1])->GetScreenRect().GetTop());
    designer->RunCommand(nullptr, CFramesDesigner::ID_NOFRAMES_HIDE);
    Flush();
    EXPECT_FALSE(alternative->IsShownOnScreen());
    EXPECT_TRUE(designer->BuildContextMenu(nullptr)->IsEnabled(CFramesDesigner::ID_NOFRAMES_SHOW));
}

} // namespace

namespace {
TEST_F(FramesDesigner, HtmlViewKeepsAFramesUnsavedEditsOnlyWhenSaved)
{
    NewFrameset("1", false);
    CFramePane* pane = Top()->GetPanes()[0];
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK); // the new page's file does not exist yet
        CreateFrame(pane, "notes.html", "notes");
    }
    CPageWindow* window = designer->GetFrameWindow(pane->GetContent());
    ASSERT_TRUE(window);
    for (char c : std::string("Kept"))
        window->GetView().OnChar(static_cast<unsigned char>(c));
    // Cancel in the Save Changes question keeps the designer and the edit.
    WhenOpen<CSaveChangesDlg>([](CSaveChangesDlg* dialog) { EXPECT_TRUE(Click(dialog, CSaveChangesDlg::IDC_CANCEL)); });
    EXPECT_FALSE(editor->SwitchViewMode(CEditorFrame::kRawMode));
    EXPECT_EQ(editor->GetViewMode(), CEditorFrame::kWysiwygMode);
    EXPECT_FALSE(FileExists(web.web + "notes.html"));
    // Yes saves the frame's page, and the frameset comes back from the HTML view with it.
    WhenOpen<CSaveChangesDlg>([](CSaveChangesDlg* dialog) { EXPECT_TRUE(Click(dialog, CSaveChangesDlg::IDC_YES)); });
    ASSERT_TRUE(editor->SwitchViewMode(CEditorFrame::kRawMode));
    EXPECT_NE(FileBytes(web.web + "notes.html").find("Kept"), std::string::npos);
    ASSERT_TRUE(editor->SwitchViewMode(CEditorFrame::kWysiwygMode));
    Flush();
    ASSERT_TRUE(designer->IsShown());
    auto* frame = static_cast<CFramePageNode*>(Top()->GetPanes()[0]->GetContent());
    ASSERT_EQ(frame->GetKind(), CFrameNode::PageKind);
    EXPECT_NE(frame->WritePageBytes().find("Kept"), std::string::npos);
}
} // namespace

namespace {
// A frame that an undone step kept goes when a new step drops that one: the steps before stay.
TEST_F(FramesDesigner, FrameDroppedWithAnUndoneStepKeepsTheOtherSteps)
{
    NewFrameset("2", false);
    auto insertAfter = [this](CFramePane* pane) {
        WhenOpen<CFrameInputDlg>([](CFrameInputDlg* dialog) { EXPECT_TRUE(Click(dialog, wxID_OK)); });
        designer->RunCommand(pane, CFramesDesigner::ID_EMPTY_INSERT_AFTER);
        Flush();
    };
    insertAfter(Top()->GetPanes()[1]);
    ASSERT_EQ(Top()->GetPanes().size(), 3u);
    CreateFrame(Top()->GetPanes()[0], "", "f");
    ASSERT_EQ(Top()->GetPanes()[0]->GetContent()->GetKind(), CFrameNode::PageKind);
    ASSERT_EQ(History().GetCount(), 2);
    ASSERT_TRUE(designer->Undo());
    Flush();
    EXPECT_EQ(Top()->GetPanes()[0]->GetContent()->GetKind(), CFrameNode::EmptyKind);
    insertAfter(Top()->GetPanes()[2]);
    Flush();
    ASSERT_EQ(Top()->GetPanes().size(), 4u);
    EXPECT_EQ(History().GetCount(), 2);
    ASSERT_TRUE(designer->Undo());
    ASSERT_TRUE(designer->Undo());
    EXPECT_EQ(Top()->GetPanes().size(), 2u);
}
} // namespace

namespace {
// The bar as the mouse drags it: the pointer changes over it, the drop point is where the bar goes.
TEST_F(FramesDesigner, MouseDragsTheBarBetweenTwoColumns)
{
    NewFrameset("2", true);
    ASSERT_TRUE(designer->IsShown());
    wxWindow* root = designer->GetRootWindow();
    ASSERT_TRUE(root);
    const std::vector<CFramesDesigner::Bar> bars = designer->GetBars();
    ASSERT_EQ(bars.size(), 1u);
    CFramePane* left = Top()->GetPanes()[0];
    const int before = designer->GetPaneWindow(left)->GetSize().x;
    const wxPoint grip(bars[0].rect.x + bars[0].rect.width / 2, bars[0].rect.y + bars[0].rect.height / 2);
    auto mouse = [root](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(root);
        if (type != wxEVT_MOTION) event.SetLeftDown(type == wxEVT_LEFT_DOWN);
        root->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_MOTION, grip);
    EXPECT_TRUE(root->GetCursor().IsOk()) << "a resize pointer over the bar";
    mouse(wxEVT_LEFT_DOWN, grip);
    mouse(wxEVT_MOTION, grip + wxPoint(60, 0));
    mouse(wxEVT_LEFT_UP, grip + wxPoint(120, 0));
    Flush();
    // The pane keeps its size as a whole percentage of the frames' width, as a page's frameset
    // says it: the bar lands within half a percent of where it was dropped.
    const int halfPercent = root->GetClientSize().x / 200 + 1;
    EXPECT_NEAR(designer->GetPaneWindow(left)->GetSize().x, before + 120, std::max(3, halfPercent));
    EXPECT_EQ(History().GetCount(), 1) << "the drag is one step";
    // A press beside the bar drags nothing.
    mouse(wxEVT_LEFT_DOWN, wxPoint(1, 1));
    mouse(wxEVT_LEFT_UP, wxPoint(200, 1));
    EXPECT_EQ(History().GetCount(), 1);
    ASSERT_TRUE(designer->Undo());
    EXPECT_NEAR(designer->GetPaneWindow(left)->GetSize().x, before, 1);
}
} // namespace

namespace {
// Frame > Properties... with another page: the frame's window shows that page; Undo brings back
// the first one.
TEST_F(FramesDesigner, PropertiesGiveTheFrameAnotherPage)
{
    ASSERT_TRUE(WriteWholeFile(web.web + "other.html", "<html><body><p>Other page</p></body></html>"));
    NewFrameset("1", true);
    CFramePane* pane = Top()->GetPanes()[0];
    CreateFrame(pane, "home.html", "main");
    auto* frame = static_cast<CFramePageNode*>(pane->GetContent());
    ASSERT_EQ(frame->GetKind(), CFrameNode::PageKind);
    CPageWindow* window = designer->GetFrameWindow(frame);
    ASSERT_TRUE(window);
    EXPECT_EQ(&window->GetView().GetPage(), &frame->GetPage()) << "the window shows the frame's own page";
    const std::unique_ptr<wxMenu> menu = designer->BuildContextMenu(pane);
    EXPECT_TRUE(menu->FindItem(CFramesDesigner::ID_FRAME_PROPERTIES));
    WhenOpen<CFrameDialog>([](CFrameDialog* sheet) {
        SetEdit(sheet->m_pUrlPage->Page().GetWnd(), 1044, "other.html");
        EXPECT_TRUE(Click(sheet, IDOK));
    });
    designer->RunCommand(pane, CFramesDesigner::ID_FRAME_PROPERTIES);
    Flush();
    EXPECT_EQ(frame->GetAttributes().source, "other.html");
    EXPECT_EQ(frame->GetAttributes().name, "main");
    EXPECT_EQ(&window->GetView().GetPage(), &frame->GetPage());
    EXPECT_NE(frame->WritePageBytes().find("Other page"), std::string::npos);
    ASSERT_TRUE(designer->Undo());
    Flush();
    EXPECT_EQ(frame->GetAttributes().source, "home.html");
    EXPECT_NE(frame->WritePageBytes().find("Green Meadow"), std::string::npos);
    EXPECT_EQ(&window->GetView().GetPage(), &frame->GetPage());
}
} // namespace

namespace {

// Every item of a menu, submenus included: id and label.
void CollectItems(const wxMenu& menu, std::multimap<int, wxString>& items)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (item->GetSubMenu())
            CollectItems(*item->GetSubMenu(), items);
        else
            items.emplace(item->GetId(), item->GetItemLabelText());
    }
}

// One command, one id: the menu bar gives each id one label, and no item of the frames designer's
// menus (all four kinds of pane) has the id of a menu bar item or of a page view command, which
// the frame's page window would run instead of the item.
TEST_F(FramesDesigner, EveryCommandOfTheEditorsMenusHasAnIdOfItsOwn)
{
    std::multimap<int, wxString> bar;
    wxMenuBar* menuBar = editor->GetMenuBar();
    ASSERT_TRUE(menuBar);
    for (size_t i = 0; i < menuBar->GetMenuCount(); ++i)
        CollectItems(*menuBar->GetMenu(i), bar);
    ASSERT_GT(bar.size(), 40u);
    for (auto it = bar.begin(); it != bar.end(); ++it)
        for (auto next = std::next(it); next != bar.end() && next->first == it->first; ++next)
            EXPECT_EQ(next->second, it->second) << "menu bar id " << it->first << " has two commands";
    std::set<int> taken;
    for (const auto& [id, label] : bar)
        taken.insert(id);
    for (int id : EditorCommandDispatcher().GetIds())
        taken.insert(id);

    NewFrameset("2", true);
    CFramePane* first = Top()->GetPanes()[0];
    CFramePane* second = Top()->GetPanes()[1];
    CreateFrame(first, "home.html", "main");
    WhenOpen<CInsertFramesetDialog>([](CInsertFramesetDialog* dialog) {
        SetEdit(dialog, CInsertFramesetDialog::IDC_COUNT, "2");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    designer->RunCommand(second, CFramesDesigner::ID_EMPTY_CREATE_FRAMESET);
    Flush();
    ASSERT_EQ(second->GetContent()->GetKind(), CFrameNode::FramesetKind);
    auto* inner = static_cast<CFramesetNode*>(second->GetContent());
    ASSERT_FALSE(inner->GetPanes().empty());
    std::multimap<int, wxString> designerItems;
    for (CFramePane* pane : {first, second, inner->GetPanes()[0], static_cast<CFramePane*>(nullptr)}) {
        const std::unique_ptr<wxMenu> menu = designer->BuildContextMenu(pane);
        EXPECT_GT(menu->GetMenuItemCount(), 0u);
        CollectItems(*menu, designerItems);
    }
    ASSERT_GE(designerItems.size(), 19u);
    for (const auto& [id, label] : designerItems)
        EXPECT_EQ(taken.count(id), 0u) << "\"" << label << "\" has id " << id << ", which an editor command has";
}

} // namespace
