/*
 * Turns a face, HTML size, text format and style bits into one shared, measured font. MakeFontKey
 * brings a request into a normal form, so that equal looks give equal keys. The font map hashes
 * the key to a bucket and either counts one more use of the font found there or has CLayoutFont
 * fill a LOGFONT and read its metrics on a canvas. Each Acquire needs a Release with an equal key,
 * and the last one destroys the font. The faces behind "Default" come from the built-in rows or
 * from a configuration record.
 */
#include "view/LayoutFonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "view/ConfigRecord.h"
#include "platform/gfx/Canvas.h"

namespace TextFormat {
namespace {
// Indexed by the format constants, as kNameIds is, so both tables must keep that order: entry 7 is
// Heading1, with 24 points, style 4 (bold in FillLogFont) and name id 61205.
const char* const kRows[Count] = {
    "Times New Roman,12,0,1,0,2,0,0",  "Times New Roman,12,8,1,0,1,1,0", "Times New Roman,12,0,1,24,2,2,0",
    "Courier New,10,0,1,24,1,1,0",     "Courier New,12,0,1,0,2,0,0",     "Courier New,10,0,1,0,1,1,0",
    "Times New Roman,12,0,1,24,2,0,0", "Times New Roman,24,4,1,0,2,0,0", "Times New Roman,18,4,1,0,2,0,0",
    "Times New Roman,14,4,1,0,2,0,0",  "Times New Roman,12,4,1,0,2,0,0", "Times New Roman,10,4,1,0,2,0,0",
    "Times New Roman,8,4,1,0,2,0,0",   "Symbol,14,0,1,24,0,1,0",         "Arial,14,0,1,32,1,1,255",
    "Times New Roman,12,0,1,0,2,0,0"};
const int kNameIds[Count] = {61204, 61211, 61218, 61220, 61219, 61212, 61232, 61205,
                             61206, 61207, 61208, 61209, 61210, 61233, 61214, 61235};
} // namespace

const char* DefaultRow(int format)
{
    return format >= 0 && format < Count ? kRows[format] : "";
}
int NameId(int format)
{
    return format >= 0 && format < Count ? kNameIds[format] : 0;
}

Row ParseRow(const char* text)
{
    Row row;
    std::vector<std::string> fields;
    std::string field;
    for (const char* p = text; *p; ++p) {
        if (*p == ',') {
            fields.push_back(field);
            field.clear();
        } else
            field += *p;
    }
    // The last field has no comma after it. Pushing it here also gives an empty text one empty
    // field, so fields[0] below exists.
    fields.push_back(field);
    auto number = [&](std::size_t i) { return i < fields.size() ? std::atoi(fields[i].c_str()) : 0; };
    row.face = fields[0];
    row.points = number(1);
    row.style = static_cast<std::uint32_t>(number(2));
    row.indent = number(4);
    return row;
}
} // namespace TextFormat

CTextFormatFaces::CTextFormatFaces()
{
    for (int i = 0; i < TextFormat::Count; ++i) {
        const TextFormat::Row row = TextFormat::ParseRow(TextFormat::DefaultRow(i));
        m_faces[static_cast<std::size_t>(i)] = row.face;
        m_styles[static_cast<std::size_t>(i)] = row.style;
    }
}

CTextFormatFaces::CTextFormatFaces(const std::vector<unsigned char>& configRecord)
{
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        m_faces[i] = ConfigFaceName(configRecord, i);
        // A record too short to hold the four bytes of this style gives 0 rather than a read past
        // its end.
        const std::size_t styleAt = kConfigFontRowsOffset + i * kConfigFontRowSize + 68;
        m_styles[i] = styleAt + 4 <= configRecord.size() ? ConfigField(configRecord, styleAt) : 0;
    }
}

std::uint32_t CTextFormatFaces::Style(int format) const
{
    return format >= 0 && format < TextFormat::Count ? m_styles[static_cast<std::size_t>(format)] : 0;
}

const std::string& CTextFormatFaces::Face(int format) const
{
    static const std::string empty;
    return format >= 0 && format < TextFormat::Count ? m_faces[static_cast<std::size_t>(format)] : empty;
}

const CTextFormatFaces& CTextFormatFaces::Defaults()
{
    static const CTextFormatFaces faces;
    return faces;
}

int CFontKey::PointSizeOf(int htmlSize)
{
    static const int kPoints[7] = {8, 10, 12, 14, 18, 24, 36};
    return kPoints[std::clamp(htmlSize, 1, 7) - 1];
}

int CFontKey::GetPointSize() const
{
    return PointSizeOf(m_nHtmlSize);
}

// Only the low 16 style bits count and the format is left out, so keys that differ in format alone
// share a bucket and operator== tells them apart. Face "A" (65), size 3, style 0 gives (3 + 17 *
// 65) * 17 = 18836, and 18836 % 129 = bucket 2.
unsigned HashKey(const CFontKey& key)
{
    std::uint16_t sum = 0;
    const char* face = key.m_face;
    for (int i = 0; i < key.m_face.GetLength(); ++i)
        sum = static_cast<std::uint16_t>(sum + static_cast<std::int8_t>(face[i]));
    std::uint32_t h = (static_cast<std::uint32_t>(key.m_nHtmlSize) + 17u * sum) * 17u + (key.m_nStyle & 0xFFFFu);
    return h % kFontMapBuckets;
}

