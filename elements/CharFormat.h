#pragma once
// The editor's character-format record: what a format command applies to a selection and what
// a leaf reports of its look. The layout engine adds the tag transitions it writes.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <cstdint>

// The character-format tags open while a line of runs is written, and the font tag among them,
// in the order they opened. A change of format closes and opens as few as keeps them well
// nested: the tags outside the font in the fixed order of CCharFormat::Transition, then the font,
// then the tags the page opened inside the font (a superscript or an underline inside a font is
// sized or coloured by the font, outside it not). Tags held around an element the model does not
// know (a <small>, a <span>) stay outside what follows, as the page had them: a browser sizes a
// superscript, and a style sheet reaches a tag, by what holds it.
class CFormatTags
{
public:
    // What a leaf asks of the font tag: none; the open one, if it can stay open (a leaf that is
    // no text run); the open one, opened again with `fontTag` when it must close; a new one.
    enum class Font { None, Any, Same, New };

    // The tags from the open ones to `attributes` (the font left open when it can stay).
    CString MoveTo(std::uint32_t attributes) { return MoveTo(attributes, 0, 0, Font::Any, CString()); }
    // The tags from the open ones to `attributes`, of which `inner` go inside the font and
    // `reopened` are closed and opened again even when open (the page wrote "</em><em>"; its
    // highest bit stands for the font tag).
    // `fontTag` is the font's start tag ("font color=..." with its angle brackets).
    CString MoveTo(std::uint32_t attributes, std::uint32_t inner, std::uint32_t reopened, Font font,
                   const CString& fontTag);
    // The open tags hold what is written next: no later change reorders them.
    void Hold() { m_held = Open(); }
    // The close tags of every open tag and the font, innermost first.
    CString CloseAll() { return MoveTo(0, 0, 0, Font::None, CString()); }
    // The format bits open (the font is none of them).
    std::uint32_t Open() const { return m_openBits; }
    bool FontOpen() const { return m_fontOpen; }

private:
    // The entry that stands for the font tag; the others are format bits.
    static constexpr std::uint32_t kFontEntry = 0x80000000u;
    // How many of the open entries from the bottom stay open for the wanted tags.
    int KeptEntries(std::uint32_t outer, std::uint32_t inner, std::uint32_t reopened, bool keepFont) const;
    std::uint32_t m_stack[17] = {}; // entries, outermost first
    int m_count = 0;
    std::uint32_t m_held = 0;
    // What the entries add up to, kept as they change: every bit and the font stand once at most.
    std::uint32_t m_openBits = 0;
    bool m_fontOpen = false;
};

class CCharFormat
{
public:
    static constexpr COLORREF NoColor = 0xFFFFFFFFu;

    CCharFormat() { Reset(); }
    // No attributes, no colour, size 3, face "Default".
    void Reset()
    {
        m_nAttributes = 0;
        m_nParaFormat = 10;
        m_nAlignment = 0;
        m_nSize = 3;
        m_color = NoColor;
        m_face = "Default";
    }

    // The close tags of every attribute bit set, in the order b, i, u, strike, sup, sub, blink,
    // tt, strong, em.
    static CString GetCloseTags(std::uint32_t attributes);
    // From the previous attribute set to this one: the close tags of the bits this one drops,
    // then the open tags of the bits it adds.
    static CString Transition(std::uint32_t previous, std::uint32_t attributes);

    // Two formats are the same when every number matches and the faces differ at most in case
    // ("arial" and "Arial" are one font to the browser and to the font cache).
    bool operator==(const CCharFormat& other) const
    {
        return m_nAttributes == other.m_nAttributes && m_nParaFormat == other.m_nParaFormat &&
               m_nAlignment == other.m_nAlignment && m_nSize == other.m_nSize && m_color == other.m_color &&
               m_face.CompareNoCase(other.m_face) == 0;
    }
    bool operator!=(const CCharFormat& other) const { return !(*this == other); }

    std::uint32_t m_nAttributes;
    int m_nParaFormat;
    int m_nAlignment;
    int m_nSize; // HTML size 1..7
    COLORREF m_color;
    CString m_face;
};
