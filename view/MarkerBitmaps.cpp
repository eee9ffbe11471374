/*
 * Turns tables of palette letters into small masked pictures and paints them onto a canvas. The
 * constructor decodes a table into an image and a mask of the same size, and drawing consults the
 * mask before it takes a colour from the image. One shared set holds the pictures; it is filled by
 * an explicit load, or by the first accessor that finds its picture null. Accessors hand out
 * references into that set, so a reference already held shows the new picture after another load.
 */
#include "view/MarkerBitmaps.h"

#include <cstring>

#include "platform/gfx/Canvas.h"

namespace {

// A letter outside the table comes out magenta, not transparent. The constructor skips '.' before
// calling this, so '.' needs no case here.
COLORREF PaletteColour(char c)
{
    switch (c) {
    case 'k': return RGB(0, 0, 0);
    case 'w': return RGB(255, 255, 255);
    case 'g': return RGB(192, 192, 192);
    case 'd': return RGB(128, 128, 128);
    case 'r': return RGB(200, 0, 0);
    case 'b': return RGB(0, 64, 192);
    case 'y': return RGB(255, 255, 192);
    case 'o': return RGB(255, 160, 0);
    case 't': return RGB(0, 128, 128);
    default: return RGB(255, 0, 255);
    }
}

// A pennant on a staff: the mark of a name given to an element.
const std::vector<const char*> kNameMarkerRows = {
    "k.........", //
    "krr.......", //
    "krrrr.....", //
    "krrrrrr...", //
    "krrrrrrrr.", //
    "krrrrrr...", //
    "krrrr.....", //
    "krr.......", //
    "k.........", //
    "k.........", //
    "k.........", //
    "kk........", //
};

// A flag on a pole with a foot: a named place in the page that links can jump to.
const std::vector<const char*> kTargetMarkerRows = {
    ".kk.............", //
    ".kkbbbbbbbbbbb..", //
    ".kkbbbbbbbbbbbb.", //
    ".kkbbwwbbbwwbbb.", //
    ".kkbbwwbbbwwbbb.", //
    ".kkbbbbbbbbbbbb.", //
    ".kkbbwwbbbwwbbb.", //
    ".kkbbwwbbbwwbbb.", //
    ".kkbbbbbbbbbbb..", //
    ".kk.............", //
    ".kk.............", //
    ".kk.............", //
    ".kk.............", //
    ".kk.............", //
    "kkkkk...........", //
    "kkkkk...........", //
};

// A note with a folded corner and lines of writing: a comment kept in the page.
const std::vector<const char*> kCommentRows = {
    "kkkkkkkkkkk.....", //
    "kyyyyyyyyyky....", //
    "kyyyyyyyyykyk...", //
    "kykkkkkkyykkkk..", //
    "kyyyyyyyyyyyyk..", //
    "kykkkkkkkkkkyk..", //
    "kyyyyyyyyyyyyk..", //
    "kykkkkkkkkkkyk..", //
    "kyyyyyyyyyyyyk..", //
    "kykkkkkkkkyyyk..", //
    "kyyyyyyyyyyyyk..", //
    "kykkkkkkyyyyyk..", //
    "kyyyyyyyyyyyyk..", //
    "kkkkkkkkkkkkkk..", //
    "................", //
    "................", //
};

// A teal tag with angle brackets: a comment the site generator writes around its blocks.
const std::vector<const char*> kMarkerCommentRows = {
    "kkkkkkkkkkkkkk..", //
    "kttttttttttttk..", //
    "kttttttttttttk..", //
    "ktttwtttttwttk..", //
    "kttwwtttttwwtk..", //
    "ktwwttttttwwtk..", //
    "kwwtttwwtttwwk..", //
    "ktwwttwwttwwtk..", //
    "kttwwtwwtwwttk..", //
    "ktttwtttttwttk..", //
    "kttttttttttttk..", //
    "kttttttttttttk..", //
    "kttttttttttttk..", //
    "kkkkkkkkkkkkkk..", //
    "................", //
    "................", //
};

// The note's outline alone.
const std::vector<const char*> kCommentOutlineRows = {
    "kkkkkkkkkkk.....", //
    "k.........kk....", //
    "k.........k.k...", //
    "k.........kkkk..", //
    "k............k..", //
    "k............k..", //
    "k............k..", //
    "k............k..", //
    "k............k..", //
    "k............k..", //
    "k............k..", //
    "k............k..", //
    "k............k..", //
    "kkkkkkkkkkkkkk..", //
    "................", //
    "................", //
};

struct CMarkers
{
    CMarkerBitmap name, target, comment, markerComment, outline;
};

CMarkers& Markers()
{
    static CMarkers markers;
    return markers;
}

// The argument must be a member of the shared set: loading assigns to that set in place, which is
// why the same reference is filled when it is returned.
const CMarkerBitmap& Loaded(const CMarkerBitmap& bitmap)
{
    // Pages may be laid out before an editor session loads the pictures (tools, tests).
    if (bitmap.IsNull()) LoadMarkerBitmaps();
    return bitmap;
}

} // namespace

