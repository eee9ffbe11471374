#include <gtest/gtest.h>

#include <cstring>

#include "view/ConfigRecord.h"
#include "view/LayoutFonts.h"
#include "view/ScrollIntoView.h"

namespace {

TEST(LayoutLimits, CaretScrollsIntoViewOnPagesOfAnyHeight)
{
    const SIZE client{400, 300};
    struct Case
    {
        int x, y, lineTop, lineHeight, hScroll, vScroll, topInset;
        bool horizontal, vertical;
        int wantX, wantY;
    } cases[] = {
        {10, 20, 20, 16, 0, 0, 0, false, false, 0, 0},             // in sight
        {10, 290, 290, 16, 0, 0, 0, false, true, 0, 290},          // the line's bottom below the client
        {10, 280, 280, 16, 0, 0, 4, false, false, 0, 0},           // the inset counts: 280 + 16 + 4 = 300 fits
        {10, 281, 281, 16, 0, 0, 4, false, true, 0, 281},          //
        {10, 100, 100, 16, 0, 200, 0, false, true, 0, 100},        // above the view
        {5, 300, 300, 16, 10, 200, 0, true, false, 5, 0},          // left of the view
        {500, 300, 300, 16, 50, 200, 0, true, false, 500, 0},      // beyond the client width
        {10, 70000, 70000, 16, 0, 0, 0, false, true, 0, 70000},    // far beyond 65535
        {10, 70000, 70000, 16, 0, 69800, 0, false, false, 0, 0},   // already in sight down there
        {10, 131072, 131072, 16, 0, 0, 0, false, true, 0, 131072}, // a multiple of 65536 is not 0
        {70000, 10, 10, 16, 0, 0, 0, true, false, 70000, 0},
    };
    for (const Case& c : cases) {
        const CScrollRequest r =
            ScrollToShowCaret(c.x, c.y, c.lineTop, c.lineHeight, c.hScroll, c.vScroll, c.topInset, client);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " from " << c.hScroll << "," << c.vScroll);
        EXPECT_EQ(r.m_bHorizontal, c.horizontal);
        EXPECT_EQ(r.m_bVertical, c.vertical);
        if (c.horizontal) {
            EXPECT_EQ(r.m_x, c.wantX);
        }
        if (c.vertical) {
            EXPECT_EQ(r.m_y, c.wantY);
        }
    }
}

TEST(LayoutLimits, FaceNamesStayWithinTheirFields)
{
    // A face longer than the font description's field is cut and terminated, whatever was there.
    const std::string longFace(40, 'F');
    LOGFONT font;
    std::memset(font.lfFaceName, 'x', sizeof font.lfFaceName);
    CLayoutFont::FillLogFont(MakeFontKey(longFace.c_str(), 3, TextFormat::Normal, 0), font, 96);
    EXPECT_EQ(std::string(font.lfFaceName), longFace.substr(0, LF_FACESIZE - 1));

    // A configuration record whose face fills its whole field without an end is refused, and
    // its face is never read beyond the field.
    std::vector<unsigned char> record = BuildDefaultConfigRecord(1024, 270);
    ASSERT_TRUE(IsConfigRecord(record.data(), record.size()));
    std::memset(&record[kConfigFontRowsOffset], 'G', kConfigFaceNameSize);
    EXPECT_FALSE(IsConfigRecord(record.data(), record.size()));
    const CTextFormatFaces faces(record);
    EXPECT_LE(faces.Face(TextFormat::Normal).size(), kConfigFaceNameSize);
    EXPECT_EQ(faces.Face(TextFormat::Normal).find_first_not_of('G'), std::string::npos);
    LOGFONT fromRecord;
    CLayoutFont::FillLogFont(MakeFontKey("Default", 3, TextFormat::Normal, 0, faces), fromRecord, 96);
    EXPECT_EQ(std::strlen(fromRecord.lfFaceName), static_cast<std::size_t>(LF_FACESIZE - 1));
}

} // namespace
