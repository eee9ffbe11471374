// The Table Properties sheet's and the Insert Table dialog's rules, and the table edits they
// make: one undo step that undo takes back whole, nothing at all when the table refuses.

#include <gtest/gtest.h>

#include "EditTestUtil.h"
#include "editor/dialogs/ChoiceTables.h"
#include "editor/dialogs/TableSheetModel.h"
#include "elements/UndoHistory.h"
#include "platform/core/StringTable.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include "tests/table_elements/TableTestUtil.h"

using namespace tabletest;

namespace {
// Puts the table dialogs' models to work without opening a window. The sheet tests load a small
// page, fill a model from one cell of its first table, change the model's records and then ask for
// growth questions, validation or an apply. The page written out as text before and after shows
// what reached the table, and the grid dump shows how its cells lie. The remaining tests feed
// typed texts to the number readers and build a new table from the numbers read.
class EditorDialogsTable : public TwTest
{
};

// Two rows of two cells with the end tags left out, so the grid reads "a b / c d". Cell a at (0,
// 0) has room to grow both ways; b at (0, 1) already stands in the last column. The paragraphs
// around the table let a whole-page comparison notice damage outside it as well.
const char* const kSquare = "<p>before</p><table border=1><tr><td>a<td>b<tr><td>c<td>d</table><p>after</p>";

// The sheet's model on the table's cell at (row, column).
CTableSheetModel SheetOn(CTable1& table, int row, int column)
{
    // Load is handed nothing but the table, so the current cell has to be set first: it tells the
    // model which row and cell the sheet is about.
    table.SetCurrentCell(table.GetCell(row, column));
    CTableSheetModel model;
    // An ASSERT cannot stand in a function that returns a value, so a failed load is recorded and
    // the calling test still runs on.
    EXPECT_TRUE(model.Load(table));
    return model;
}
} // namespace

TEST_F(EditorDialogsTable, SpanGrowthAsksRowsFirstAndOnlyWhenASpanGrows)
{
    // A question depends on the loaded span as well as the new one. Going from 1 to 2 asks; the
    // last case loads a row span of 2 and sets 1, which shrinks the cell and asks nothing.
    const struct
    {
        const char* html;
        int row, column, rowSpan, columnSpan;
        std::vector<UINT> questions;
    } cases[] = {
        {kSquare, 0, 0, 2, 1, {TableDialogText::RowGrowth}},
        {kSquare, 0, 0, 1, 2, {TableDialogText::ColumnGrowth}},
        {kSquare, 0, 0, 2, 2, {TableDialogText::RowGrowth, TableDialogText::ColumnGrowth}},
        {kSquare, 0, 0, 1, 1, {}},
        {"<table><tr><td rowspan=2>a<td>b<tr><td>c</table>", 0, 0, 1, 1, {}},
    };
    for (const auto& c : cases) {
        // The page is kept in a variable for the whole round because the table pointer leads into
        // it.
        auto page = LoadPage(c.html);
        CTableSheetModel model = SheetOn(*FirstTable(*page), c.row, c.column);
        model.m_cell.m_nRowSpan = c.rowSpan;
        model.m_cell.m_nColumnSpan = c.columnSpan;
        // Vectors compare element by element, so with both spans growing the column question
        // coming first would fail the case.
        EXPECT_EQ(model.GrowthQuestions(), c.questions) << c.html << " " << c.rowSpan << "x" << c.columnSpan;
    }
    // The wording is pinned to the character, the two spaces after "grow." included.
    EXPECT_STREQ(LoadResString(TableDialogText::RowGrowth),
                 "You have chosen to have row height grow.  This can cause data loss. Continue?");
}

