/*
 * Fills and compares font descriptions and converts their size between an HTML size and an offset
 * from the paragraph style's base size, which the caller's CStyleSizes supplies.
 */
#include "elements/FontAttributes.h"

#include "elements/StyleSizes.h"

#include <algorithm>
#include <cstring>

CFontAttributes::CFontAttributes()
{
    SetFace("Default");
}

CFontAttributes::CFontAttributes(std::uint32_t styleBits, int paragraphStyle, bool relative, int sizeValue,
                                 const char* face, int fontMap)
    : m_nStyleBits(styleBits), m_nParagraphStyle(paragraphStyle), m_bRelative(relative), m_nSizeValue(sizeValue),
      m_nFontMap(fontMap)
{
    SetFace(face);
}

void CFontAttributes::SetFace(const char* face)
{
    // The face buffer is fixed; a longer name is cut rather than written past it.
    const size_t length = face ? strnlen(face, FaceSize - 1) : 0;
    // memmove, because the source may lie in this same buffer, as with a name got from GetFace.
    if (length) std::memmove(m_face, face, length);
    // At least one zero always follows the name, and no tail of a longer earlier name stays
    // behind.
    std::memset(m_face + length, 0, sizeof m_face - length);
}

bool CFontAttributes::IsEqual(const CFontAttributes& other) const
{
    return m_nStyleBits == other.m_nStyleBits && m_nParagraphStyle == other.m_nParagraphStyle &&
           m_bRelative == other.m_bRelative && m_nSizeValue == other.m_nSizeValue && m_nFontMap == other.m_nFontMap &&
           std::strcmp(m_face, other.m_face) == 0;
}

int CFontAttributes::GetHtmlSize(const CStyleSizes& sizes) const
{
    // With base size 3, a relative +2 gives 5 and a relative +6 gives 9, cut to 7 below.
    int size = m_bRelative ? sizes.BaseSize(m_nParagraphStyle) + m_nSizeValue : m_nSizeValue;
    return std::clamp(size, 1, 7);
}

int CFontAttributes::GetSizeValue(const CStyleSizes& sizes) const
{
    if (m_bRelative) return m_nSizeValue;
    // Not clamped: size 1 against base 3 gives -2.
    return m_nSizeValue - sizes.BaseSize(m_nParagraphStyle);
}
