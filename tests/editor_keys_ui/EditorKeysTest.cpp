// The page editor on a page made as a new web makes it (the style's page, then the generator's
// menus and banner), driven through real key and pointer events: its pictures in the Layout pane,
// a table inserted and filled by typing, the Format bar following the caret, and the Ctrl and
// Ctrl+Alt caret keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "editor/dialogs_ui/TablePropertySheet.h"
#include "app/ui/MainFrame.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame_ui/FormatBar.h"
#include "editor/imagelink_ui/ImagePropertySheet.h"
#include "editor/imagelink_ui/LinkDialogs.h"
#include "editor/panes_ui/BrowserFView.h"
#include "editor/panes_ui/RawEditView.h"
#include "elements/Image.h"
#include "elements/MemoryFormatter.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "platform/core/CopyFile.h"
#include "platform/core/File.h"
#include "platform/core/UserPrompt.h"
#include "platform/gfx/RasterImage.h"
#include "platform/imaging/ImageFile.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/ModalScript.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "tests/table_elements/CellViewTestUtil.h"
#include "ui/base/AppHooks.h"
#include "view/ImageCache.h"
#include "view/PageView.h"
#include "view/commands/ViewCommandIds.h"
#include "view/ui/FormsView.h"

namespace {

// Answers the next Insert Table dialog with 2 by 2 and OK; `shown` says whether it came.
void AnswerInsertTable(bool& shown)
{
    shown = false;
    WhenOpen<CInsertTableDlg>([&shown](CInsertTableDlg* dialog) {
        shown = true;
        for (int id : {TableControls::Rows, TableControls::Columns}) {
            auto* edit = Control<wxTextCtrl>(dialog, id);
            ASSERT_TRUE(edit) << id;
            edit->SetValue("2");
        }
        EXPECT_TRUE(Click(dialog, CInsertTableDlg::IDC_OK));
    });
}

// Keys by xdotool's names ("ctrl+z", "shift+Tab"), pressed on the display's own keyboard.
void KeysOnDisplay(const std::string& keys)
{
    RunCommand("xdotool key --delay 40 " + keys + " >/dev/null 2>&1");
}
// Text typed on the display's own keyboard.
void TypeOnDisplay(const std::string& text)
{
    RunCommand("xdotool type --delay 40 '" + text + "' >/dev/null 2>&1");
}

// xdotool commands run in the background a little later, for a modal dialog that is up by then
// and runs its own loop: "key ctrl+a", "type '3,5'", "key Return" in turn.
void OnDisplayLater(const std::vector<std::string>& commands)
{
    std::string script = "(sleep 0.4";
    for (const std::string& command : commands)
        script += "; xdotool " + command + "; sleep 0.2";
    RunCommand(script + ") >/dev/null 2>&1 &");
}

class EditorOnGeneratedPage : public EditorWindowTest
{
protected:
    // home.html as a new web gets it: the style's page, then the generator's menus and banner.
    void GenerateHome()
    {
        const CString home = web.web + "home.html";
        ASSERT_TRUE(CopyFileKeepStatus(web.web + "default_html.html", home, FALSE).ok());
        CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
        CStyleApplier applier(generator);
        applier.ReadImageSpacing();
        ASSERT_EQ(generator.GeneratePage(web.home, home, TRUE).code(), GenerateResult::Saved);
    }

    // The editor on the generated home page, its page window with the keyboard focus.
    void OpenHome()
    {
        ASSERT_NO_FATAL_FAILURE(GenerateHome());
        editor = OpenEditor();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->OpenPage(FALSE, web.web + "home.html"));
        window = editor->GetPageWindow();
        ASSERT_TRUE(window);
        Flush();
        window->SetFocus();
        ASSERT_EQ(FocusIn(editor->GetParent() ? wxGetTopLevelParent(editor) : editor), window);
        Settle();
    }

    void Settle()
    {
        for (int i = 0; i < 10; ++i) {
            Pump();
            wxMilliSleep(5);
        }
        FlushQueued();
    }

