#pragma once
// Tables for the table tests: loading a page and finding its tables, a one-line picture of a
// grid, and the checks every grid must pass after any edit.

#include "tests/elements/PageTestUtil.h"
#include "elements/TString.h"
#include "elements/table/Table1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tabletest {

// The tables of a page's top level, in order.
inline std::vector<CTable1*> TablesOf(CComposite& container)
{
    std::vector<CTable1*> tables;
    std::vector<CHtmlNode*> stack(container.GetChildren().rbegin(), container.GetChildren().rend());
    while (!stack.empty()) {
        CHtmlNode* node = stack.back();
        stack.pop_back();
        if (node->IsType(ElementType::Table1)) tables.push_back(static_cast<CTable1*>(node));
        if (node->IsType(ElementType::Composite)) {
            const auto& children = static_cast<CComposite*>(node)->GetChildren();
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
    return tables;
}

inline CTable1* FirstTable(CComposite& container)
{
    std::vector<CTable1*> tables = TablesOf(container);
    return tables.empty() ? nullptr : tables.front();
}

// The text runs of a cell's page joined; a nested table shows as "T".
inline std::string CellText(const CTableCell& cell)
{
    std::string text;
    if (!cell.GetPage()) return text;
    std::vector<const CHtmlNode*> stack{cell.GetPage()};
    while (!stack.empty()) {
        const CHtmlNode* node = stack.back();
        stack.pop_back();
        if (node->IsType(ElementType::TString)) text += static_cast<const CTString*>(node)->GetText().str();
        if (node->IsType(ElementType::Table1)) text += "T";
        if (node->IsType(ElementType::Composite)) {
            const auto& children = static_cast<const CComposite*>(node)->GetChildren();
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text.empty() ? "_" : text;
}

// Rows split by " / ", slots by blanks: a real cell as its text with "[rows x columns]" when it
// spans, a placeholder as "<" (covered from the left) or "^" (from above).
inline std::string DumpGrid(const CTable1& table)
{
    std::string dump;
    for (int r = 0; r < table.GetRowCount(); ++r) {
        if (r) dump += " / ";
        const CTableRow* row = table.GetRow(r);
        for (int c = 0; c < row->GetCellCount(); ++c) {
            const CTableCell* cell = row->GetCell(c);
            if (c) dump += ' ';
            if (cell->IsPlaceholder())
                dump += cell->m_bCoveredFromLeft ? "<" : "^";
            else {
                dump += CellText(*cell);
                if (cell->m_nRowSpan != 1 || cell->m_nColumnSpan != 1)
                    dump += "[" + std::to_string(cell->m_nRowSpan) + "x" + std::to_string(cell->m_nColumnSpan) + "]";
            }
        }
    }
    return dump;
}

// Every row as wide as the first, one column record per column, every placeholder covered by the
// real cell whose span reaches it, every slot of a span a placeholder, every cell linked to its
// row and every cell page to its cell and table.
inline ::testing::AssertionResult GridIsWhole(const CTable1& table)
{
    const int columns = table.GetColumnCount();
    if (table.GetColumnRecordCount() != columns)
        return ::testing::AssertionFailure() << table.GetColumnRecordCount() << " column records for " << columns;
    std::vector<std::vector<const CTableCell*>> owner(static_cast<size_t>(table.GetRowCount()),
                                                      std::vector<const CTableCell*>(static_cast<size_t>(columns)));
    for (int r = 0; r < table.GetRowCount(); ++r) {
        const CTableRow* row = table.GetRow(r);
        if (row->GetCellCount() != columns)
            return ::testing::AssertionFailure() << "row " << r << " has " << row->GetCellCount() << " slots";
        if (row->GetTable() != &table) return ::testing::AssertionFailure() << "row " << r << " lost its table";
        for (int c = 0; c < columns; ++c) {
            const CTableCell* cell = row->GetCell(c);
            if (cell->GetRow() != row)
                return ::testing::AssertionFailure() << "cell " << r << "," << c << " lost its row";
            if (cell->IsPlaceholder()) {
                if (cell->m_nRowSpan != 0 || cell->m_nColumnSpan != 0)
                    return ::testing::AssertionFailure() << "placeholder " << r << "," << c << " has spans";
                continue;
            }
            if (cell->GetPage()->GetCell() != cell || cell->GetPage()->m_pOwningTable != &table)
                return ::testing::AssertionFailure() << "page of " << r << "," << c << " is not linked";
            if (cell->m_nRowSpan < 1 || cell->m_nColumnSpan < 1 || r + cell->m_nRowSpan > table.GetRowCount() ||
                c + cell->m_nColumnSpan > columns)
                return ::testing::AssertionFailure() << "span of " << r << "," << c << " leaves the grid";
            for (int rr = r; rr < r + cell->m_nRowSpan; ++rr)
                for (int cc = c; cc < c + cell->m_nColumnSpan; ++cc) {
                    if (owner[static_cast<size_t>(rr)][static_cast<size_t>(cc)])
                        return ::testing::AssertionFailure() << "slot " << rr << "," << cc << " covered twice";
                    owner[static_cast<size_t>(rr)][static_cast<size_t>(cc)] = cell;
                    if ((rr != r || cc != c) && !table.GetCell(rr, cc)->IsPlaceholder())
                        return ::testing::AssertionFailure() << "slot " << rr << "," << cc << " under a span is real";
                }
        }
    }
    for (int r = 0; r < table.GetRowCount(); ++r)
        for (int c = 0; c < columns; ++c) {
            const CTableCell* cell = table.GetCell(r, c);
            if (!cell->IsPlaceholder()) continue;
            const CTableCell* cover = table.FindCoveringCell(r, c);
            if (!cover || cover != owner[static_cast<size_t>(r)][static_cast<size_t>(c)])
                return ::testing::AssertionFailure() << "placeholder " << r << "," << c << " is covered by no span";
        }
    return ::testing::AssertionSuccess();
}

// Every table of the page and of its cells' pages, depth first.
inline void ForEachTable(CComposite& container, const std::function<void(CTable1&)>& visit)
{
    for (CTable1* table : TablesOf(container)) {
        visit(*table);
        for (int r = 0; r < table->GetRowCount(); ++r)
            for (CTableCell* cell : table->GetRow(r)->GetCells())
                if (cell->GetPage()) ForEachTable(*cell->GetPage(), visit);
    }
}

} // namespace tabletest