TEST_F(EditorDialogsTable, SheetRefusesSpansBelowOneAndNegativeSizesOnTheirPage)
{
    using namespace TableControls;
    const struct
    {
        const char* what;
        std::function<void(CTableSheetModel&)> change;
        // The page is checked beside the control because an id does not settle the place: Width is
        // reported for the cell's width here, and for the table's width when its numbers are read.
        int page, control; // control 0: accepted
    } cases[] = {
        {"unchanged", [](CTableSheetModel&) {}, 0, 0},
        {"row span 0", [](CTableSheetModel& m) { m.m_cell.m_nRowSpan = 0; }, TableSheetPage::Cell, CellRowSpan},
        {"column span -1", [](CTableSheetModel& m) { m.m_cell.m_nColumnSpan = -1; }, TableSheetPage::Cell,
         CellColumnSpan},
        {"negative border", [](CTableSheetModel& m) { m.m_table.m_nBorder = -1; }, TableSheetPage::Table, Border},
        {"negative cell width", [](CTableSheetModel& m) { m.m_cell.m_nWidth = -5; }, TableSheetPage::Cell, Width},
        {"negative row height", [](CTableSheetModel& m) { m.m_row.m_nHeight = -1; }, TableSheetPage::Row, Height},
        {"zero sizes", [](CTableSheetModel& m) { m.m_table.m_nCellSpacing = m.m_table.m_nBorder = 0; }, 0, 0},
    };
    for (const auto& c : cases) {
        auto page = LoadPage(kSquare);
        CTableSheetModel model = SheetOn(*FirstTable(*page), 0, 0);
        c.change(model);
        const auto problem = model.Validate();
        // A mismatch ends the whole test, which keeps the lines below from reading an empty
        // result.
        ASSERT_EQ(problem.has_value(), c.control != 0) << c.what;
        if (!problem) continue;
        EXPECT_EQ(problem->page, c.page) << c.what;
        EXPECT_EQ(problem->control, c.control) << c.what;
        // A refused sheet leaves the table and the history as they were.
        CUndoHistory history;
        // Taken after the model was edited, so the comparison covers what Apply does and nothing
        // earlier.
        const std::string before = WritePage(*page);
        // Apply has to refuse by itself, although Validate was already asked, and has to manage
        // without an owner or an error string.
        EXPECT_FALSE(model.Apply(history, nullptr, nullptr)) << c.what;
        EXPECT_EQ(WritePage(*page), before) << c.what;
        EXPECT_EQ(history.GetCount(), 0) << c.what;
    }
}

TEST_F(EditorDialogsTable, SheetAppliesCellRowAndTableAsOneUndoStep)
{
    auto page = LoadPage(kSquare);
    CTable1* table = FirstTable(*page);
    CTableSheetModel model = SheetOn(*table, 0, 0);
    // The values go to the table, row and cell records alike, so that a single history record has
    // to cover all three.
    model.m_table.m_strCaption = "Prices";
    model.m_table.m_nBorder = 3;
    model.m_table.m_nAlign = 3;
    model.m_table.m_nBackground = 0x00FF00;
    model.m_row.m_nVerticalAlign = 1;
    // Cell a grows over its neighbour b, which is the part of the sheet that changes the grid's
    // shape and not just attributes.
    model.m_cell.m_nColumnSpan = 2;
    model.m_cell.m_nHeader = 1;
    model.m_cell.m_nBackground = 0x0000FF;

    CUndoHistory history;
    const std::string before = WritePage(*page);
    CString error;
    ASSERT_TRUE(model.Apply(history, this, &error)) << error.c_str();
    EXPECT_EQ(history.GetCount(), 1);
    // The owner given to Apply is stored with the record, so the step can be matched to whoever
    // made it.
    EXPECT_EQ(history.GetRecord(0)->GetOwner(), this);
    // The merged cell keeps both texts, "ab", over 1 row and 2 columns; "<" marks the place it
    // covers. The second row is unchanged.
    EXPECT_EQ(DumpGrid(*table), "ab[1x2] < / c d");
    EXPECT_TRUE(GridIsWhole(*table));
    const std::string after = WritePage(*page);
    ExpectMatchesGolden(after, FixturePath("editor_dialogs/table-sheet.htm"));

    // One step must bring back the split cells, the caption and the attributes together, since the
    // whole page text is compared.
    history.StepUndo()->Undo(nullptr);
    EXPECT_EQ(WritePage(*page), before);
    EXPECT_EQ(DumpGrid(*table), "a b / c d");
    EXPECT_TRUE(GridIsWhole(*table));
    // Redo has to arrive at the same text as the first apply, not merely at a similar grid.
    history.StepRedo()->Redo(nullptr);
    EXPECT_EQ(WritePage(*page), after);
}