    // Presses a key (with modifiers) as the keyboard does.
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator keys;
        keys.Char(key, modifiers);
        Settle();
    }
    void Type(const char* text)
    {
        wxUIActionSimulator keys;
        keys.Text(text);
        Settle();
    }
    // The same through xdotool, handled before they return.
    void XKeys(const std::string& keys)
    {
        KeysOnDisplay(keys);
        Settle();
        Settle();
    }
    void XType(const std::string& text)
    {
        TypeOnDisplay(text);
        Settle();
        Settle();
    }
    // Clicks the page window at a client point of its view.
    void ClickAt(POINT client, bool dbl = false)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(wxPoint(client.x, client.y)));
        Settle();
        if (dbl)
            mouse.MouseDblClick();
        else
            mouse.MouseClick();
        Settle();
    }

    // With TW_SCREENSHOT_DIR set, the Layout pane as the page view painted it, as a PNG file.
    void ShotOfPage(const char* name)
    {
        const char* dir = std::getenv("TW_SCREENSHOT_DIR");
        if (!dir || !*dir || !window) return;
        window->GetView().Update();
        SaveImageFile(CString(dir) + "/" + name, window->GetView().GetBackingStore(), kImageFormatPng);
    }

    std::string Saved()
    {
        SendCommand(editor, ID_EDITOR_SAVE_PAGE);
        Flush();
        return FileBytes(web.web + "home.html");
    }

    CEditorFrame* editor = nullptr;
    CPageWindow* window = nullptr;
};

// The image element whose source is `src`, anywhere in the page (cells included).
CImage* FindImage(CHtmlNode* node, const char* src)
{
    if (!node) return nullptr;
    if (node->IsType(ElementType::Image)) {
        auto* image = static_cast<CImage*>(node);
        return image->GetAttributes().m_strSrc.CompareNoCase(src) == 0 ? image : nullptr;
    }
    if (node->IsType(ElementType::Table1)) {
        const auto* table = static_cast<const CTable1*>(node);
        for (int r = 0; r < table->GetRowCount(); ++r)
            for (int c = 0; c < table->GetColumnCount(); ++c)
                if (CTableCell* cell = table->GetCell(r, c); cell && !cell->IsPlaceholder())
                    if (CImage* image = FindImage(cell->GetPage(), src)) return image;
        return nullptr;
    }
    if (auto* container = dynamic_cast<CComposite*>(node))
        for (CHtmlNode* child : container->GetChildren())
            if (CImage* image = FindImage(child, src)) return image;
    return nullptr;
}

class EditorKeysPageFocus : public EditorOnGeneratedPage
{
protected:
    void InsertTableAndType(const char* clickFirst);
};

TEST_F(EditorKeysPageFocus, TheBannerShowsItsPictureInTheLayoutPane)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome());
    CPageView& top = window->GetView();
    const std::string page = FileBytes(web.web + "home.html");
    ASSERT_NE(page.find("home_banner.gif"), std::string::npos) << page;
    CImage* banner = FindImage(&top.GetPage(), "home_banner.gif");
    ASSERT_TRUE(banner);
    // Where the view shows it: the box of the banner in the page (or cell) that holds it.
    CPageView* shown = top.ViewOfElement(banner);
    ASSERT_TRUE(shown);
    shown->UpdateCellGeometry();
    const CLayoutBox* box = nullptr;
    for (const auto& line : shown->GetLines().GetLines())
        for (const auto& b : line->GetBoxes())
            if (b->GetElement() == banner) box = b.get();
    ASSERT_TRUE(box);
    const RECT r = box->GetElementRect();
    CRasterImage picture;
    int orientation = 0;
    ASSERT_TRUE(CImageCache::FileLoader()(web.web + "home_banner.gif", picture, orientation));
    ASSERT_EQ(RectWidth(r), picture.Width());
    top.Update();
    // A few points of the banner: the view shows the picture's pixels there.
    int same = 0, points = 0;
    for (int y : {5, picture.Height() / 2, picture.Height() - 6})
        for (int x : {5, picture.Width() / 3, picture.Width() / 2, picture.Width() - 6}) {
            const POINT client = shown->PageToTopClient(POINT{r.left + x, r.top + y});
            if (client.x < 0 || client.y < 0 || client.x >= top.GetClientSize().cx ||
                client.y >= top.GetClientSize().cy)
                continue;
            ++points;
            same += top.GetBackingStore().GetPixel(client.x, client.y) == picture.GetPixel(x, y);
        }
    ASSERT_GT(points, 6);
    EXPECT_EQ(same, points);
    // The picture is not the blank frame of a missing one: it has more than one colour.
    EXPECT_NE(picture.GetPixel(5, 5), picture.GetPixel(picture.Width() / 2, picture.Height() / 2));
    ShotOfPage("newuser3_generated_home.png");
}

