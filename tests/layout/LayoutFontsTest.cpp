/*
 * Checks how a piece of text comes by its font. MakeFontKey turns a face, size, text format and
 * style into a CFontKey, replacing the face "Default" by the one its format has. From such a key
 * FillLogFont makes a LOGFONT, and CFontMap hands out one shared, use-counted font per key. The
 * faces of the formats come from built-in rows or from a configuration record, and LeafFontKey
 * takes them from the page's host when there is one.
 */
#include <gtest/gtest.h>

#include "view/ConfigRecord.h"
#include "platform/gfx/Canvas.h"
#include "elements/HTMLDoc.h"
#include "view/ElementLayout.h"
#include "view/LayoutFonts.h"
#include "view/LayoutHost.h"

namespace {

// Buckets are written out as numbers, so a change to the hash fails here even if it stays
// consistent with itself. With an empty face and size 3, style 4 moves the bucket by exactly 4,
// from 51 to 55.
TEST(LayoutFonts, HashFollowsFaceSizeAndStyle)
{
    struct Case
    {
        const char* face;
        unsigned size;
        std::uint32_t style;
        unsigned bucket;
    } cases[] = {
        {"", 3, 0, 51},           {"", 3, 4, 55}, // bold lands elsewhere
        {"\xE9", 3, 0, 107},                      // bytes above 127 count as negative, summed in 16 bits
        {"Arial", 2, 0x100, 98},                  // style bits go in unchanged below 0x10000
        {"", 3, 0x10000 | 4, 55},                 // bits above the low 16 do not count
    };
    for (const Case& c : cases) {
        CFontKey key(c.face, c.size, c.style);
        EXPECT_EQ(HashKey(key), c.bucket) << "face '" << c.face << "' size " << c.size << " style " << c.style;
    }
}

TEST(LayoutFonts, KeysCompareEveryField)
{
    const CFontKey base("Arial", 3, 0);
    CFontKey bold = base;
    bold.m_nStyle = 4;
    CFontKey formatted = base;
    formatted.SetTextFormat(0);
    CFontKey otherCase("arial", 3, 0);
    CFontKey bigger("Arial", 4, 0);
    EXPECT_TRUE(base == CFontKey("Arial", 3, 0));
    EXPECT_FALSE(base == bold);
    EXPECT_FALSE(base == formatted); // a format index of 0 still differs from no format
    EXPECT_FALSE(base == otherCase);
    EXPECT_FALSE(base == bigger);
    // Starts at -1 so that the 0 read back below must have come from the key.
    int format = -1;
    EXPECT_FALSE(base.GetTextFormat(format));
    EXPECT_TRUE(formatted.GetTextFormat(format));
    EXPECT_EQ(format, 0);
}

// A negative lfHeight asks for a character height in pixels, so -16 means 16 pixels without
// internal leading. The row with style 0x80 | 8 asks for Arial but gets Courier New, and Symbol
// needs charset 2, SYMBOL_CHARSET.
TEST(LayoutFonts, LogFontFromKey)
{
    struct Case
    {
        const char* face;
        int size, format;
        std::uint32_t style;
        const char* wantFace;
        int weight, height, italic, underline, strike, charset;
    } cases[] = {
        {"Times New Roman", 3, TextFormat::Normal, 0, "Times New Roman", 400, -16, 0, 0, 0, 0},
        {"Times New Roman", 6, TextFormat::Heading1, 4, "Times New Roman", 800, -32, 0, 0, 0, 0},
        {"Times New Roman", 6, TextFormat::Heading2, 0x100, "Times New Roman", 700, -32, 0, 0, 0, 0},
        {"Arial", 1, TextFormat::Normal, 0x200 | 2 | 1, "Arial", 400, -11, 1, 1, 1, 0},
        {"Arial", 7, TextFormat::Normal, 0x80 | 8, "Courier New", 400, -48, 1, 0, 0, 0},
        {"Symbol", 4, TextFormat::ListBullet, 0, "Symbol", 400, -19, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        LOGFONT font;
        CLayoutFont::FillLogFont(MakeFontKey(c.face, c.size, c.format, c.style), font, 96);
        SCOPED_TRACE(c.face);
        EXPECT_STREQ(font.lfFaceName, c.wantFace);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfItalic, c.italic);
        EXPECT_EQ(font.lfUnderline, c.underline);
        EXPECT_EQ(font.lfStrikeOut, c.strike);
        EXPECT_EQ(font.lfCharSet, c.charset);
        EXPECT_EQ(font.lfQuality, 2);
    }
}

TEST(LayoutFonts, DefaultFaceIsTheTextFormats)
{
    EXPECT_EQ(MakeFontKey("Default", 3, TextFormat::Example, 0).GetFace(), "Courier New");
    EXPECT_EQ(MakeFontKey("Default", 3, TextFormat::Note, 0).GetFace(), "Arial");
    EXPECT_EQ(MakeFontKey("Verdana", 3, TextFormat::Note, 0).GetFace(), "Verdana");
    // Sizes past the largest HTML size are held at it: 9 becomes 7.
    EXPECT_EQ(MakeFontKey("Default", 9, TextFormat::Normal, 0).m_nHtmlSize, 7);
}

TEST(LayoutFonts, MapSharesFontsAndFreesThemAtTheLastUse)
{
    CFontMap map;
    CCanvas canvas;
    const CFontKey key = MakeFontKey("Default", 3, TextFormat::Normal, 0);
    CFontKey bold = key;
    bold.m_nStyle = 4;
    CLayoutFont* first = map.Acquire(key, &canvas);
    // Stops the test here on null, because the font is dereferenced below.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(map.Acquire(key, &canvas), first);
    EXPECT_EQ(first->GetUseCount(), 2u);
    CLayoutFont* boldFont = map.Acquire(bold, &canvas);
    EXPECT_NE(boldFont, first);
    EXPECT_EQ(map.GetCount(), 2u);
    // Real metrics from the pinned serif face at 16 pixels.
    EXPECT_GT(first->GetMetrics().tmHeight, 16);
    // Together the two strict bounds admit 17 to 21: tmHeight is ascent plus descent, which
    // includes the leading that the 16 pixels leave out.
    EXPECT_LT(first->GetMetrics().tmHeight, 22);

    map.Release(key);
    // Lookup takes no use of its own: two acquires less one release still leave a count of 1 after
    // it.
    EXPECT_EQ(map.Lookup(key), first);
    EXPECT_EQ(first->GetUseCount(), 1u);
    // Handed back under the packed key with the "Default" face of the format.
    map.ReleaseCached(TextFormat::Normal * 65536u, 3, "Default");
    // That was the last use, so the entry is gone and first must not be dereferenced from here on.
    EXPECT_EQ(map.Lookup(key), nullptr);
    EXPECT_EQ(map.Lookup(bold), boldFont);
    EXPECT_EQ(map.GetCount(), 1u);
    // The bold font was acquired and not released; RemoveAll drops its entry all the same.
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0u);
}

