// The Insert Table dialog and the Table Properties sheet on screen: unit lists that grey their
// fields, refused entries that keep the dialog open and the model as it was, the span questions,
// and one undo step for everything the sheet changed.

#include <gtest/gtest.h>
#include <wx/app.h>

#include "UiTestUtil.h"
#include "editor/dialogs_ui/TablePropertySheet.h"
#include "elements/UndoHistory.h"
#include "platform/core/StringTable.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/table_elements/TableTestUtil.h"

using namespace tabletest;
using namespace TableControls;

namespace {
// Two ways of driving a dialog are used here. Some tests create the window without a modal loop,
// call its command handlers directly and destroy it themselves; the others run the real modal call
// and act from a callback that WhenOpen registers beforehand. Message boxes and the colour picker
// are replaced by scripted objects that must stay alive while the dialog works. Results are read
// from the model, or from the page written out as text and compared with a copy taken before the
// dialog opened.
class EditorDialogsTableUi : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test creates windows
        // without a running wx.
        ASSERT_TRUE(WxStarted());
    }
    // As a fixture member, the assert handler is in place before SetUp and stays until the fixture
    // is destroyed, which covers every window a test creates.
    LargeIdsAllowed m_largeIds;
};

// The row and cell end tags are left out, as HTML permits; the parsed grid is a b over c d.
const char* const kSquare = "<table border=1><tr><td>a<td>b<tr><td>c<td>d</table>";
} // namespace

TEST_F(EditorDialogsTableUi, UnitListsGreyTheirFieldsAtOnce)
{
    CInsertTableModel model;
    CInsertTableDlg dialog(model, nullptr);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    const struct
    {
        int list;
        const char* unit;
        int field, label;
        // The steps share one dialog and run in order: Pixels straight after Unspecified shows
        // that a greyed field comes back, not merely that it started enabled.
        bool enabled;
    } steps[] = {
        {WidthUnit, "Unspecified", Width, WidthLabel, false}, {WidthUnit, "Pixels", Width, WidthLabel, true},
        {WidthUnit, "Percent[%]", Width, WidthLabel, true},   {HeightUnit, "Unspecified", Height, HeightLabel, false},
        {HeightUnit, "Pixels", Height, HeightLabel, true},
    };
    for (const auto& s : steps) {
        // Selecting a string in a wxChoice sends no event by itself; ChooseText sends it, so the
        // dialog has handled the change by the time the fields are checked.
        ChooseText(&dialog, s.list, s.unit);
        EXPECT_EQ(Control<wxWindow>(&dialog, s.field)->IsEnabled(), s.enabled) << s.unit;
        EXPECT_EQ(Control<wxWindow>(&dialog, s.label)->IsEnabled(), s.enabled) << s.unit;
    }
    dialog.Destroy();
}

TEST_F(EditorDialogsTableUi, InsertTableRefusesBadEntriesAndKeepsTheModel)
{
    const struct
    {
        int field;
        const char* text;
        // 100000 rows must bring the message about the number of cells, not the one about the row
        // count.
        UINT message;
    } cases[] = {
        {Border, "", TableDialogText::InvalidValues},       {Width, "wide", TableDialogText::InvalidValues},
        {Spacing, "-3", TableDialogText::InvalidValues},    {Rows, "0", TableDialogText::BadRowCount},
        {Columns, "1001", TableDialogText::BadColumnCount}, {Rows, "100000", TableDialogText::TooManyCells},
    };
    for (const auto& c : cases) {
        CInsertTableModel model;
        CInsertTableDlg dialog(model, nullptr);
        ASSERT_TRUE(dialog.CreateDialogWindow());
        // A valid change goes in beside the bad one. If the dialog stored fields one by one before
        // refusing, this caption would turn up in the model.
        TypeInto(&dialog, Caption, "changed");
        TypeInto(&dialog, c.field, c.text);
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        dialog.OnCommand(CInsertTableDlg::IDC_OK);
        ASSERT_EQ(boxes.Texts().size(), 1u) << c.text;
        EXPECT_STREQ(boxes.Texts()[0].c_str(), LoadResString(c.message)) << c.text;
        EXPECT_NE(dialog.GetReturnCode(), IDOK) << c.text;
        EXPECT_TRUE(model.m_table.m_strCaption.IsEmpty()) << c.text;
        // 2 is the row count of a fresh model, so neither the refused "0" nor "100000" was stored.
        EXPECT_EQ(model.m_nRows, 2) << c.text;
        dialog.Destroy();
    }
}