// End, Enter, Table > Insert Table (2 by 2, OK), "Brezel", Tab, "0,90", Ctrl+S: the texts fill the
// new table's first two cells; `clickFirst` puts the caret into that text first.
void EditorKeysPageFocus::InsertTableAndType(const char* clickFirst)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome());
    if (clickFirst) {
        TextSpot spot;
        ClickAt(tabletest::PointOnText(window->GetView(), clickFirst, 2, spot));
    }
    Press(WXK_END);
    Press(WXK_RETURN);
    bool shown = false;
    AnswerInsertTable(shown);
    SendCommand(editor, 32827);
    ASSERT_TRUE(shown);
    Settle();
    ASSERT_EQ(FocusIn(wxGetTopLevelParent(window)), window);
    Type("Brezel");
    Press(WXK_TAB);
    Type("0,90");
    ShotOfPage(clickFirst ? "newuser3_table_typed_in_cell.png" : "newuser3_table_typed.png");
    Press('S', wxMOD_CONTROL);
    const std::string saved = FileBytes(web.web + "home.html");
    // Both texts went into the new table's first two cells, the new table stands in no paragraph.
    const size_t brezel = saved.find("Brezel");
    const size_t price = saved.find("0,90");
    ASSERT_NE(brezel, std::string::npos) << saved;
    ASSERT_NE(price, std::string::npos) << saved;
    const size_t open = saved.rfind("<table", brezel);
    ASSERT_NE(open, std::string::npos) << saved;
    const std::string table = saved.substr(open, saved.find("</table>", brezel) - open);
    EXPECT_NE(table.find("Brezel</td>"), std::string::npos) << table;
    EXPECT_NE(table.find("0,90</td>"), std::string::npos) << table;
    EXPECT_EQ(table.find("<table", 1), std::string::npos) << table;
    EXPECT_LT(brezel, price);
    EXPECT_EQ(saved.find("</table>0,90"), std::string::npos) << saved;
    // The new table is not written inside a paragraph: no <p> opens before it without closing.
    const size_t lastP = saved.rfind("<p", open);
    const size_t lastClose = saved.rfind("</p>", open);
    EXPECT_TRUE(lastP == std::string::npos || (lastClose != std::string::npos && lastClose > lastP))
        << saved.substr(lastP == std::string::npos ? 0 : lastP, open - (lastP == std::string::npos ? 0 : lastP) + 40);
}

TEST_F(EditorKeysPageFocus, TypingAfterInsertTableFillsTheTablesCells)
{
    InsertTableAndType(nullptr);
}

// As the issue met it: in the footer's centred paragraph, inside the page's layout table.
TEST_F(EditorKeysPageFocus, TypingAfterInsertTableInTheLayoutTableFillsTheNewTablesCells)
{
    InsertTableAndType("Copyright");
}

class EditorKeysFocus : public EditorOnGeneratedPage
{
};

TEST_F(EditorKeysFocus, TheFormatBarFollowsClicksAndBoldDecidesFromTheText)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome());
    CPageView& top = window->GetView();
    CFormatBar* bar = editor->Bars().GetFormatBar();
    ASSERT_TRUE(bar);
    // "Page Heading" is a level-2 heading; the text below it a paragraph.
    TextSpot heading, text;
    const POINT atHeading = tabletest::PointOnText(top, "Heading", 2, heading);
    const POINT atText = tabletest::PointOnText(top, "paragraphs", 2, text);
    ClickAt(atText);
    const int paragraphStyle = bar->State().Format().m_nParaFormat;
    const wxString paragraphName = bar->StyleCombo()->GetValue();
    ClickAt(atHeading);
    EXPECT_NE(bar->State().Format().m_nParaFormat, paragraphStyle);
    EXPECT_NE(bar->StyleCombo()->GetValue(), paragraphName);
    ShotOfPage("mend3_format_bar_heading.png");
    // Bold on one word, then a double click on another and Bold: the second word turns bold too.
    TextSpot type, text2;
    ClickAt(tabletest::PointOnText(top, "Type", 1, type), true);
    Press('B', wxMOD_CONTROL);
    ClickAt(tabletest::PointOnText(top, "text", 1, text2), true);
    EXPECT_EQ(bar->State().Format().m_nAttributes & CElement::AttrBold, 0u);
    Press('B', wxMOD_CONTROL);
    const std::string saved = Saved();
    // Each word is inside a bold run (the page's font may sit inside or around it): the last <b>
    // before the word is still open there, and a </b> follows it.
    auto isBold = [&saved](const std::string& word) {
        const size_t at = saved.find(">" + word + "<");
        if (at == std::string::npos) return false;
        const size_t open = saved.rfind("<b>", at);
        const size_t close = saved.rfind("</b>", at);
        return open != std::string::npos && (close == std::string::npos || close < open) &&
               saved.find("</b>", at) != std::string::npos;
    };
    EXPECT_TRUE(isBold("Type")) << saved;
    EXPECT_TRUE(isBold("text")) << saved;
}

