// A page's tables edited by a script of table commands (rows and columns inserted and deleted,
// cells merged and split, attributes set), laid out, then every command undone: the page must be
// written as it was before the script. The script is the tail of the input (two bytes a command,
// after a "\n--part--\n" line); without that line the whole input is the page and a script is
// drawn from its bytes.

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/table/Table1.h"
#include "elements/table/TableUndo.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"

namespace {

std::string Write(CHTMLDoc& page)
{
    CMemoryHtmlFormatter out;
    page.WriteHtml(out);
    return out.Take();
}

void CollectTables(CComposite& container, std::vector<CTable1*>& tables)
{
    for (CHtmlNode* child : container.GetChildren()) {
        if (child->IsType(ElementType::Table1)) {
            auto* table = static_cast<CTable1*>(child);
            tables.push_back(table);
            for (int r = 0; r < table->GetRowCount(); ++r)
                for (CTableCell* cell : table->GetRow(r)->GetCells())
                    if (cell->GetPage()) CollectTables(*cell->GetPage(), tables);
        } else if (child->IsType(ElementType::Composite))
            CollectTables(*static_cast<CComposite*>(child), tables);
    }
}

void RunCommand(CHTMLDoc& page, std::uint8_t what, std::uint8_t where, CUndoHistory& history)
{
    std::vector<CTable1*> tables;
    CollectTables(page, tables);
    if (tables.empty()) return;
    CTable1& table = *tables[where % tables.size()];
    const int rows = table.GetRowCount(), columns = table.GetColumnCount();
    if (rows == 0 || columns == 0) return;
    CTableCell* cell = table.GetCell((where / 3) % rows, (where / 7) % columns);
    auto record = std::make_unique<CTableUndoRecord>(nullptr, &table);
    switch (what % 10) {
    case 0: table.InsertRows(what & 0x10, cell, record.get()); break;
    case 1: table.InsertColumns(what & 0x10, cell, record.get()); break;
    case 2: table.DeleteRow(where % rows, record.get()); break;
    case 3: table.DeleteColumn(where % columns, record.get()); break;
    case 4: table.ChangeRowSpan(cell, 1 + (what >> 4) % 4, record.get()); break;
    case 5: table.ChangeColumnSpan(cell, 1 + (what >> 4) % 4, record.get()); break;
    case 6: {
        CCellAttributes a;
        cell->GetAttributes(a);
        a.m_nWidthMode = (what >> 4) % 3;
        a.m_nWidth = where;
        a.m_nHeightMode = (what >> 6) % 2;
        a.m_strName = (what & 0x80) ? CString("cell") : CString();
        cell->SetAttributes(a, record.get());
        break;
    }
    case 7: {
        CTableAttributes a;
        table.GetProperties(a);
        a.m_nWidthMode = (what >> 4) % 3;
        a.m_nWidth = where;
        a.m_nBorder = (what >> 6) - 1;
        table.SetProperties(a, record.get());
        break;
    }
    case 8: {
        CRowAttributes a;
        cell->GetRow()->GetAttributes(a);
        a.m_nHeight = static_cast<int>(where) - 2;
        cell->GetRow()->SetAttributes(a, record.get());
        break;
    }
    default: table.ResetColumnWidths(record.get()); break;
    }
    history.AddRecord(std::move(record));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    std::string_view parts[2];
    fuzz::SplitParts(data, size, parts, 2);
    // Without an edits part the page's own bytes, from the end, make the script.
    std::string_view script = parts[1];
    const std::string_view html = parts[0];
    if (script.empty()) script = html.substr(html.size() > 64 ? html.size() - 64 : 0);
    FuzzedDataProvider edits(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());

    auto page = std::make_unique<CHTMLDoc>();
    page->LoadBuffer(std::string(html));
    const std::string original = Write(*page);
    {
        CUndoHistory history;
        for (int step = 0; step < 40 && edits.remaining_bytes() >= 2; ++step) {
            const std::uint8_t what = edits.ConsumeIntegral<std::uint8_t>();
            const std::uint8_t where = edits.ConsumeIntegral<std::uint8_t>();
            RunCommand(*page, what, where, history);
        }
        // The edited tables lay out (percentages, spans and empty grids included).
        static CCanvas canvas;
        CLineList lines;
        LayoutInto(*page, lines, canvas, 600);
        while (history.CanUndo())
            history.StepUndo()->Undo(nullptr);
        if (Write(*page) != original) __builtin_trap();
    }
    return 0;
}

// Fontconfig keeps its configuration and font patterns for the life of the process: not leaks of
// the harness.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