TEST_F(EditorDialogsTable, ARefusedSpanTakesBackEverythingTheSheetChanged)
{
    // The cell's column span would reach past the grid: the table refuses the cell step, after
    // the row and table records went in; none of them may stay.
    auto page = LoadPage("<table><tr><td>a<td>b<tr><td>c<td>d</table>");
    CTable1* table = FirstTable(*page);
    // Cell b starts at column 1 of columns 0 and 1, so a span of 2 would need a column 2. The same
    // span is accepted on cell a in the test before, so it is the position that is refused, not
    // the number.
    CTableSheetModel model = SheetOn(*table, 0, 1);
    model.m_table.m_nBorder = 7;
    model.m_table.m_strCaption = "lost";
    model.m_row.m_nAlign = 2;
    model.m_cell.m_nColumnSpan = 2;
    CUndoHistory history;
    const std::string before = WritePage(*page);
    CString error;
    EXPECT_FALSE(model.Apply(history, nullptr, &error));
    // A refusal has to come with a reason the dialog can show.
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(WritePage(*page), before);
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_TRUE(GridIsWhole(*table));
}

TEST_F(EditorDialogsTable, TableNumbersAreReadWholeOrNotAtAll)
{
    using namespace TableControls;
    const struct
    {
        // The texts stand in the order border, height, width, padding, spacing, the same as the
        // expected numbers. Blanks around a number are allowed and 0 is valid, but an empty text,
        // trailing letters, a minus sign or a number too big for an int is refused.
        TableFieldTexts texts;
        int widthMode;
        int failedControl; // 0: read
        int border, height, width, padding, spacing;
    } cases[] = {
        {{"2", "20", "80", "4", "6"}, 1, 0, 2, 20, 80, 4, 6},
        {{" 2 ", "0", "0", "0", "0"}, 1, 0, 2, 0, 0, 0, 0},
        {{"", "20", "80", "4", "6"}, 1, Border, 0, 0, 0, 0, 0},
        {{"2", "20", "80x", "4", "6"}, 1, Width, 0, 0, 0, 0, 0},
        {{"2", "20", "80", "-4", "6"}, 1, Padding, 0, 0, 0, 0, 0},
        {{"2", "20", "80", "4", "99999999999"}, 1, Spacing, 0, 0, 0, 0, 0},
        {{"2", "abc", "80", "4", "6"}, 1, Height, 0, 0, 0, 0, 0},
        // A width the unit leaves unspecified is not read, whatever its field shows.
        {{"2", "20", "", "4", "6"}, ChoiceTables::WidthUnspecified, 0, 2, 20, 100, 4, 6},
    };
    for (const auto& c : cases) {
        // The starting values differ from the numbers in the plain first case, so a field that was
        // never stored shows up. In the unspecified-width case the expected 100 is this starting
        // width, kept although the text is empty.
        CTableAttributes record; // border 1, height 10, width 100, padding 5, spacing 5
        record.m_nWidthMode = c.widthMode;
        const CTableAttributes original = record;
        const auto problem = ReadTableNumbers(c.texts, record);
        const std::string what = c.texts.border.str() + "|" + c.texts.height.str() + "|" + c.texts.width.str() + "|" +
                                 c.texts.padding.str() + "|" + c.texts.spacing.str();
        if (c.failedControl) {
            ASSERT_TRUE(problem.has_value()) << what;
            EXPECT_EQ(problem->control, c.failedControl) << what;
            // The message is the same whichever field is at fault; the control id is what tells
            // them apart.
            EXPECT_STREQ(problem->text.c_str(), "Invalid Values entered!!");
            // Nothing read before the faulty field stays changed.
            EXPECT_EQ(record.m_nBorder, original.m_nBorder) << what;
            // With "-4" as padding, the border, height and width before it are good numbers, yet
            // the record must still hold 1, 10 and 100.
            EXPECT_EQ(record.m_nHeight, original.m_nHeight) << what;
            EXPECT_EQ(record.m_nWidth, original.m_nWidth) << what;
            EXPECT_EQ(record.m_nCellPadding, original.m_nCellPadding) << what;
            continue;
        }
        ASSERT_FALSE(problem.has_value()) << what;
        EXPECT_EQ(record.m_nBorder, c.border) << what;
        EXPECT_EQ(record.m_nHeight, c.height) << what;
        EXPECT_EQ(record.m_nWidth, c.width) << what;
        EXPECT_EQ(record.m_nCellPadding, c.padding) << what;
        EXPECT_EQ(record.m_nCellSpacing, c.spacing) << what;
    }
}