TEST_F(EditorKeysFocus, CtrlKeysMoveByWordsAndToThePagesEnds)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome());
    CPageView& top = window->GetView();
    TextSpot spot;
    ClickAt(tabletest::PointOnText(top, "Type the text", 1, spot));
    Press(WXK_RIGHT, wxMOD_CONTROL);
    Type("X");
    Press(WXK_LEFT, wxMOD_CONTROL);
    Press(WXK_LEFT, wxMOD_CONTROL);
    Type("Y");
    // Ctrl+End: the end of the page, outside the layout table.
    Press(WXK_END, wxMOD_CONTROL);
    Type("Z");
    const std::string saved = Saved();
    EXPECT_NE(saved.find("YType Xthe text"), std::string::npos) << saved;
    const size_t z = saved.rfind("Z");
    ASSERT_NE(z, std::string::npos);
    EXPECT_LT(saved.rfind("</table>"), z) << saved;
}

TEST_F(EditorKeysFocus, CtrlAltArrowsMoveBetweenCells)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome());
    CPageView& top = window->GetView();
    // The layout table's rows: banner, menu, submenu, page.
    auto row = [&top]() {
        const CTableCell* cell = top.GetActiveView()->GetCell();
        int r = -1, c = -1;
        if (!cell || !cell->GetTable() || !cell->GetTable()->FindCell(cell, r, c)) return -1;
        return r;
    };
    TextSpot spot;
    ClickAt(tabletest::PointOnText(top, "Services", 2, spot));
    ASSERT_EQ(row(), 1);
    Press(WXK_UP, wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_EQ(row(), 0);
    Press(WXK_DOWN, wxMOD_CONTROL | wxMOD_ALT);
    Press(WXK_DOWN, wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_EQ(row(), 2);
    // Typing goes into that cell.
    Type("Q");
    const std::string saved = Saved();
    const size_t cell = saved.find("e6efd8");
    ASSERT_NE(cell, std::string::npos) << saved;
    const size_t q = saved.find('Q', cell);
    EXPECT_LT(q, saved.find("</td>", cell)) << saved;
}

} // namespace

namespace {

// A page of two plain paragraphs, no table anywhere, in the editor through real keys.
class EditorIndentAndTableFocus : public EditorOnGeneratedPage
{
protected:
    // Opens "plain.html" with `html` (by default two paragraphs of words) in the editor, its
    // window focused.
    void OpenPlain(const char* html = "<html><body><p>first words here</p><p>second words</p></body></html>")
    {
        ASSERT_TRUE(WriteWholeFile(web.web + "plain.html", html));
        editor = OpenEditor();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->OpenPage(FALSE, web.web + "plain.html"));
        window = editor->GetPageWindow();
        ASSERT_TRUE(window);
        Flush();
        window->SetFocus();
        Settle();
        ASSERT_EQ(FocusIn(wxGetTopLevelParent(window)), window);
    }
    std::string SavedPlain()
    {
        SendCommand(editor, ID_EDITOR_SAVE_PAGE);
        Flush();
        return FileBytes(web.web + "plain.html");
    }
    // The page's body as the editor holds it, without saving (a save ends the undo history).
    std::string Body()
    {
        CMemoryHtmlFormatter out(false);
        window->GetView().GetPage().WriteBody(out);
        return out.Take();
    }
    void InsertTable();
    void InsertTableThenUndo(const char* word);
    // The items of the menu bar's menu with the mnemonic `key`, each submenu's entry followed by
    // its items, as the menu shows them once opened with Alt and the key: 'x' for an enabled
    // item, '.' for a greyed one. With TW_SCREENSHOT_DIR set, `shot` names a picture of the display with the menu open.
    std::string MenuItems(char key, const char* shot = nullptr);
    void ClickIn(const char* word)
    {
        TextSpot spot;
        ClickAt(tabletest::PointOnText(window->GetView(), word, 2, spot));
    }
};

// Format > Increase Indent (Ctrl+Tab) and Decrease Indent (Shift+Tab), typed on the keyboard,
// indent the caret's paragraph and take the indent back, as the menu items do.
TEST_F(EditorIndentAndTableFocus, CtrlTabAndShiftTabIndentAndOutdentTheParagraph)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain());
    const std::string before = SavedPlain();
    ClickIn("first");
    Press(WXK_TAB, wxMOD_CONTROL);
    const std::string indented = SavedPlain();
    EXPECT_NE(indented, before);
    EXPECT_NE(indented.find("<blockquote"), std::string::npos) << indented;
    // The same as the menu item makes of the same page.
    Press(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(SavedPlain(), before);
    SendCommand(editor, ViewCmd::IncreaseIndent);
    Flush();
    EXPECT_EQ(SavedPlain(), indented);
}

