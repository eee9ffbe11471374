/*
 * Ties a list control's items to numbers purely by position: item i stands for map entry i.
 * Attaching comes first, then filling, then selecting, because both lookups assume the control
 * holds exactly the map's strings in map order.
 */
#include "editor/formdialogs_ui/MappedComboBox.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/ctrlsub.h>

#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

int FindMappedItem(const CValueMapEntry* map, std::size_t count, int value)
{
    for (std::size_t i = 0; map && i < count; ++i)
        if (map[i].value == value) return static_cast<int>(i);
    return -1;
}

int MappedValueAt(const CValueMapEntry* map, std::size_t count, int item, int fallback)
{
    if (!map || count == 0) return fallback;
    if (item < 0 || static_cast<std::size_t>(item) >= count) return map[0].value;
    return map[item].value;
}

bool CMappedComboBox::AttachToDlgItem(wxWindow* dialog, int id, const CValueMapEntry* map, std::size_t count)
{
    // Only the pointer is kept, so the caller's array must outlive this object.
    m_pMap = map;
    m_nCount = count;
    m_pControl = nullptr;
    wxWindow* window = dialog ? dialog->FindWindow(id) : nullptr;
    if (auto* combo = wxDynamicCast(window, wxComboBox))
        m_pControl = combo;
    else if (auto* choice = wxDynamicCast(window, wxChoice))
        m_pControl = choice;
    return m_pControl != nullptr;
}

void CMappedComboBox::FillItems()
{
    if (!m_pControl) return;
    // Appends without clearing: a second call on a three-entry map would add items 3 to 5, which
    // read back as the first value.
    for (std::size_t i = 0; i < m_nCount; ++i)
        m_pControl->Append(ToWx(LoadResString(m_pMap[i].stringId)));
}

void CMappedComboBox::SelectValue(int value)
{
    if (!m_pControl) return;
    const int item = FindMappedItem(m_pMap, m_nCount, value);
    // The count check leaves nothing selected if the list has not been filled yet.
    m_pControl->SetSelection(item >= 0 && static_cast<unsigned>(item) < m_pControl->GetCount() ? item : wxNOT_FOUND);
}

int CMappedComboBox::GetSelection() const
{
    return m_pControl ? m_pControl->GetSelection() : -1;
}

int CMappedComboBox::GetSelectedValue() const
{
    // With nothing selected the index is -1, which reads as the first entry's value; GetSelection
    // tells the two apart.
    return MappedValueAt(m_pMap, m_nCount, GetSelection());
}
