#pragma once
// The base HTML size (1..7) of each row of the paragraph style table: the place of the row's
// point size in 8, 10, 12, 14, 18, 24, 36, or 0 when the size is not among them. Relative text
// sizes are offsets from it. Every page carries one; the defaults are those of the shipped style
// table, so that a page nobody configured still sizes normal text as 3.

#include <array>
#include <cstddef>

class CStyleSizes
{
public:
    static constexpr int Rows = 16;

    // The shipped style table: body text, address, bullets and plain text 12 pt, "pre" and h5
    // 10 pt, h1 24 pt, h2 18 pt, h3 14 pt, h4 12 pt, h6 8 pt.
    CStyleSizes();

    // The base size of a row; 0 for a row outside the table.
    int BaseSize(int row) const { return row >= 0 && row < Rows ? m_sizes[static_cast<std::size_t>(row)] : 0; }
    // Sets a row from its point size (0 when the size is not an HTML size).
    void SetPointSize(int row, int points);
    // The position (1..7) of a point size in 8, 10, 12, 14, 18, 24, 36, or 0.
    static int FontSizeIndex(int points);

    static const CStyleSizes& Default();

private:
    std::array<int, Rows> m_sizes{};
};