namespace {
void ItemsOf(const wxMenu& menu, std::string& shown)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        shown += item->IsEnabled() ? 'x' : '.';
        if (const wxMenu* sub = item->GetSubMenu()) ItemsOf(*sub, shown);
    }
}
} // namespace

std::string EditorIndentAndTableFocus::MenuItems(char key, const char* shot)
{
    wxMenuBar* bar = editor->GetMenuBar();
    if (!bar) return "no menu bar";
    Press(key, wxMOD_ALT);
    const char* dir = std::getenv("TW_SCREENSHOT_DIR");
    if (shot && dir && *dir) RunCommand("import -window root '" + std::string(dir) + "/" + shot + "'");
    std::string shown;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        const wxString label = bar->GetMenuLabel(i);
        const int at = label.Find('&');
        if (at != wxNOT_FOUND && at + 1 < static_cast<int>(label.length()) &&
            wxTolower(label[at + 1]) == wxTolower(key))
            ItemsOf(*bar->GetMenu(i), shown);
    }
    Press(WXK_ESCAPE);
    return shown;
}

// Table > Insert Table..., 2 by 2, OK.
void EditorIndentAndTableFocus::InsertTable()
{
    bool shown = false;
    AnswerInsertTable(shown);
    SendCommand(editor, ID_EDITOR_INSERT_TABLE);
    ASSERT_TRUE(shown);
    Settle();
}

// Undo right after Insert > Table takes back the insert's last step although the caret is in the
// new table's first cell (the paragraph break after the table first, then the table); Edit > Undo
// is enabled exactly then. The caret is at the end of the paragraph with `word`.
void EditorIndentAndTableFocus::InsertTableThenUndo(const char* word)
{
    ClickIn(word);
    Press(WXK_END);
    const std::string before = Body();
    ASSERT_NO_FATAL_FAILURE(InsertTable());
    const std::string inserted = Body();
    ASSERT_NE(inserted, before);
    EXPECT_TRUE(IsCommandEnabled(editor, ID_EDITOR_UNDO));
    for (int id = ID_EDITOR_TABLE_PROPERTIES; id <= ID_EDITOR_TABLE_PROPERTIES + 6; ++id)
        EXPECT_TRUE(IsCommandEnabled(editor, id)) << "table item " << id << " with the caret in the new table";
    window->SetFocus();
    Settle();
    Press('Z', wxMOD_CONTROL);
    const std::string once = Body();
    EXPECT_NE(once, inserted) << "the first Undo took something back";
    Press('Z', wxMOD_CONTROL);
    EXPECT_EQ(Body(), before) << "the second Undo took the table back";
}

TEST_F(EditorIndentAndTableFocus, UndoRightAfterInsertTableAndTheTableItemsOutsideATable)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain());
    ClickIn("second");
    // Asked of the main window, as its menu bar asks when the Table menu opens.
    for (int id = ID_EDITOR_TABLE_PROPERTIES; id <= ID_EDITOR_TABLE_PROPERTIES + 6; ++id) {
        EXPECT_FALSE(IsCommandEnabled(editor, id)) << "table item " << id << " with the caret in a paragraph";
        EXPECT_FALSE(IsCommandEnabled(frame, id)) << "table item " << id << " with the caret in a paragraph";
    }
    EXPECT_FALSE(IsCommandEnabled(frame, ID_EDITOR_UNDO)) << "nothing to undo yet";
    InsertTableThenUndo("second");
    ShotOfPage("undo_after_insert_table.png");
    // A table on the page, the caret moved out of it with the pointer: the items are greyed again.
    ClickIn("second");
    Press(WXK_END);
    ASSERT_NO_FATAL_FAILURE(InsertTable());
    ClickIn("first");
    for (int id = ID_EDITOR_TABLE_PROPERTIES; id <= ID_EDITOR_TABLE_PROPERTIES + 6; ++id)
        EXPECT_FALSE(IsCommandEnabled(frame, id)) << "table item " << id << " with the caret out of the table";
}