TEST_F(EditorDialogsTableUi, InsertTableOkTakesEveryEntry)
{
    CInsertTableModel model;
    FakeColourPicker picker(true, 0x336699);
    // Registered before the dialog runs, because the modal call below returns only after this
    // callback has clicked OK.
    WhenOpen<CInsertTableDlg>([](CInsertTableDlg* d) {
        TypeInto(d, Rows, "3");
        TypeInto(d, Columns, "4");
        TypeInto(d, Border, "2");
        TypeInto(d, Caption, "Opening hours");
        ChooseText(d, Align, "Center");
        ChooseText(d, CaptionAlign, "Bottom");
        // The unit comes before the number, since the Width field is greyed while the unit is
        // Unspecified.
        ChooseText(d, WidthUnit, "Pixels");
        TypeInto(d, Width, "480");
        EXPECT_TRUE(Click(d, ColorButton));
        SaveScreenshot(d, "insert-table.png");
        EXPECT_TRUE(Click(d, CInsertTableDlg::IDC_OK));
    });
    ASSERT_TRUE(RunInsertTableDialog(nullptr, model));
    EXPECT_EQ(picker.Calls(), 1);
    EXPECT_EQ(model.m_nRows, 3);
    EXPECT_EQ(model.m_nColumns, 4);
    EXPECT_EQ(model.m_table.m_nBorder, 2);
    EXPECT_STREQ(model.m_table.m_strCaption.c_str(), "Opening hours");
    // List choices are stored as numbers: Center gives 3, Bottom gives 1 and Pixels gives width
    // mode 0.
    EXPECT_EQ(model.m_table.m_nAlign, 3);
    EXPECT_EQ(model.m_table.m_nCaptionAlign, 1);
    EXPECT_EQ(model.m_table.m_nWidthMode, 0);
    EXPECT_EQ(model.m_table.m_nWidth, 480);
    EXPECT_EQ(model.m_table.m_nBackground, 0x336699);
}

TEST_F(EditorDialogsTableUi, CancelledInsertTableKeepsNoColour)
{
    CInsertTableModel model;
    FakeColourPicker picker(true, 0x00FF00);
    WhenOpen<CInsertTableDlg>([](CInsertTableDlg* d) {
        // The picker accepts 0x00FF00, so the dialog holds a colour when Cancel is clicked; the
        // model must still have its initial -1.
        EXPECT_TRUE(Click(d, ColorButton));
        EXPECT_TRUE(Click(d, CInsertTableDlg::IDC_CANCEL));
    });
    EXPECT_FALSE(RunInsertTableDialog(nullptr, model));
    EXPECT_EQ(model.m_table.m_nBackground, -1);
}

TEST_F(EditorDialogsTableUi, SheetAsksBeforeASpanGrowsAndAppliesOneStep)
{
    auto page = LoadPage(kSquare);
    CTable1* table = FirstTable(*page);
    // Load receives just the table, so the cell the sheet is to edit has to be made current first.
    table->SetCurrentCell(table->GetCell(0, 0));
    CTableSheetModel model;
    ASSERT_TRUE(model.Load(*table));
    CUndoHistory history;
    model.m_pHistory = &history;
    const std::string before = WritePage(*page);

    ScriptedMessageBoxes boxes;
    // Three answers for two clicks on OK: No to the row question ends the first attempt before the
    // column question, and the second attempt asks both again.
    boxes.Answer(IDNO).Answer(IDYES).Answer(IDYES);
    WhenOpen<CTablePropertySheet>([&](CTablePropertySheet* sheet) {
        EXPECT_EQ(sheet->GetActiveIndex(), TableSheetPage::Cell);
        wxWindow* cell = sheet->GetCellPage().GetWnd();
        EXPECT_EQ(TextOf(cell, CellRowSpan), "1");
        // The edited cell is marked selected while the sheet is open, and the mark must be gone
        // once it closes.
        EXPECT_TRUE(table->GetCell(0, 0)->m_bSelected);
        TypeInto(cell, CellRowSpan, "2");
        TypeInto(cell, CellColumnSpan, "2");
        SaveScreenshot(sheet, "table-properties-cell.png");
        ASSERT_TRUE(sheet->SetActivePage(TableSheetPage::Table));
        TypeInto(sheet->GetTablePage().GetWnd(), Border, "4");
        SaveScreenshot(sheet, "table-properties-table.png");
        // No to the row question: the sheet stays, back on the Cell page, the table untouched.
        EXPECT_TRUE(Click(sheet, IDOK));
        EXPECT_TRUE(sheet->IsShown());
        EXPECT_EQ(sheet->GetActiveIndex(), TableSheetPage::Cell);
        EXPECT_EQ(WritePage(*page), before);
        // Yes to both questions.
        EXPECT_TRUE(Click(sheet, IDOK));
    });
    ASSERT_TRUE(RunTablePropertiesDialog(nullptr, model));
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{LoadResString(TableDialogText::RowGrowth),
                                                   LoadResString(TableDialogText::RowGrowth),
                                                   LoadResString(TableDialogText::ColumnGrowth)}));
    EXPECT_FALSE(table->GetCell(0, 0)->m_bSelected);
    // The grown cell takes in the text of the cells it covers, c before b because rows grow first.
    // In the dump, < and ^ mark places covered from the left and from above.
    EXPECT_EQ(DumpGrid(*table), "acbd[2x2] < / ^ <");
    EXPECT_EQ(table->m_nBorder, 4);
    // The border from the Table page and both spans from the Cell page share one entry, so a
    // single undo must restore the page text exactly.
    EXPECT_EQ(history.GetCount(), 1);
    history.StepUndo()->Undo(nullptr);
    EXPECT_EQ(WritePage(*page), before);
}