TEST(LayoutFonts, TextFormatRowsAndConfigRecord)
{
    const TextFormat::Row note = TextFormat::ParseRow(TextFormat::DefaultRow(TextFormat::Note));
    EXPECT_EQ(note.face, "Arial");
    EXPECT_EQ(note.points, 14);
    EXPECT_EQ(note.style, 0u);
    EXPECT_EQ(note.indent, 32);
    // A row cut short after its points is accepted, and its absent indent reads as 0.
    const TextFormat::Row shortRow = TextFormat::ParseRow("Courier New,10");
    EXPECT_EQ(shortRow.points, 10);
    EXPECT_EQ(shortRow.indent, 0);
    EXPECT_EQ(TextFormat::NameId(TextFormat::Hyperlink), 61235);

    std::vector<unsigned char> record = BuildDefaultConfigRecord(1024, 270);
    const CTextFormatFaces faces(record);
    EXPECT_EQ(faces.Face(TextFormat::ListBullet), "Symbol");
    EXPECT_EQ(faces.Style(TextFormat::Heading1), 4u);
    EXPECT_EQ(faces.Style(TextFormat::Normal), 0u);
    // Count is one past the last format; such an index yields an empty face.
    EXPECT_EQ(faces.Face(TextFormat::Count), "");
    const CTextFormatFaces defaults;
    for (int i = 0; i < TextFormat::Count; ++i) {
        EXPECT_EQ(faces.Face(i), defaults.Face(i)) << i;
        EXPECT_EQ(faces.Style(i), defaults.Style(i)) << i;
    }
    // A face set in the record reaches the fonts of "Default" text.
    std::memcpy(&record[kConfigFontRowsOffset], "Arial", 6);
    // The six bytes copied are the five letters and the closing zero, which ends the face whatever
    // the longer old name left behind it.
    const CTextFormatFaces arial(record);
    EXPECT_EQ(MakeFontKey("Default", 3, TextFormat::Normal, 0, arial).GetFace(), "Arial");
    EXPECT_EQ(MakeFontKey("Default", 3, TextFormat::Normal, 0).GetFace(), defaults.Face(TextFormat::Normal).c_str());

    // The text of a page takes the faces of the page's host; a page nobody hosts, the defaults.
    CLayoutHost host;
    host.m_faces = arial;
    for (const bool hosted : {true, false}) {
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadBuffer("<p>plain</p>"));
        // The host is attached after loading and still decides the face, so the face is looked up
        // when the key is made, not when the page is read.
        page.SetLayoutHost(hosted ? &host : nullptr);
        const CElement* run = page.FindFirstLeaf(&page);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(LeafFontKey(*run).GetFace(),
                  hosted ? CString("Arial") : CString(defaults.Face(TextFormat::Normal).c_str()))
            << hosted;
    }
}

} // namespace