// The same through the menu bar as a user opens it with its keys: Table (Alt+T) shows its items
// greyed with the caret in a paragraph; Insert Table... (T) inserts; Edit (Alt+E) > Undo (U) takes
// back the paragraph break after the table first, then the table.
TEST_F(EditorIndentAndTableFocus, TheTableAndEditMenusThroughTheirKeys)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain());
    // The editor's own menu bar, which the main window shows while the editor is active.
    wxMenuBar* bar = editor->GetMenuBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->FindItem(ID_EDITOR_INSERT_TABLE));
    ASSERT_TRUE(bar->FindItem(ID_EDITOR_UNDO));
    ClickIn("second");
    Press(WXK_END);
    // Insert Table..., then the items that need a table, Insert Row and Insert Column greyed too.
    EXPECT_EQ(MenuItems('t'), "x.........") << "the caret is in a paragraph";
    const std::string before = Body();
    bool shown = false;
    AnswerInsertTable(shown);
    Press('t', wxMOD_ALT);
    Press('t');
    ASSERT_TRUE(shown) << "Table > Insert Table... opened the dialog";
    Settle();
    const std::string inserted = Body();
    ASSERT_NE(inserted, before);
    EXPECT_EQ(MenuItems('t'), "xxxxxxxxxx") << "the caret is in the new table's first cell";
    window->SetFocus();
    Settle();
    Press('e', wxMOD_ALT);
    EXPECT_TRUE(bar->IsEnabled(ID_EDITOR_UNDO));
    Press('u');
    const std::string once = Body();
    EXPECT_NE(once, inserted) << "the first Undo took the paragraph break after the table back";
    EXPECT_NE(once.find("<table"), std::string::npos) << once;
    ShotOfPage("undo_once_through_the_edit_menu.png");
    Press('e', wxMOD_ALT);
    Press('u');
    EXPECT_EQ(Body(), before) << "the second Undo took the table back";
    ShotOfPage("undo_through_the_edit_menu.png");
}

// The Character, Format, Insert and Table items act at the caret in the page: with the caret in a
// table cell of the Normal view the Table menu's items are enabled; on the Preview tab and in the
// HTML view no page view has a caret, and every item of those four menus is greyed there, as the
// opened menus show. Chosen there all the same (a key the menu had kept), an item does nothing:
// the HTML text stays as it is, and Insert Table does not reach the preview's browser, whose own
// status-line command has its number.
TEST_F(EditorIndentAndTableFocus, ThePageItemsAreGreyedOnThePreviewAndInTheHtmlView)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain("<html><body><p>first words here</p><table border=\"1\"><tr><td>cell "
                                      "words</td><td>two</td></tr><tr><td>three</td><td>four</td></tr></table>"
                                      "<p>second words</p></body></html>"));
    const char menus[] = {'c', 'r', 'i', 't'};
    auto allGreyed = [&](const char* where, const char* shot = nullptr) {
        for (const char key : menus) {
            const std::string shown = MenuItems(key, key == 't' ? shot : nullptr);
            EXPECT_FALSE(shown.empty()) << "Alt+" << key;
            EXPECT_EQ(shown, std::string(shown.size(), '.')) << "the menu of Alt+" << key << " " << where;
        }
        for (int id = ID_EDITOR_TABLE_PROPERTIES; id <= ID_EDITOR_DELETE_ROW; ++id)
            EXPECT_FALSE(IsCommandEnabled(editor, id)) << "table item " << id << " " << where;
    };
    ClickIn("cell");
    EXPECT_EQ(MenuItems('t'), "xxxxxxxxxx") << "the caret is in a cell";

    // View > HTML by its key: the page's text, no caret in the page.
    XKeys("alt+F12");
    ASSERT_EQ(editor->GetViewMode(), CEditorFrame::kRawMode);
    allGreyed("in the HTML view");
    CRawEditView1* raw = editor->Panes().GetRawView();
    ASSERT_TRUE(raw);
    const std::string text = raw->GetPageText();
    ScriptedMessageBoxes boxes;
    for (int id : {ID_EDITOR_DELETE_ROW, ID_EDITOR_DELETE_COLUMN, ID_EDITOR_ROW_AFTER, ID_EDITOR_INDENT}) {
        SendCommand(editor, id);
        Settle();
        EXPECT_EQ(raw->GetPageText(), text) << "item " << id << " changed the HTML text";
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0].c_str();

    // Back in the Normal view, the caret in a cell again: enabled.
    XKeys("alt+F12");
    ASSERT_EQ(editor->GetViewMode(), CEditorFrame::kWysiwygMode);
    window = editor->GetPageWindow();
    ASSERT_TRUE(window);
    ClickIn("three");
    EXPECT_EQ(MenuItems('t'), "xxxxxxxxxx") << "the caret is in a cell again";

    // The Preview tab.
    editor->Panes().SelectTab(kPanePreview);
    Settle();
    ASSERT_EQ(editor->Panes().GetCurrentPane(), kPanePreview);
    CBrowserFView* browser = editor->Panes().GetBrowser();
    ASSERT_TRUE(browser);
    allGreyed("on the Preview tab", "table_menu_on_the_preview.png");
    const bool statusLine = browser->Controls().IsStatusLineShown();
    SendCommand(editor, ID_EDITOR_INSERT_TABLE);
    Settle();
    EXPECT_EQ(browser->Controls().IsStatusLineShown(), statusLine) << "Insert Table toggled the preview's status line";
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0].c_str();
}

