/*
 * Turns the formatting commands into changes of the selected range or, without a selection, of the
 * typing format or the caret's paragraph. Each command first works out a complete character
 * format, from the text, the bar or the font dialog, and then takes one of those two ways. The
 * bar's current format is shared through GetCurrentFormat and SetCurrentFormat, so a command that
 * computes a new format also stores it there to keep the bar in step. GetFormatCommands binds
 * these functions to their command ids.
 */
#include "view/commands/FormatCommands.h"

#include "elements/Element.h"
#include "view/PageView.h"
#include "view/commands/CommandRules.h"
#include "view/commands/FormatRange.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/ViewCommandIds.h"

namespace {

bool HasSelection(const CPageView& view)
{
    return view.GetSelection().IsNonEmpty();
}

// The bar's format changed without a selection: it is what the next typed characters take.
void TakeAsTypingFormat(CPageView& view, const CCharFormat& format)
{
    // Both are needed: the first updates what the bar shows and later commands read, the second
    // what the view gives to typed characters.
    SetCurrentFormat(format);
    view.SetTypingFormat(format);
}

} // namespace

std::function<bool(CCharFormat& values)>& FontStyleDialogHook()
{
    static std::function<bool(CCharFormat&)> hook;
    return hook;
}

// Merges the dialog's choice into the current format. Attributes, size, color and face are taken
// from the choice, while alignment, paragraph style and whatever else the format holds stay as
// they were.
CCharFormat TakeFontStyle(const CCharFormat& current, const CCharFormat& chosen)
{
    CCharFormat result = current;
    // The low eight attribute bits come from the dialog and the higher ones from the current
    // format, so attributes above them survive the dialog.
    std::uint32_t bits = (chosen.m_nAttributes & 0xFF) | (current.m_nAttributes & ~0xFFu);
    // FontStyleCommand shows strong as bold and emphasis as italic. When the user switches bold or
    // italic off, its counterpart must go too, or the text would still count as bold or italic.
    if (!(bits & CElement::AttrBold)) bits &= ~CElement::AttrStrong;
    if (!(bits & CElement::AttrItalic)) bits &= ~CElement::AttrEmphasis;
    result.m_nAttributes = bits;
    // The size is held within 1 to 7: a chosen 0 becomes 1 and a 9 becomes 7.
    result.m_nSize = chosen.m_nSize < 1 ? 1 : (chosen.m_nSize > 7 ? 7 : chosen.m_nSize);
    result.m_color = chosen.m_color;
    result.m_face = chosen.m_face.IsEmpty() ? CString("Default") : chosen.m_face;
    return result;
}

void ToggleCharStyle(CPageView& view, int index)
{
    // kBits says what counts as the style being on, kSet what switching it on adds. Strong text
    // therefore loses both bits on a bold toggle, and the next toggle adds plain bold, not strong.
    static constexpr std::uint32_t kBits[] = {CElement::AttrBold | CElement::AttrStrong,
                                              CElement::AttrItalic | CElement::AttrEmphasis, CElement::AttrUnderline};
    static constexpr std::uint32_t kSet[] = {CElement::AttrBold, CElement::AttrItalic, CElement::AttrUnderline};
    if (index < 0 || index > 2) return;
    // What the text carries decides, not what the bar last showed.
    CCharFormat format = view.GetTextFormat();
    // A strong run counts as bold and an emphasised one as italic: the toggle clears both.
    if (format.m_nAttributes & kBits[index])
        format.m_nAttributes &= ~kBits[index];
    else
        format.m_nAttributes |= kSet[index];
    if (!HasSelection(view)) {
        TakeAsTypingFormat(view, format);
        return;
    }
    SetCurrentFormat(format);
    // The index 0, 1 or 2 also serves as the kind of change to apply, so the order of the tables
    // above is tied to the codes ApplyFormatToSelection takes.
    ApplyFormatToSelection(view, format, index);
}

void StepFontSize(CPageView& view, int code)
{
    CCharFormat format = GetCurrentFormat();
    if (HasSelection(view)) {
        // The range's runs each step from their own size; the bar's size stays.
        ApplyFormatToSelection(view, format, code);
        return;
    }
    // Any code other than SizeUp steps down. A step past the ends, such as 7 to 8, is dropped and
    // leaves both the bar and the typing format unchanged.
    const int size = format.m_nSize + (code == FormatKind::SizeUp ? 1 : -1);
    if (size < 1 || size > 7) return;
    format.m_nSize = size;
    TakeAsTypingFormat(view, format);
}