void CLayoutFont::FillLogFont(const CFontKey& key, LOGFONT& font, int pixelsPerInch)
{
    font.lfPitchAndFamily = 0;
    font.lfOutPrecision = 0;
    font.lfClipPrecision = 0;
    font.lfQuality = 2;
    int format = -1;
    const bool hasFormat = key.GetTextFormat(format);
    if (hasFormat) font.lfCharSet = ANSI_CHARSET;
    CString face = key.m_face;
    const std::uint32_t style = key.m_nStyle;
    if (style & 0x80) face = "Courier New"; // teletype text is always set in the fixed face
    // Cut to the field and always terminated, whatever the LOGFONT held before.
    SetFaceName(font, face);
    if (style & (0x4 | 0x100))
        font.lfWeight = hasFormat && format == TextFormat::Heading1 ? 800 : FW_BOLD;
    else
        font.lfWeight = FW_NORMAL;
    font.lfUnderline = (style & 0x2) ? 1 : 0;
    font.lfItalic = (style & (0x8 | 0x200)) ? 1 : 0;
    font.lfStrikeOut = (style & 0x1) ? 1 : 0;
    // A negative height asks for the character height, not the cell height. 12 points at 96 pixels
    // per inch give 12 * 96 / 72 = 16, stored as -16.
    font.lfHeight = -std::abs(MulDiv(key.GetPointSize(), pixelsPerInch, 72));
    // Must follow the ANSI_CHARSET set above for keys with a format, since it replaces it.
    if (hasFormat && format == TextFormat::ListBullet) font.lfCharSet = 2; // symbol
}

std::unique_ptr<CLayoutFont> CLayoutFont::CreateForKey(const CFontKey& key, CCanvas* canvas, int pixelsPerInch)
{
    auto font = std::make_unique<CLayoutFont>();
    FillLogFont(key, font->m_logFont, pixelsPerInch);
    std::unique_ptr<CCanvas> own;
    if (!canvas) {
        own = std::make_unique<CCanvas>();
        canvas = own.get();
    }
    // The caller may be in the middle of drawing with its own font, so that one is copied here and
    // selected again once the metrics are read.
    const LOGFONT previous = canvas->GetFont();
    canvas->SelectFont(font->m_logFont);
    canvas->GetTextMetrics(font->m_metrics);
    canvas->SelectFont(previous);
    return font;
}

CLayoutFont* CFontMap::Lookup(const CFontKey& key) const
{
    for (const Entry& e : m_buckets[HashKey(key)])
        if (e.key == key) return e.font.get();
    return nullptr;
}

// A new font starts with no uses, so the AddUse at the end makes its count 1. The pointer stays
// good while the bucket grows, because the entries hold their fonts by unique_ptr.
CLayoutFont* CFontMap::Acquire(const CFontKey& key, CCanvas* canvas)
{
    CLayoutFont* font = Lookup(key);
    if (!font) {
        auto made = CLayoutFont::CreateForKey(key, canvas, m_nPixelsPerInch);
        if (!made) return nullptr;
        font = made.get();
        m_buckets[HashKey(key)].push_back(Entry{key, std::move(made)});
        ++m_nCount;
    }
    font->AddUse();
    return font;
}

// Erasing the entry destroys the font, so pointers from Acquire end with the last use. A key the
// map does not hold changes nothing.
void CFontMap::Release(const CFontKey& key)
{
    auto& bucket = m_buckets[HashKey(key)];
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if (!(it->key == key)) continue;
        if (it->font->m_nUseCount > 1) {
            --it->font->m_nUseCount;
            return;
        }
        bucket.erase(it);
        --m_nCount;
        return;
    }
}

// Packed key 458756 is 7 * 65536 + 4: format 7, style 4. The key built here names a format in
// every case, so it cannot match one made with a negative format.
void CFontMap::ReleaseCached(unsigned packedKey, int htmlSize, const CString& face)
{
    const int format = static_cast<int>(packedKey / 65536);
    Release(MakeFontKey(face, htmlSize, format, packedKey & 0xFFFFu));
}

// Drops the fonts whatever their use counts; pointers handed out before are dead afterwards.
void CFontMap::RemoveAll()
{
    for (auto& bucket : m_buckets)
        bucket.clear();
    m_nCount = 0;
}

CFontMap& CFontMap::Screen()
{
    static CFontMap map(CCanvas::kPixelsPerInch);
    return map;
}

// Sizes are clamped before they enter the key, so 0 and 1 share a font. The format's own style
// bits are not merged in; a caller who wants them passes them in styleBits.
CFontKey MakeFontKey(const CString& face, int htmlSize, int format, std::uint32_t styleBits,
                     const CTextFormatFaces& faces)
{
    CFontKey key;
    key.m_face = face == "Default" ? CString(faces.Face(format).c_str()) : face;
    key.m_nHtmlSize = static_cast<std::uint16_t>(std::clamp(htmlSize, 1, 7));
    if (format >= 0) key.SetTextFormat(format);
    key.m_nStyle = styleBits & 0xFFFFu;
    return key;
}
