#pragma once
// The drawing vocabulary the program's code is written in: rectangles, points, sizes, the font
// description and text metrics with their Windows field names and meanings, and the text and
// background flags. The canvas (platform/gfx/Canvas.h) understands them.

#include <cstdint>
#include <cstring>

#include "platform/core/WinTypes.h"

struct POINT
{
    LONG x = 0;
    LONG y = 0;
};

struct SIZE
{
    LONG cx = 0;
    LONG cy = 0;
    bool operator==(const SIZE&) const = default;
};

// Right and bottom are exclusive, as on Windows.
struct RECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    bool operator==(const RECT&) const = default;
};

inline LONG RectWidth(const RECT& r)
{
    return r.right - r.left;
}
inline LONG RectHeight(const RECT& r)
{
    return r.bottom - r.top;
}
inline bool IsRectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}
inline bool IsRectNull(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}
inline RECT OffsetRect(RECT r, LONG dx, LONG dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

constexpr int LF_FACESIZE = 32;

// A font description. lfHeight < 0: the character (em) height in pixels; > 0: the cell height
// (ascent + descent) in pixels; 0: a default height.
struct LOGFONT
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

// Copies a face name into a LOGFONT, cut to the 31 bytes the field holds.
inline void SetFaceName(LOGFONT& font, const char* face)
{
    std::size_t n = face ? std::strlen(face) : 0;
    if (n > LF_FACESIZE - 1) n = LF_FACESIZE - 1;
    std::memcpy(font.lfFaceName, face ? face : "", n);
    font.lfFaceName[n] = 0;
}

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;

constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

struct TEXTMETRIC
{
    LONG tmHeight = 0; // ascent + descent
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0; // tmHeight - the em height
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
};

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText flags (the single-line subset the canvas carries out).
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_NOPREFIX = 0x0800;

// number * numerator / denominator, rounded half away from zero; -1 for a zero denominator.
inline int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) return -1;
    long long p = static_cast<long long>(number) * numerator;
    long long half = (denominator < 0 ? -denominator : denominator) / 2;
    bool negative = (p < 0) != (denominator < 0);
    long long ap = p < 0 ? -p : p;
    long long ad = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
    long long q = (ap + half) / ad;
    return static_cast<int>(negative ? -q : q);
}