void ToggleAlignment(CPageView& view, int alignment)
{
    CCharFormat format = view.GetTextFormat();
    // Choosing the alignment the text already has takes it off: on centered text, 3 chosen again
    // becomes 0, and on left-aligned text 3 replaces 1.
    format.m_nAlignment = format.m_nAlignment == alignment ? 0 : alignment;
    SetCurrentFormat(format);
    if (HasSelection(view))
        ApplyFormatToSelection(view, format, FormatKind::Alignment);
    else
        SetParagraphAlignment(view, format.m_nAlignment);
}

// The direction travels in `code`; the bar's format is passed along as it is and is not changed.
void ChangeIndentCommand(CPageView& view, int code)
{
    if (HasSelection(view))
        ApplyFormatToSelection(view, GetCurrentFormat(), code);
    else
        ChangeIndent(view, code);
}

void ApplyParagraphStyleCommand(CPageView& view)
{
    // The bar has taken the chosen style into its format before the command reaches the view.
    const CCharFormat format = GetCurrentFormat();
    // The format was copied before the focus moves, so nothing the focus change does to the bar
    // can alter what is applied.
    view.SetFocus(true);
    if (HasSelection(view))
        ApplyFormatToSelection(view, format, FormatKind::ParagraphStyle);
    else
        SetParagraphStyle(view, format.m_nParaFormat);
}

// The face is already in the bar's format when this runs, so nothing is written back to the bar;
// without a selection the format only becomes the typing format.
void ApplyFontFaceCommand(CPageView& view)
{
    const CCharFormat format = GetCurrentFormat();
    view.SetFocus(true);
    if (HasSelection(view))
        ApplyFormatToSelection(view, format, FormatKind::Font);
    else
        view.SetTypingFormat(format);
}

void FontStyleCommand(CPageView& view)
{
    const auto& dialog = FontStyleDialogHook();
    if (!dialog) return;
    const CCharFormat current = GetCurrentFormat();
    CCharFormat values = current;
    // The dialog gets a copy in which strong also appears as bold and emphasis as italic.
    // `current` stays unmodified because TakeFontStyle needs it as the base.
    if (values.m_nAttributes & CElement::AttrStrong) values.m_nAttributes |= CElement::AttrBold;
    if (values.m_nAttributes & CElement::AttrEmphasis) values.m_nAttributes |= CElement::AttrItalic;
    // A dialog that answers false ends the command before the bar, the typing format or the page
    // has been touched.
    if (!dialog(values)) return;
    const CCharFormat format = TakeFontStyle(current, values);
    if (!HasSelection(view)) {
        TakeAsTypingFormat(view, format);
        return;
    }
    SetCurrentFormat(format);
    ApplyFormatToSelection(view, format, FormatKind::Font);
}

CPageCommandList GetFormatCommands()
{
    using namespace ViewCmd;
    auto make = [](int id, std::function<void(CPageView&)> run) {
        return CPageCommand{id, std::move(run), GetStandardRule(id)};
    };
    // Left, center and right are passed as 1, 3 and 2, the same numbers PageRule::Alignment
    // compares with the current format for the check mark.
    return {
        make(Bold, [](CPageView& v) { ToggleCharStyle(v, 0); }),
        make(Italic, [](CPageView& v) { ToggleCharStyle(v, 1); }),
        make(Underline, [](CPageView& v) { ToggleCharStyle(v, 2); }),
        make(IncreaseSize, [](CPageView& v) { StepFontSize(v, FormatKind::SizeUp); }),
        make(DecreaseSize, [](CPageView& v) { StepFontSize(v, FormatKind::SizeDown); }),
        make(AlignLeft, [](CPageView& v) { ToggleAlignment(v, 1); }),
        make(AlignCenter, [](CPageView& v) { ToggleAlignment(v, 3); }),
        make(AlignRight, [](CPageView& v) { ToggleAlignment(v, 2); }),
        make(IncreaseIndent, [](CPageView& v) { ChangeIndentCommand(v, FormatKind::Indent); }),
        make(DecreaseIndent, [](CPageView& v) { ChangeIndentCommand(v, FormatKind::Outdent); }),
        make(StylesCombo, ApplyParagraphStyleCommand),
        make(FontsCombo, ApplyFontFaceCommand),
        make(Font, FontStyleCommand),
        // The context menus' Font item runs the same dialog; it has no update rule of its own.
        CPageCommand{FontProperties, FontStyleCommand, {}},
    };
}
