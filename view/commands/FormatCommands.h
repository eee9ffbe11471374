#pragma once
// The Character and Format commands of the page view: bold, italic and underline, the two size
// steps, the three alignments, indent and outdent, the Format bar's styles and fonts combos and
// the Font Style dialog. With a non-empty selection each re-formats the selected range as one
// undo step; without one it changes the Format bar's current format (which the next typed
// characters take) or, for paragraph properties, the paragraph at the caret.

#include <functional>

#include "elements/CharFormat.h"
#include "view/commands/PageCommand.h"

class CPageView;

// The Font Style dialog: filled from the values given, answers true on OK with the values the
// user chose (attribute bits, size, colour, face). Empty: the command does nothing.
std::function<bool(CCharFormat& values)>& FontStyleDialogHook();

// What the bar's format becomes when the Font Style dialog closes with OK: the dialog's eight
// character attributes, size, colour and face. Strong and emphasis stay only while bold and
// italic do.
CCharFormat TakeFontStyle(const CCharFormat& current, const CCharFormat& chosen);

// The commands, each with its update rule.
CPageCommandList GetFormatCommands();

// The operations behind them (the context menus and the tool bars reach the same ones).
// Attribute index: 0 bold, 1 italic, 2 underline.
void ToggleCharStyle(CPageView& view, int index);
// Code 13 (one size up) or 14 (one size down).
void StepFontSize(CPageView& view, int code);
// 1 left, 3 center, 2 right; choosing the active alignment again clears it.
void ToggleAlignment(CPageView& view, int alignment);
// Code 10 (indent) or 11 (outdent).
void ChangeIndentCommand(CPageView& view, int code);
void ApplyParagraphStyleCommand(CPageView& view);
void ApplyFontFaceCommand(CPageView& view);
void FontStyleCommand(CPageView& view);
