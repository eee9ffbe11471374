/*
 * Holds the fixed value/text pairs behind the dialogs' choice lists and converts between a list
 * position and its value. Each private array is published as a span, so the two lookups work on a
 * table of whatever length. Array order is display order and differs from numeric order.
 */
#include "editor/dialogs/ChoiceTables.h"

namespace {
const ChoicePair kTableAlign[] = {{3, "Center"}, {1, "Left"}, {2, "Right"}, {0, "Default"}};
const ChoicePair kCaptionAlign[] = {{0, "Top"}, {1, "Bottom"}, {3, "Default"}};
const ChoicePair kRowVertical[] = {{1, "Bottom"}, {2, "Center"}, {0, "Top"}, {3, "Default"}};
const ChoicePair kCellHorizontal[] = {{3, "Center"}, {1, "Left"}, {2, "Right"}, {0, "Use Row's Setting"}};
const ChoicePair kCellVertical[] = {{1, "Bottom"}, {2, "Center"}, {0, "Top"}, {3, "Use Row's Setting"}};
const ChoicePair kWidthUnit[] = {{1, "Percent[%]"}, {0, "Pixels"}, {2, "Unspecified"}};
const ChoicePair kHeightUnit[] = {{0, "Pixels"}, {1, "Unspecified"}};
} // namespace

namespace ChoiceTables {
const std::span<const ChoicePair> TableAlign(kTableAlign);
const std::span<const ChoicePair> CaptionAlign(kCaptionAlign);
const std::span<const ChoicePair> RowVertical(kRowVertical);
const std::span<const ChoicePair> CellHorizontal(kCellHorizontal);
const std::span<const ChoicePair> CellVertical(kCellVertical);
const std::span<const ChoicePair> WidthUnit(kWidthUnit);
const std::span<const ChoicePair> HeightUnit(kHeightUnit);
} // namespace ChoiceTables

int ChoiceIndexOf(std::span<const ChoicePair> table, int value)
{
    // Position and value differ: in TableAlign value 0 sits at index 3 and value 3 at index 0.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].value == value) return static_cast<int>(i);
    return -1;
}

int ChoiceValueAt(std::span<const ChoicePair> table, int index, int fallback)
{
    // The -1 of a failed ChoiceIndexOf also ends in the fallback.
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)].value : fallback;
}
