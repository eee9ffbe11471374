#pragma once
// The description of the font a leaf's text is drawn with: style bits, paragraph style, size
// and face. The shared screen or printer font realised from it belongs to the layout engine's
// font maps; the description only names it.

#include "platform/core/CString.h"

#include <cstdint>

class CStyleSizes;

class CFontAttributes
{
public:
    static constexpr int FaceSize = 60;

    CFontAttributes();
    CFontAttributes(std::uint32_t styleBits, int paragraphStyle, bool relative, int sizeValue, const char* face,
                    int fontMap);
    CFontAttributes(const CFontAttributes& other) = default;
    CFontAttributes& operator=(const CFontAttributes& other) = default;

    bool IsEqual(const CFontAttributes& other) const;
    void Assign(const CFontAttributes& other) { *this = other; }

    // 1..7: the paragraph style's base size plus the offset (relative) or the size itself.
    int GetHtmlSize(const CStyleSizes& sizes) const;
    // The size as an offset from the paragraph style's base size.
    int GetSizeValue(const CStyleSizes& sizes) const;

    const char* GetFace() const { return m_face; }
    void SetFace(const char* face);

    std::uint32_t m_nStyleBits = 0xFFFFFFFFu;
    int m_nParagraphStyle = -1;
    bool m_bRelative = false;
    int m_nSizeValue = -1;
    int m_nFontMap = 0;

private:
    char m_face[FaceSize] = {};
};
