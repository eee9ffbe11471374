#pragma once
// Formatting the selected range: every character and paragraph format command of the page view
// ends here. The selection becomes a range of whole elements (runs are split where the range
// begins and ends), the element tree applies the change inside one edit transaction (one undo
// step, the changed lines laid out again) and the selection and the caret come back over the
// same elements.

#include <functional>

#include "elements/CharFormat.h"
#include "elements/ElementPos.h"

class CComposite;
class CEditTransaction;
class CHtmlNode;
class CPageView;

// The kinds of range change, as the commands pass them.
namespace FormatKind {
constexpr int Bold = 0, Italic = 1, Underline = 2, Strike = 3, Superscript = 4, Subscript = 5, Blink = 6, Teletype = 7,
              ParagraphStyle = 8, Alignment = 9, Indent = 10, Outdent = 11, Link = 12, SizeUp = 13, SizeDown = 14,
              Font = 15;
// Character-level kinds work on the selected characters, paragraph-level ones on whole lines.
inline bool IsCharacterLevel(int kind)
{
    return (kind >= Bold && kind <= Teletype) || (kind >= Link && kind <= Font);
}
} // namespace FormatKind

// The change kind 12 makes (a link around the range): the container that holds the range, its
// two ends and the transaction; answers whether it changed anything.
using CRangeOperation =
    std::function<bool(CHtmlNode& container, CElementPos& start, CElementPos& end, CEditTransaction& transaction)>;

// Applies the format change of `kind` to the view's selection (without one, to the caret's
// element). Answers 1 on success, 0 when nothing could be changed (the caller beeps); for kind 11
// the outdent's answer. `operation` is used by kind 12 only.
int ApplyFormatToRange(CPageView& view, const CCharFormat& format, int kind, const CRangeOperation& operation = {});

// ApplyFormatToRange over the selection; beeps when it answers 0.
bool ApplyFormatToSelection(CPageView& view, const CCharFormat& format, int kind,
                            const CRangeOperation& operation = {});

// Paragraph changes at the caret, each one undo step: the paragraph style (a paragraph format
// code) and the alignment of the text block around the caret, and one step of indent (kind 10)
// or outdent (kind 11, which beeps when the caret is in no block quote).
bool SetParagraphStyle(CPageView& view, int style);
bool SetParagraphAlignment(CPageView& view, int alignment);
bool ChangeIndent(CPageView& view, int kind);
