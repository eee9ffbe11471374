#pragma once
// What the editor's dialogs share on screen: mapped choice lists, colour swatches, and showing a
// refused entry.

#include <span>

#include <wx/window.h>

#include "editor/dialogs/ChoiceTables.h"
#include "editor/dialogs/SmallElementModels.h"
#include "platform/core/WinTypes.h"

class wxChoice;

// The choice `id` of `parent` gets the table's texts.
void FillChoice(wxWindow* parent, int id, std::span<const ChoicePair> table);
// Selects the value's text (nothing when the value is not listed).
void SelectChoiceValue(wxWindow* parent, int id, std::span<const ChoicePair> table, int value);
// The selected text's value; `fallback` when nothing is selected.
int GetChoiceValue(wxWindow* parent, int id, std::span<const ChoicePair> table, int fallback);

// A swatch window painted in the colour (an unset colour shows the window's normal background).
void ShowSwatch(wxWindow* parent, int id, COLORREF colour);
wxColour ToWxColour(COLORREF colour);

// Enables a size field and its label.
void EnableField(wxWindow* parent, int id, int labelId, bool enable);

// Shows the message (caption `captionId`, or the program's) and puts the focus on the control.
void ReportEntryProblem(wxWindow* parent, const EntryProblem& problem, UINT type = MB_OK | MB_ICONEXCLAMATION);
