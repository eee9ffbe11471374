/*
 * Turns the point sizes of the paragraph styles into HTML sizes, one per table row.
 */
#include "elements/StyleSizes.h"

CStyleSizes::CStyleSizes()
{
    // Rows: 0 p, 1 address, 5 pre, 7..12 h1..h6, 13 bullets, 15 plain text.
    static const int kPoints[Rows] = {12, 12, 12, 12, 12, 10, 12, 24, 18, 14, 12, 10, 8, 12, 12, 12};
    for (int row = 0; row < Rows; ++row)
        SetPointSize(row, kPoints[row]);
}

void CStyleSizes::SetPointSize(int row, int points)
{
    // A row outside the table is ignored. For 12 points the stored value is 3, the third place in
    // the list; 11 has no exact match and stores 0.
    if (row >= 0 && row < Rows) m_sizes[static_cast<std::size_t>(row)] = FontSizeIndex(points);
}

int CStyleSizes::FontSizeIndex(int points)
{
    static const int kSizes[] = {8, 10, 12, 14, 18, 24, 36};
    for (int i = 0; i < 7; ++i)
        if (kSizes[i] == points) return i + 1;
    return 0;
}

const CStyleSizes& CStyleSizes::Default()
{
    static const CStyleSizes sizes;
    return sizes;
}
