#pragma once
// The value/text tables of the dialogs' mapped choice lists: each list shows its texts in table
// order and is read and set by value, never by position.

#include <span>

#include "platform/core/CString.h"

struct ChoicePair
{
    int value;
    const char* text;
};

namespace ChoiceTables {
// Table alignment and a row's horizontal alignment.
extern const std::span<const ChoicePair> TableAlign;
extern const std::span<const ChoicePair> CaptionAlign;
extern const std::span<const ChoicePair> RowVertical;
extern const std::span<const ChoicePair> CellHorizontal;
extern const std::span<const ChoicePair> CellVertical;
// Width unit: 1 percent, 0 pixels, 2 unspecified; height unit: 0 pixels, 1 unspecified.
extern const std::span<const ChoicePair> WidthUnit;
extern const std::span<const ChoicePair> HeightUnit;
constexpr int WidthUnspecified = 2;
constexpr int HeightUnspecified = 1;
} // namespace ChoiceTables

// Position of the value in the table; -1 when it is not listed.
int ChoiceIndexOf(std::span<const ChoicePair> table, int value);
// The value at a position; `fallback` for a position outside the table.
int ChoiceValueAt(std::span<const ChoicePair> table, int index, int fallback);
