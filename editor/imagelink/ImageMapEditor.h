#pragma once
// The image map editor without its window: the drawing of hot spots over the picture (the
// picture as object 1, then rectangles, ellipses and polygons, each carrying the text
// "shape|link|alt"), what the dialog shows for the object the user works on, and the turning of a
// client-side map into such a drawing and back.

#include <memory>
#include <vector>

#include "elements/Image.h"
#include "platform/gfx/GdiTypes.h"

// Object types as the drawing reports them, and its drawing modes.
namespace MapObject {
constexpr int Picture = 1, Rectangle = 2, Ellipse = 4, Polygon = 9;
}
namespace MapMode {
constexpr int Select = 11, Rectangle = 2, Ellipse = 4, Polygon = 9;
}

struct CMapShape
{
    int m_nType = MapObject::Rectangle;
    CString m_strText;           // shape name "|" link "|" alt text
    RECT m_rcBox{0, 0, 0, 0};    // left, top, right, bottom
    std::vector<POINT> m_points; // a polygon's vertices
};

// What the drawing surface holds: object 1 is the picture; objects are numbered from 1.
class CMapDrawing
{
public:
    int GetCount() const { return static_cast<int>(m_shapes.size()); }
    CMapShape& GetShape(int index) { return m_shapes.at(static_cast<size_t>(index - 1)); }
    const CMapShape& GetShape(int index) const { return m_shapes.at(static_cast<size_t>(index - 1)); }
    bool IsValid(int index) const { return index >= 1 && index <= GetCount(); }

    // Each answers the new object's number.
    int Add(const CMapShape& shape);
    int AddPicture(int width, int height);
    // Removes an object (never the picture); false when there is none to remove.
    bool Remove(int index);
    // The topmost object within `tolerance` pixels of the point (the picture last), or 0.
    int HitTest(int x, int y, int tolerance) const;
    void Clear() { m_shapes.clear(); }

    int m_nMode = MapMode::Select;
    int m_nCurrent = 0; // the object just drawn or selected, 0 none

private:
    std::vector<CMapShape> m_shapes;
};

// Splits an object's text at its first two "|" into shape name, link and alt text.
void SplitShapeText(const CString& text, CString& shape, CString& link, CString& alt);
// The shape name shown for an object type: "Rectangle", "Ellipse", "Polygon", or "".
CString ShapeNameOfType(int type);
// The name a map edited over a picture gets: the file name without folder, cut before its first
// ".", every character other than letters, digits, "_" and "-" made "_", with "_map" appended
// unless it already holds "_map".
CString MapNameForPicture(const CString& pictureFile);
// The numbers of a coordinate text, read as signed 16-bit values (larger ones are clamped).
// `anySeparator`: every character that is not a digit separates (the sign is then lost).
std::vector<int> ParseMapCoords(const CString& coords, bool anySeparator, size_t maxCount = 20000);

class CImageMapEditor
{
public:
    // The map to show (only read; may be null).
    explicit CImageMapEditor(const CImageMap* map = nullptr);

    // Makes the drawing: the picture of the given size as object 1, then the map's areas.
    void Start(int pictureWidth, int pictureHeight);

    // A left press on the drawing: the fields go back into the object shown, the hit object (the
    // picture included, so that the default link can be given) is shown; nothing hit shows nothing.
    void OnMouseDown(int x, int y);
    // The drawing made a new object (its current object): it is shown with empty link and alt text
    // and the drawing returns to select mode.
    void OnObjectCreated();
    // The drawing's selection was cleared.
    void OnSelectionCleared();
    // Removes the object shown (Remove button, Delete key); the picture stays.
    bool RemoveShown();
    // The status line for the pointer.
    static CString PointerText(int x, int y);
    // OK: the fields go back into the object shown and the map is built (null when nothing is kept).
    std::unique_ptr<CImageMap> BuildMap();
    // Writes the fields into the object shown.
    void StoreFields();

    CString m_strLink, m_strAlt, m_strShape;
    CString m_strPictureFile;
    int m_nShown = -1;
    CMapDrawing m_drawing;
    // The map built on OK, for the caller.
    std::unique_ptr<CImageMap> m_pResult;

private:
    void ShowObject(int index);
    void LoadAreas();
    std::unique_ptr<CImageMap> m_pSource;
};
