/*
 * Moves values between the controls of a dialog and plain data, and shows refused entries. Each
 * helper looks its control up by id under the given parent on every call, so no window pointers
 * are kept, and a control that is not found is skipped. A choice has to be filled, selected and
 * read with the same table, because only an entry's position links it to its value.
 */
#include "editor/dialogs_ui/DialogSupport.h"

#include <wx/choice.h>
#include <wx/colordlg.h>

#include "editor/dialogs_ui/EditorDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/XrcResources.h"

extern void InitEditorDialogsXmlResource();

void InitEditorDialogResources()
{
    LoadXrcResources(InitEditorDialogsXmlResource);
}

wxColour ToWxColour(COLORREF colour)
{
    // COLORREF keeps red in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

std::function<bool(wxWindow*, COLORREF&)> g_chooseDialogColour = [](wxWindow* parent, COLORREF& colour) {
    wxColourData data;
    data.SetChooseFull(true);
    // Values above 0xFFFFFF are not plain RGB colours, so the picker then opens without a preset.
    if (colour <= 0xFFFFFF) data.SetColour(ToWxColour(colour));
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxColour chosen = dialog.GetColourData().GetColour();
    colour = COLORREF(chosen.Red()) | COLORREF(chosen.Green()) << 8 | COLORREF(chosen.Blue()) << 16;
    return true;
};

void FillChoice(wxWindow* parent, int id, std::span<const ChoicePair> table)
{
    auto* choice = wxDynamicCast(parent->FindWindow(id), wxChoice);
    if (!choice) return;
    choice->Clear();
    for (const ChoicePair& pair : table)
        choice->Append(ToWx(pair.text));
}

void SelectChoiceValue(wxWindow* parent, int id, std::span<const ChoicePair> table, int value)
{
    if (auto* choice = wxDynamicCast(parent->FindWindow(id), wxChoice))
        choice->SetSelection(ChoiceIndexOf(table, value));
}

int GetChoiceValue(wxWindow* parent, int id, std::span<const ChoicePair> table, int fallback)
{
    auto* choice = wxDynamicCast(parent->FindWindow(id), wxChoice);
    // With nothing selected, GetSelection gives wxNOT_FOUND (-1).
    return choice ? ChoiceValueAt(table, choice->GetSelection(), fallback) : fallback;
}

void ShowSwatch(wxWindow* parent, int id, COLORREF colour)
{
    wxWindow* swatch = parent->FindWindow(id);
    if (!swatch) return;
    swatch->SetBackgroundColour(colour <= 0xFFFFFF ? ToWxColour(colour) : wxNullColour);
    swatch->Refresh();
}

void EnableField(wxWindow* parent, int id, int labelId, bool enable)
{
    if (wxWindow* field = parent->FindWindow(id)) field->Enable(enable);
    if (wxWindow* label = parent->FindWindow(labelId)) label->Enable(enable);
}

void ReportEntryProblem(wxWindow* parent, const EntryProblem& problem, UINT type)
{
    // The box is modal, so the focus can move only once it has closed.
    AfxMessageBox(problem.text, type);
    if (wxWindow* control = parent->FindWindow(problem.control)) control->SetFocus();
}