TEST_F(EditorDialogsTableUi, SheetShowsANegativeWrapCheckedAndStoresOne)
{
    auto page = LoadPage(kSquare);
    CTable1* table = FirstTable(*page);
    table->SetCurrentCell(table->GetCell(1, 1));
    CTableSheetModel model;
    ASSERT_TRUE(model.Load(*table));
    // Set after Load, which would otherwise overwrite these values.
    model.m_table.m_nWrap = -1;
    model.m_cell.m_nHeader = -1;
    CTablePropertySheet sheet(model, nullptr);
    ASSERT_TRUE(sheet.CreateSheetWindow());
    EXPECT_TRUE(IsChecked(sheet.GetCellPage().GetWnd(), Header));
    ASSERT_TRUE(sheet.SetActivePage(TableSheetPage::Table));
    EXPECT_TRUE(IsChecked(sheet.GetTablePage().GetWnd(), Wrap));
    // Checked after the sheet has left the Cell page; the wrap value is likewise checked after
    // moving on from Table to Row.
    EXPECT_EQ(model.m_cell.m_nHeader, 1);
    ASSERT_TRUE(sheet.SetActivePage(TableSheetPage::Row));
    EXPECT_EQ(model.m_table.m_nWrap, 1);
    sheet.Destroy();
}

TEST_F(EditorDialogsTableUi, CancelAndRefusedNumbersLeaveTheTableAlone)
{
    for (bool cancel : {true, false}) {
        auto page = LoadPage(kSquare);
        CTable1* table = FirstTable(*page);
        table->SetCurrentCell(table->GetCell(0, 1));
        CTableSheetModel model;
        ASSERT_TRUE(model.Load(*table));
        CUndoHistory history;
        model.m_pHistory = &history;
        const std::string before = WritePage(*page);
        FakeColourPicker picker(true, 0x0000FF);
        ScriptedMessageBoxes boxes;
        // The cancel run queues no answer, as it expects no question.
        if (!cancel) boxes.Answer(IDOK); // "Please enter an integer."
        CTablePropertySheet sheet(model, nullptr);
        ASSERT_TRUE(sheet.CreateSheetWindow());
        ASSERT_TRUE(sheet.SetActivePage(TableSheetPage::Table));
        wxWindow* tablePage = sheet.GetTablePage().GetWnd();
        // Both runs first pick a colour, so there is a pending change that must not reach the
        // table.
        sheet.GetTablePage().OnColor();
        if (cancel) {
            sheet.OnCommand(IDCANCEL);
        } else {
            TypeInto(tablePage, Border, "thick");
            sheet.OnCommand(IDOK);
            EXPECT_EQ(boxes.Texts().size(), 1u);
            // The sheet stays on the page with the refused entry.
            EXPECT_EQ(sheet.GetActiveIndex(), TableSheetPage::Table);
        }
        EXPECT_EQ(WritePage(*page), before) << cancel;
        EXPECT_EQ(history.GetCount(), 0) << cancel;
        sheet.Destroy();
    }
}