// The first row sets the width for the whole picture: a longer row is cut off there, and a shorter
// one leaves its remaining pixels transparent. An empty table leaves the picture null.
CMarkerBitmap::CMarkerBitmap(const std::vector<const char*>& rows)
{
    if (rows.empty()) return;
    const int width = static_cast<int>(std::strlen(rows.front()));
    const int height = static_cast<int>(rows.size());
    // Uncovered pixels stay white in the image, so only the mask tells them from a 'w' pixel.
    m_image = CRasterImage(width, height, RGB(255, 255, 255));
    m_mask.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && rows[static_cast<std::size_t>(y)][x]; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][x];
            if (c == '.') continue;
            m_image.SetPixel(x, y, PaletteColour(c));
            // Same row-by-row index as IsOpaqueAt uses: in a picture 10 wide, the pixel (1, 2) is
            // entry 21.
            m_mask[static_cast<std::size_t>(y * width + x)] = true;
        }
}

SIZE CMarkerBitmap::GetSize() const
{
    if (m_image.IsNull()) return SIZE{0, 0};
    return SIZE{m_image.Width(), m_image.Height()};
}

bool CMarkerBitmap::IsOpaqueAt(int x, int y) const
{
    const SIZE size = GetSize();
    // Points outside count as transparent. A null picture has size 0 by 0, so every point returns
    // here and the empty mask is never indexed.
    if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) return false;
    return m_mask[static_cast<std::size_t>(y * size.cx + x)];
}

// Row 1 of the name marker, "krr.......", drawn at (100, 50) gives two fills: black from x 100 to
// 101 and red from 101 to 103, both from y 51 to 52, with right and bottom exclusive.
void CMarkerBitmap::Draw(CCanvas& canvas, int x, int y) const
{
    const SIZE size = GetSize();
    // Runs of covered pixels of one colour go out as one fill: the pictures are small and flat.
    for (int row = 0; row < size.cy; ++row) {
        int col = 0;
        while (col < size.cx) {
            if (!IsOpaqueAt(col, row)) {
                ++col;
                continue;
            }
            const COLORREF colour = m_image.GetPixel(col, row);
            int end = col + 1;
            // The mask test matters beside the colour test: without it a white run would continue
            // into transparent pixels, which are stored as white.
            while (end < size.cx && IsOpaqueAt(end, row) && m_image.GetPixel(end, row) == colour)
                ++end;
            canvas.FillRect(RECT{x + col, y + row, x + end, y + row + 1}, colour);
            col = end;
        }
    }
}

// Reads tables that are built during static initialization, so it must not run before they are
// constructed. Each call decodes all the pictures again.
void LoadMarkerBitmaps()
{
    CMarkers& m = Markers();
    m.name = CMarkerBitmap(kNameMarkerRows);
    m.target = CMarkerBitmap(kTargetMarkerRows);
    m.comment = CMarkerBitmap(kCommentRows);
    m.markerComment = CMarkerBitmap(kMarkerCommentRows);
    m.outline = CMarkerBitmap(kCommentOutlineRows);
}

const CMarkerBitmap& NameMarker()
{
    return Loaded(Markers().name);
}

const CMarkerBitmap& TargetMarker()
{
    return Loaded(Markers().target);
}

const CMarkerBitmap& CommentImage()
{
    return Loaded(Markers().comment);
}

const CMarkerBitmap& MarkerCommentImage()
{
    return Loaded(Markers().markerComment);
}

// Going through NameMarker() means that a first draw without an earlier load still finds the
// picture.
void DrawNameMarker(CCanvas& canvas, int x, int y)
{
    NameMarker().Draw(canvas, x, y);
}
