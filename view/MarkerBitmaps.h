#pragma once
// The small pictures the page view shows for elements that have no look of their own on a web
// page: the name marker above named elements, the target marker of a named place and the
// comment images. They are drawn by the program itself when an editor session starts
// (LoadMarkerBitmaps); each has a mask, so that the page shows through around the picture.

#include <vector>

#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"

class CCanvas;

class CMarkerBitmap
{
public:
    CMarkerBitmap() = default;
    // A picture from rows of palette letters, all of one length: '.' is transparent, 'k' black,
    // 'w' white, 'g' grey, 'd' dark grey, 'r' red, 'b' blue, 'y' pale yellow, 'o' orange,
    // 't' teal.
    explicit CMarkerBitmap(const std::vector<const char*>& rows);

    SIZE GetSize() const;
    bool IsNull() const { return m_image.IsNull(); }
    const CRasterImage& GetImage() const { return m_image; }
    bool IsOpaqueAt(int x, int y) const;

    // The picture with its top-left corner at (x, y); transparent pixels leave the canvas alone.
    void Draw(CCanvas& canvas, int x, int y) const;

private:
    CRasterImage m_image;
    std::vector<bool> m_mask; // row by row: true where the picture covers the page
};

// The two element markers (the name marker and the target marker) and the three comment images
// (plain comment, generator marker comment and one more kept for the comment's other uses).
// Loading again replaces them.
void LoadMarkerBitmaps();
const CMarkerBitmap& NameMarker();
const CMarkerBitmap& TargetMarker();
const CMarkerBitmap& CommentImage();
const CMarkerBitmap& MarkerCommentImage();

// The name marker at (x, y), the way a named element's box shows it.
void DrawNameMarker(CCanvas& canvas, int x, int y);
