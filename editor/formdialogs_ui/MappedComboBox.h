#pragma once
// CMappedComboBox: a choice list whose items stand for numbers. The caller's map pairs each value
// with the string shown for it, in item order, so that a dialog selects an attribute value's item
// and reads the selected item's value back without knowing item positions.

#include <cstddef>

#include "platform/core/CString.h"

class wxItemContainer;
class wxWindow;

struct CValueMapEntry
{
    int value;
    UINT stringId;
};

// The item of the first pair with the value, or -1.
int FindMappedItem(const CValueMapEntry* map, std::size_t count, int value);
// The value of the pair at the item; for no item (or one beyond the map), the first pair's value,
// and `fallback` for an empty map.
int MappedValueAt(const CValueMapEntry* map, std::size_t count, int item, int fallback = 0);

class CMappedComboBox
{
public:
    CMappedComboBox() = default;
    // Keeps the map and finds the control; false when the dialog has no such list control. The
    // control stays the dialog's.
    bool AttachToDlgItem(wxWindow* dialog, int id, const CValueMapEntry* map, std::size_t count);

    // Appends the strings of the map, in map order.
    void FillItems();
    // Selects the first item whose pair has the value; no item when none has.
    void SelectValue(int value);
    int GetSelectedValue() const;
    int GetSelection() const;

private:
    wxItemContainer* m_pControl = nullptr;
    const CValueMapEntry* m_pMap = nullptr;
    std::size_t m_nCount = 0;
};
