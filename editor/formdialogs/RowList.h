#pragma once
// The row operations the editor's list dialogs share (items of a list field, hidden fields of a
// form): each answers the row to select afterwards.

#include <utility>
#include <vector>

template <class Row> int AppendRow(std::vector<Row>& rows, const Row& row)
{
    rows.push_back(row);
    return static_cast<int>(rows.size()) - 1;
}

// -1 (and nothing changes) for a row that is not there.
template <class Row> int ReplaceRow(std::vector<Row>& rows, int index, const Row& row)
{
    if (index < 0 || index >= static_cast<int>(rows.size())) return -1;
    rows[static_cast<size_t>(index)] = row;
    return index;
}

// Swaps the row with its neighbour `step` (-1 up, +1 down) away; a row at the edge stays.
template <class Row> int MoveRow(std::vector<Row>& rows, int index, int step)
{
    const int other = index + step;
    if (index < 0 || other < 0 || index >= static_cast<int>(rows.size()) || other >= static_cast<int>(rows.size()))
        return index;
    std::swap(rows[static_cast<size_t>(index)], rows[static_cast<size_t>(other)]);
    return other;
}
