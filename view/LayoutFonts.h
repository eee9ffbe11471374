#pragma once
// Shared fonts of the laid-out page. A page holds thousands of text runs but only a handful of
// distinct looks, so every run names its font by a CFontKey and takes the one CLayoutFont of
// that key from a font map. There are two maps: fonts sized for the screen and fonts sized for
// the printer while a print job runs.
//
// Fonts are measured and drawn through the canvas (cairo and Pango): a CLayoutFont is the
// LOGFONT the canvas selects, with the metrics read once when it is made.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"

class CCanvas;

// The sixteen named text formats and their default font rows.
namespace TextFormat {
constexpr int Count = 16;
constexpr int Normal = 0, Address = 1, BlockQuote = 2, Example = 3, Listing = 4, PreFormatted = 5, List = 6,
              Heading1 = 7, Heading2 = 8, Heading3 = 9, Heading4 = 10, Heading5 = 11, Heading6 = 12, ListBullet = 13,
              Note = 14, Hyperlink = 15;

// The default row of a format: "face,points,style,..." (eight comma-separated fields).
const char* DefaultRow(int format);
// The string-table id of the format's name.
int NameId(int format);

// A font row as the configuration record keeps it.
struct Row
{
    std::string face;
    int points = 0;
    std::uint32_t style = 0;
    int indent = 0; // the fifth field
};
// Splits a default row at its commas; fields that are missing or not numbers read as 0.
Row ParseRow(const char* text);
} // namespace TextFormat

// The face and style bits of each text format, as the application's configuration record names
// them. Made from the record (the faces read through its bounded reader) or from the default rows.
class CTextFormatFaces
{
public:
    CTextFormatFaces(); // the default rows
    explicit CTextFormatFaces(const std::vector<unsigned char>& configRecord);
    // Empty for an index outside 0..15.
    const std::string& Face(int format) const;
    // The format's own style bits (headings are bold); 0 for an index outside 0..15.
    std::uint32_t Style(int format) const;

    // The default rows, shared.
    static const CTextFormatFaces& Defaults();

private:
    std::array<std::string, TextFormat::Count> m_faces;
    std::array<std::uint32_t, TextFormat::Count> m_styles{};
};

class CFontKey
{
public:
    CFontKey() = default;
    CFontKey(const CString& face, unsigned htmlSize, std::uint32_t styleBits)
        : m_face(face), m_nHtmlSize(static_cast<std::uint16_t>(htmlSize)), m_nStyle(styleBits)
    {
    }

    void Clear() { m_face.Empty(); }
    void SetFace(const CString& face) { m_face = face; }
    const CString& GetFace() const { return m_face; }
    void SetTextFormat(int format)
    {
        m_bHasFormat = true;
        m_nFormat = static_cast<std::uint16_t>(format);
    }
    // False when the key names no text format.
    bool GetTextFormat(int& format) const
    {
        if (!m_bHasFormat) return false;
        format = m_nFormat;
        return true;
    }
    // Points of the HTML size (8, 10, 12, 14, 18, 24, 36 for sizes 1..7; sizes outside are
    // brought into that range).
    int GetPointSize() const;
    static int PointSizeOf(int htmlSize);

    bool operator==(const CFontKey& other) const
    {
        return m_face == other.m_face && m_nHtmlSize == other.m_nHtmlSize && m_bHasFormat == other.m_bHasFormat &&
               m_nFormat == other.m_nFormat && m_nStyle == other.m_nStyle;
    }

    CString m_face;
    std::uint16_t m_nHtmlSize = 3;
    bool m_bHasFormat = false;
    std::uint16_t m_nFormat = 0;
    std::uint32_t m_nStyle = 0;
};

constexpr unsigned kFontMapBuckets = 129;
// The bucket of a key in a map of kFontMapBuckets buckets.
unsigned HashKey(const CFontKey& key);

class CLayoutFont
{
public:
    // Fills a cleared LOGFONT for the key at the given pixels per inch.
    static void FillLogFont(const CFontKey& key, LOGFONT& font, int pixelsPerInch);
    // A font for the key, its metrics read on the canvas (a measuring canvas of its own when
    // none is given). The use count starts at 0.
    static std::unique_ptr<CLayoutFont> CreateForKey(const CFontKey& key, CCanvas* canvas, int pixelsPerInch);

    const LOGFONT& GetLogFont() const { return m_logFont; }
    const TEXTMETRIC& GetMetrics() const { return m_metrics; }
    unsigned GetUseCount() const { return m_nUseCount; }
    void AddUse() { ++m_nUseCount; }

private:
    LOGFONT m_logFont;
    TEXTMETRIC m_metrics;
    std::uint16_t m_nUseCount = 0;
    friend class CFontMap;
};

// A map from font keys to fonts, hashed into 129 buckets. It owns its fonts.
class CFontMap
{
public:
    explicit CFontMap(int pixelsPerInch = 96) : m_nPixelsPerInch(pixelsPerInch) {}
    CFontMap(const CFontMap&) = delete;
    CFontMap& operator=(const CFontMap&) = delete;

    // The font of the key, made on the canvas when the map has none; one more use is counted.
    // Null when the font cannot be made.
    CLayoutFont* Acquire(const CFontKey& key, CCanvas* canvas = nullptr);
    CLayoutFont* Lookup(const CFontKey& key) const;
    // Gives one use back; the last use removes the key and deletes the font.
    void Release(const CFontKey& key);
    // Gives back a use under the packed key (format * 65536 + low style bits), the HTML size and
    // the face; "Default" stands for the format's face.
    void ReleaseCached(unsigned packedKey, int htmlSize, const CString& face);
    std::size_t GetCount() const { return m_nCount; }
    void RemoveAll();
    int GetPixelsPerInch() const { return m_nPixelsPerInch; }
    void SetPixelsPerInch(int ppi) { m_nPixelsPerInch = ppi; }

    // The two maps of the application.
    static CFontMap& Screen();

private:
    struct Entry
    {
        CFontKey key;
        std::unique_ptr<CLayoutFont> font;
    };
    std::array<std::vector<Entry>, kFontMapBuckets> m_buckets;
    std::size_t m_nCount = 0;
    int m_nPixelsPerInch;
};

// The key of a format's font: the face (the format's own face among `faces` for "Default"), HTML
// size, style. The editor's own default text (placeholders, controls) uses the default faces.
CFontKey MakeFontKey(const CString& face, int htmlSize, int format, std::uint32_t styleBits,
                     const CTextFormatFaces& faces = CTextFormatFaces::Defaults());