TEST_F(EditorDialogsTable, InsertTableChecksItsGridBeforeAnyTableIsBuilt)
{
    using namespace TableControls;
    // These five texts are valid, so a problem reported below can come from the row or column
    // count alone.
    const TableFieldTexts fine{"1", "10", "100", "5", "5"};
    const struct
    {
        // Columns run from 1 to 1000, and the product is limited too: 131 x 1000 = 131000 cells
        // pass, 132 x 1000 = 132000 do not, and the row field is blamed. 2147483647 x 2 does not
        // fit a 32-bit int, so a wrapped product must not slip under the limit.
        const char *rows, *columns;
        int failedControl;
        CString text;
    } cases[] = {
        {"3", "3", 0, ""},
        {"1", "1000", 0, ""},
        {"131", "1000", 0, ""},
        {"0", "3", Rows, LoadResString(TableDialogText::BadRowCount)},
        {"-2", "3", Rows, LoadResString(TableDialogText::BadRowCount)},
        {"3", "0", Columns, LoadResString(TableDialogText::BadColumnCount)},
        {"3", "1001", Columns, LoadResString(TableDialogText::BadColumnCount)},
        {"132", "1000", Rows, LoadResString(TableDialogText::TooManyCells)},
        {"2147483647", "2", Rows, LoadResString(TableDialogText::TooManyCells)},
        // What is no whole number is told so, with what was typed.
        {"x", "3", Rows, "\"No. of Rows\" must be a whole number, such as 10; \"x\" is not one."},
        {"3,5", "3", Rows, "\"No. of Rows\" must be a whole number, such as 10; \"3,5\" is not one."},
        {"3", "2.5", Columns, "\"No. of Columns\" must be a whole number, such as 10; \"2.5\" is not one."},
        {"3", "", Columns, "\"No. of Columns\" must be a whole number, such as 10; \"\" is not one."},
    };
    for (const auto& c : cases) {
        CInsertTableModel model;
        const auto problem = model.Read(fine, c.rows, c.columns);
        const std::string what = std::string(c.rows) + " x " + c.columns;
        if (!c.failedControl) {
            EXPECT_FALSE(problem.has_value()) << what;
            // The accepted texts are plain digits, so atoi gives the number to expect.
            EXPECT_EQ(model.m_nRows, atoi(c.rows)) << what;
            EXPECT_EQ(model.m_nColumns, atoi(c.columns)) << what;
            continue;
        }
        ASSERT_TRUE(problem.has_value()) << what;
        EXPECT_EQ(problem->control, c.failedControl) << what;
        EXPECT_EQ(problem->text, c.text) << what;
        // A new model starts at 2 x 2 and a refused read stores neither count: with "3" and "0"
        // the good row count is dropped as well.
        EXPECT_EQ(model.m_nRows, 2) << what;
        EXPECT_EQ(model.m_nColumns, 2) << what;
    }
}

TEST_F(EditorDialogsTable, InsertTableBuildsTheGridWithTheChosenAttributes)
{
    CInsertTableModel model;
    EXPECT_EQ(model.m_table.m_nBackground, -1);
    // Read supplies the grid size and the five typed numbers, so it comes before Build. Caption
    // and background are no part of those texts and are set on the record directly.
    ASSERT_FALSE(model.Read({"2", "10", "80", "3", "4"}, "3", "3").has_value());
    model.m_table.m_strCaption = "Opening hours";
    model.m_table.m_nCaptionAlign = 1;
    model.m_table.m_nBackground = 0xC0FFEE;
    CTable1 table;
    model.Build(table);
    // Each "_" is an empty cell: three rows of three.
    EXPECT_EQ(DumpGrid(table), "_ _ _ / _ _ _ / _ _ _");
    EXPECT_TRUE(GridIsWhole(table));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(table.GetColumn(c)->m_nDeclaredWidthMode, 2) << c;
    // The table belongs to no page, so the node is written by itself.
    ExpectMatchesGolden(WriteNode(table), FixturePath("editor_dialogs/insert-table-3x3.htm"));
}