// The same in a cell of the page's layout table, where a new web's pages keep their text.
TEST_F(EditorIndentAndTableFocus, UndoRightAfterInsertTableInALayoutTablesCell)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome());
    InsertTableThenUndo("Copyright");
    ShotOfPage("undo_after_insert_table_in_cell.png");
}

// Typing is undone in runs on the keyboard too: "12,90" goes with one Ctrl+Z and comes back with
// one Ctrl+Y; a word typed after a space, or after a pause, is a run of its own. The typing clock
// is the test's: no run depends on how fast the display delivers the keys.
class EditorUndoRunsFocus : public EditorIndentAndTableFocus
{
};

TEST_F(EditorUndoRunsFocus, CtrlZTakesBackWhatWasTypedInRuns)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain());
    long now = 0;
    window->GetView().TypingRuns().SetClock([&now] { return now; });
    ClickIn("second");
    XKeys("End");
    const std::string before = Body();
    XType("12,90");
    const std::string typed = Body();
    ASSERT_NE(typed.find("second words12,90"), std::string::npos) << typed;
    ShotOfPage("undo_runs_typed.png");
    XKeys("ctrl+z");
    EXPECT_EQ(Body(), before) << "one Ctrl+Z took the number back whole";
    ShotOfPage("undo_runs_undone.png");
    XKeys("ctrl+y");
    EXPECT_EQ(Body(), typed) << "one Ctrl+Y put it back whole";
    // The space, "one " and "two" are three runs.
    XType(" one two");
    XKeys("ctrl+z");
    const std::string oneWord = Body();
    EXPECT_TRUE(oneWord.find("12,90 one") != std::string::npos && oneWord.find("two") == std::string::npos)
        << "the last word went alone: " << oneWord;
    XKeys("ctrl+z ctrl+z");
    EXPECT_EQ(Body(), typed);
    XType("ab");
    now += CTypingRuns::PauseMs;
    XType("cd");
    XKeys("ctrl+z");
    EXPECT_NE(Body().find("12,90ab</p>"), std::string::npos) << "what came after the pause went alone: " << Body();
}

// Backspace over a comment asks first, as the generator finds its sections by their comments: No
// keeps it, Yes deletes it.
TEST_F(EditorUndoRunsFocus, BackspaceOverACommentAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain("<html><body><p>alpha<!-- MIRVAN: menu -->omega</p></body></html>"));
    const TextSpot omega = FindSpot(window->GetView(), "omega", 0);
    ASSERT_TRUE(omega.run);
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        ASSERT_TRUE(window->GetView().PlaceCaret(CElementPos(omega.run, 0)));
        ScriptedMessageBoxes boxes;
        boxes.Answer(answer);
        XKeys("BackSpace");
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], "Comment may be required.  Continue to delete anyway?");
        const std::string body = Body();
        if (answer == IDNO)
            EXPECT_NE(body.find("alpha<!-- MIRVAN: menu -->omega"), std::string::npos) << "kept: " << body;
        else
            EXPECT_NE(body.find("<p >alphaomega</p>"), std::string::npos) << "the comment alone went: " << body;
    }
}

// Shift+Tab is Format > Decrease Indent in the page's layout cells too: the caret stays in its
// paragraph, where the next key types, instead of going back a cell into the layout's area above.
TEST_F(EditorUndoRunsFocus, ShiftTabOutdentsInALayoutCell)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome());
    TextSpot spot;
    ClickAt(tabletest::PointOnText(window->GetView(), "paragraphs", 2, spot));
    const std::string before = Body();
    XKeys("ctrl+Tab");
    const std::string indented = Body();
    EXPECT_NE(indented, before);
    XKeys("shift+Tab");
    EXPECT_EQ(Body(), before) << "Shift+Tab took the indent back";
    XType("Q");
    const std::string typed = Body();
    ShotOfPage("shift_tab_in_layout_cell.png");
    // The Q stands in the cell of the clicked word.
    const size_t word = typed.find("ragraphs");
    ASSERT_NE(word, std::string::npos) << typed;
    const size_t cellStart = typed.rfind("<td", word);
    const size_t cellEnd = typed.find("</td>", word);
    ASSERT_NE(cellStart, std::string::npos) << typed;
    const size_t q = typed.find('Q', cellStart);
    EXPECT_TRUE(q != std::string::npos && q < cellEnd) << "the Q went where the caret was: " << typed;
}

