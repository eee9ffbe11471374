#pragma once
// The editor's current character format as the Format bar holds it, and the changes its buttons
// and the formatting commands make to it. The bar's window shows it; the page view reads it when
// text is typed.

#include "elements/CharFormat.h"
#include "platform/core/CString.h"

class CFormatState
{
public:
    // Attribute bits of the format.
    static constexpr std::uint32_t Strike = 1, Underline = 2, Bold = 4, Italic = 8, Superscript = 16, Subscript = 32,
                                   Blink = 64, Typewriter = 128, Strong = 0x100, Emphasis = 0x200;
    // Font size commands.
    static constexpr int SizeUp = 13, SizeDown = 14;

    CCharFormat& Format() { return m_format; }
    const CCharFormat& Format() const { return m_format; }
    void SetFormat(const CCharFormat& format) { m_format = format; }
    void Reset() { m_format.Reset(); }

    // 0 bold (also clears strong), 1 italic (also clears emphasis), 2 underline, 3 strike,
    // 4 superscript, 5 subscript, 6 blink, 7 typewriter; other indexes change nothing.
    void ToggleCharStyle(int index);
    // One size up (to 7 at most) or down (to 1 at least); answers the status text "Font Size : n".
    CString StepFontSize(int command);
    // 1 left, 2 right, 3 center: the same alignment again leaves none.
    void ToggleAlignment(int alignment);
    // The status text of the current size.
    CString SizeText() const;

private:
    CCharFormat m_format;
};

// The style combo's entries: string id and style index, in the order they are added (the combo
// sorts them by text).
struct CStyleEntry
{
    unsigned stringId;
    int style;
};
inline constexpr CStyleEntry kStyleEntries[] = {{61204, 0}, {61211, 1}, {61212, 2}, {61205, 3}, {61206, 4},
                                                {61207, 5}, {61208, 6}, {61209, 7}, {61210, 8}};