// Insert > Image with the path of a picture on this computer typed into the location box: the
// picture comes into the web and into the page, as a browsed one does, with nothing to tell.
TEST_F(EditorUndoRunsFocus, InsertImageTakesATypedPathIntoTheWeb)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain());
    const CString outside = TempDir() + "home/me/orchidea.png";
    CreateFolder(FolderOf(outside));
    CRasterImage picture(40, 30, RGB(200, 90, 160));
    ASSERT_NE(SaveImageFile(outside, picture, kImageFormatPng), 0);
    ClickIn("second");
    XKeys("End");
    ScriptedMessageBoxes boxes;
    bool shown = false;
    WhenOpen<CImagePropertySheet>([&](CImagePropertySheet* sheet) {
        shown = true;
        auto* path = Control<wxTextCtrl>(sheet->m_urlPage.GetWnd(), CURLPage::IDC_PATH);
        ASSERT_TRUE(path);
        path->SetFocus();
        OnDisplayLater({"key ctrl+a", "type --delay 20 '" + std::string(FsPath(outside)) + "'", "key Return"});
    });
    SendCommand(editor, ViewCmd::InsertImage);
    ASSERT_TRUE(shown);
    Settle();
    ShotOfPage("insert_image_typed_path.png");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0].c_str();
    EXPECT_TRUE(FileExists(web.web + "orchidea.png")) << "the picture was copied into the web";
    EXPECT_NE(Body().find("src=\"orchidea.png\""), std::string::npos) << Body();
}

// Table > Insert Table with "3,5" rows says a whole number is needed, naming what was typed, and
// keeps the dialog up; nothing is inserted.
TEST_F(EditorUndoRunsFocus, InsertTableWithAFractionOfRowsAsksForAWholeNumber)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain());
    ClickIn("second");
    const std::string before = Body();
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    bool shown = false;
    bool stayed = false;
    WhenOpen<CInsertTableDlg>([&](CInsertTableDlg* dialog) {
        shown = true;
        auto* rows = Control<wxTextCtrl>(dialog, TableControls::Rows);
        ASSERT_TRUE(rows);
        rows->SetFocus();
        OnDisplayLater({"key ctrl+a", "type '3,5'", "key Return"});
        // Once the refusal is told, the dialog is still up; then it is cancelled.
        WhenOpen<CInsertTableDlg>([&](CInsertTableDlg* again) {
            PumpUntil([&] { return !boxes.Texts().empty(); }, 10000);
            stayed = again->IsModal();
            EXPECT_TRUE(Click(again, CInsertTableDlg::IDC_CANCEL));
        });
    });
    SendCommand(editor, ID_EDITOR_INSERT_TABLE);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "\"No. of Rows\" must be a whole number, such as 10; \"3,5\" is not one.");
    EXPECT_EQ(Body(), before);
}

// Hyperlink Properties: Browse Web... pressed on the keyboard, a page chosen, then Enter ends the
// sheet with OK and links the selected word, instead of pressing Browse Web... again.
TEST_F(EditorUndoRunsFocus, EnterAfterBrowseWebEndsTheHyperlinkSheet)
{
    ASSERT_NO_FATAL_FAILURE(OpenPlain());
    TextSpot spot;
    ClickAt(tabletest::PointOnText(window->GetView(), "second", 2, spot), true);
    int picked = 0;
    const CString target = web.web + "about.html";
    WebPagePicker previous = SetWebPagePicker([&](CString& path) {
        ++picked;
        path = target;
        // Pressed again: the sheet is ended, so that the test goes on to fail.
        if (picked > 1)
            wxTheApp->CallAfter([] {
                if (auto* sheet = OpenDialog<CHyperlinkSheet>()) sheet->EndModal(wxID_CANCEL);
            });
        return true;
    });
    bool shown = false;
    WhenOpen<CHyperlinkSheet>([&](CHyperlinkSheet* sheet) {
        shown = true;
        auto* browse = Control<wxWindow>(sheet->m_urlPage.GetWnd(), CURLPage::IDC_BROWSE_WEB);
        ASSERT_TRUE(browse);
        browse->SetFocus();
        OnDisplayLater({"key space", "key Return"});
    });
    SendCommand(editor, ViewCmd::InsertHyperlink);
    SetWebPagePicker(previous);
    ASSERT_TRUE(shown);
    Settle();
    EXPECT_EQ(picked, 1) << "Enter pressed Browse Web... again";
    EXPECT_NE(Body().find("about.html\">second</a>"), std::string::npos) << Body();
}

} // namespace
