/*
 * Turns an image map into a stack of shapes that can be clicked and edited, and the shapes back
 * into a map. Start puts the picture in as object 1 and LoadAreas lays the parsed areas on top.
 * Each object keeps its name, link and alternative text in one string with bars between them; the
 * mouse and selection handlers move that string into three edit fields and back for the object in
 * m_nShown. StoreFields therefore has to run before m_nShown moves to another object, or typed
 * text is lost. BuildMap stores the fields a last time and writes the areas out.
 */
#include "editor/imagelink/ImageMapEditor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "platform/core/Paths.h"

namespace {

// Shape names written into the objects made from a loaded map, by the area's shape index.
const char* const kLoadedShapeNames[] = {"Rectangle", "Circle", "Polygon", "Default"};

// Keeps coordinates within -32768 to 32767. The wide parameter lets callers pass a value beyond
// that range: 40000 comes back as 32767.
int Clamp16(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, SHRT_MIN, SHRT_MAX));
}

CString Number(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// The square of the distance from the point to the segment a-b.
double SegmentDistance2(double px, double py, const POINT& a, const POINT& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // t is the place of the nearest point along the segment, held to 0..1 so that it never lies
    // beyond an end. Two equal points give length 0 and t = 0, which avoids a division by zero and
    // measures to that point.
    double t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
    return ex * ex + ey * ey;
}

// A point hits when it lies inside by the even-odd rule or within the tolerance of an edge, so
// thin shapes and single points can be hit too.
bool InPolygon(const std::vector<POINT>& points, int x, int y, int tolerance)
{
    if (points.empty()) return false;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const POINT& a = points[i];
        const POINT& b = points[j];
        // Counts the edges crossed to the right of the point. In the square from 0,0 to 10,10 the
        // point 5,5 crosses the edge at x = 10 but not the one at x = 0: one crossing, so it is
        // inside. The first test also rules out level edges, so the division is never by zero.
        if ((a.y > y) != (b.y > y) && x < double(b.x - a.x) * (y - a.y) / double(b.y - a.y) + a.x) inside = !inside;
    }
    if (inside) return true;
    const double tol2 = double(tolerance) * tolerance;
    // The modulo closes the polygon by joining the last point to the first. With tolerance 4, the
    // point 12,5 beside that square has squared distance 4, within 16, and hits.
    for (size_t i = 0; i < points.size(); ++i)
        if (SegmentDistance2(x, y, points[i], points[(i + 1) % points.size()]) <= tol2) return true;
    return false;
}

// Grows both radii by the tolerance and tests against the ellipse equation. An empty box can still
// be hit through the tolerance; without one the radii are 0 and the early return prevents a
// division by zero.
bool InEllipse(const RECT& box, int x, int y, int tolerance)
{
    double rx = (box.right - box.left) / 2.0 + tolerance, ry = (box.bottom - box.top) / 2.0 + tolerance;
    if (rx <= 0 || ry <= 0) return false;
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double nx = (x - cx) / rx, ny = (y - cy) / ry;
    return nx * nx + ny * ny <= 1.0;
}

// Takes the edges in either order, since a rectangle loaded from a map keeps its corners as they
// were written. The borders count as inside.
bool InBox(const RECT& box, int x, int y, int tolerance)
{
    return x >= std::min(box.left, box.right) - tolerance && x <= std::max(box.left, box.right) + tolerance &&
           y >= std::min(box.top, box.bottom) - tolerance && y <= std::max(box.top, box.bottom) + tolerance;
}

} // namespace

// --- The drawing -----------------------------------------------------------------------------------

int CMapDrawing::Add(const CMapShape& shape)
{
    // Object numbers start at 1, so the new count is also the number of the object just added.
    m_shapes.push_back(shape);
    return GetCount();
}

int CMapDrawing::AddPicture(int width, int height)
{
    CMapShape picture;
    picture.m_nType = MapObject::Picture;
    picture.m_strText = "Picture|";
    picture.m_rcBox = {0, 0, width, height};
    return Add(picture);
}

// The picture cannot be removed. Later objects move down by one, and the current number follows:
// with object 4 current, removing 2 makes it 3, and removing 4 itself makes it 0, for none.
bool CMapDrawing::Remove(int index)
{
    if (!IsValid(index) || GetShape(index).m_nType == MapObject::Picture) return false;
    m_shapes.erase(m_shapes.begin() + (index - 1));
    if (m_nCurrent == index)
        m_nCurrent = 0;
    else if (m_nCurrent > index)
        --m_nCurrent;
    return true;
}

// Goes from the last object added to the first, so the shape on top wins. The picture is
// remembered and returned only when no other shape is hit; 0 means that nothing was.
int CMapDrawing::HitTest(int x, int y, int tolerance) const
{
    int picture = 0;
    for (int i = GetCount(); i >= 1; --i) {
        const CMapShape& shape = GetShape(i);
        switch (shape.m_nType) {
        case MapObject::Picture:
            if (!picture && InBox(shape.m_rcBox, x, y, 0)) picture = i;
            break;
        case MapObject::Rectangle:
            if (InBox(shape.m_rcBox, x, y, tolerance)) return i;
            break;
        case MapObject::Ellipse:
            if (InEllipse(shape.m_rcBox, x, y, tolerance)) return i;
            break;
        case MapObject::Polygon:
            if (InPolygon(shape.m_points, x, y, tolerance)) return i;
            break;
        default: break;
        }
    }
    return picture;
}

// --- Helpers -----------------------------------------------------------------------------------------

void SplitShapeText(const CString& text, CString& shape, CString& link, CString& alt)
{
    // Only the first two bars separate: "Circle|a.htm|one|two" gives Circle, a.htm and "one|two".
    // The text must not be one of the output strings, because shape is written before the text is
    // read again.
    int first = text.Find('|');
    if (first < 0) {
        shape = text;
        link.Empty();
        alt.Empty();
        return;
    }
    shape = text.Left(first);
    int second = text.Find('|', first + 1);
    if (second < 0) {
        link = text.Mid(first + 1);
        alt.Empty();
    } else {
        link = text.Mid(first + 1, second - first - 1);
        alt = text.Mid(second + 1);
    }
}

// Gives the name for a newly drawn object. An ellipse is called Ellipse here but Circle when
// loaded; BuildMap goes by the type, so both are written alike.
CString ShapeNameOfType(int type)
{
    switch (type) {
    case MapObject::Rectangle: return "Rectangle";
    case MapObject::Ellipse: return "Ellipse";
    case MapObject::Polygon: return "Polygon";
    default: return CString();
    }
}

// Cuts at the first dot, not the last: "my photo.v2.gif" becomes "my photo", then "my_photo" and
// at last "my_photo_map". A name that already contains "_map" gets no second one.
CString MapNameForPicture(const CString& pictureFile)
{
    CString name = FileNameOf(pictureFile);
    int dot = name.Find('.');
    if (dot >= 0) name = name.Left(dot);
    // The name is written unquoted after "usemap=#": a blank or a quote mark in it would cut the
    // reference short and the picture would lose its map in the browser.
    for (int i = 0; i < name.GetLength(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '_' && name[i] != '-') name.SetAt(i, '_');
    if (name.Find("_map") < 0) name += "_map";
    return name;
}

// Collects the runs of digits and skips everything between them. With anySeparator a sign is a
// separator too: "10,-5" gives 10 and 5, otherwise 10 and -5. Reading stops at maxCount numbers.
std::vector<int> ParseMapCoords(const CString& coords, bool anySeparator, size_t maxCount)
{
    std::vector<int> numbers;
    const std::string_view s = coords.view();
    size_t i = 0;
    while (i < s.size() && numbers.size() < maxCount) {
        bool negative = false;
        if (!anySeparator && (s[i] == '-' || s[i] == '+') && i + 1 < s.size() &&
            std::isdigit((unsigned char)s[i + 1])) {
            negative = s[i] == '-';
            ++i;
        }
        if (!std::isdigit((unsigned char)s[i])) {
            ++i;
            continue;
        }
        long long value = 0;
        while (i < s.size() && std::isdigit((unsigned char)s[i])) {
            // The value stops growing once it reaches a million, but the remaining digits are
            // still consumed. An endless number therefore cannot overflow, and yields a single
            // value that Clamp16 cuts to the limit.
            if (value < 1000000) value = value * 10 + (s[i] - '0');
            ++i;
        }
        numbers.push_back(Clamp16(negative ? -value : value));
    }
    return numbers;
}

// --- The editor --------------------------------------------------------------------------------------

CImageMapEditor::CImageMapEditor(const CImageMap* map)
{
    // The editor works from its own copy of the map; with null it starts with the picture alone.
    if (map) m_pSource = std::make_unique<CImageMap>(*map);
}

void CImageMapEditor::Start(int pictureWidth, int pictureHeight)
{
    m_drawing.Clear();
    m_drawing.m_nMode = MapMode::Select;
    m_drawing.m_nCurrent = 0;
    m_nShown = -1;
    m_strLink.Empty();
    m_strAlt.Empty();
    m_strShape.Empty();
    // The picture has to go in before the areas: LoadAreas writes a default area's text into
    // object 1.
    m_drawing.AddPicture(pictureWidth, pictureHeight);
    LoadAreas();
}

void CImageMapEditor::LoadAreas()
{
    if (!m_pSource) return;
    for (const CImageArea& area : m_pSource->m_areas) {
        // The shape number indexes kLoadedShapeNames, so an area outside 0 to 3 is left out.
        if (area.m_nShape < 0 || area.m_nShape > 3) continue;
        CString text = CString(kLoadedShapeNames[area.m_nShape]) + "|" + area.m_strHref + "|" + area.m_strAlt;
        CMapShape shape;
        shape.m_strText = text;
        if (area.m_nShape == 0) {
            std::vector<int> n = ParseMapCoords(area.m_strCoords, false, 4);
            // Missing numbers count as 0, so a short list still fills the box.
            n.resize(4, 0);
            shape.m_nType = MapObject::Rectangle;
            shape.m_rcBox = {n[0], n[1], n[2], n[3]};
        } else if (area.m_nShape == 1) {
            std::vector<int> n = ParseMapCoords(area.m_strCoords, false, 3);
            n.resize(3, 0);
            shape.m_nType = MapObject::Ellipse;
            // A circle is kept as its surrounding box: centre 50,40 with radius 10 becomes
            // 40,30,60,50.
            shape.m_rcBox = {Clamp16(n[0] - n[2]), Clamp16(n[1] - n[2]), Clamp16(n[0] + n[2]), Clamp16(n[1] + n[2])};
        } else if (area.m_nShape == 2) {
            std::vector<int> n = ParseMapCoords(area.m_strCoords, true);
            shape.m_nType = MapObject::Polygon;
            // Takes the numbers in pairs; an odd one at the end is dropped, and an area without a
            // full pair is skipped.
            for (size_t i = 0; i + 1 < n.size(); i += 2)
                shape.m_points.push_back({n[i], n[i + 1]});
            if (shape.m_points.empty()) continue;
            // Starts inside out, so that the first point sets all four sides.
            RECT box{SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN};
            for (const POINT& p : shape.m_points) {
                box.left = std::min(box.left, p.x);
                box.top = std::min(box.top, p.y);
                box.right = std::max(box.right, p.x);
                box.bottom = std::max(box.bottom, p.y);
            }
            shape.m_rcBox = box;
        } else {
            // The default area is the picture itself.
            m_drawing.GetShape(1).m_strText = text;
            continue;
        }
        m_drawing.Add(shape);
    }
}

void CImageMapEditor::StoreFields()
{
    if (m_drawing.IsValid(m_nShown))
        m_drawing.GetShape(m_nShown).m_strText = m_strShape + "|" + m_strLink + "|" + m_strAlt;
}

// Loads the fields without saving the old ones; callers run StoreFields first. For no object
// m_nShown is -1, while m_nCurrent is 0.
void CImageMapEditor::ShowObject(int index)
{
    m_nShown = m_drawing.IsValid(index) ? index : -1;
    m_drawing.m_nCurrent = m_nShown > 0 ? m_nShown : 0;
    if (m_nShown < 0) {
        m_strShape.Empty();
        m_strLink.Empty();
        m_strAlt.Empty();
        return;
    }
    SplitShapeText(m_drawing.GetShape(m_nShown).m_strText, m_strShape, m_strLink, m_strAlt);
}

void CImageMapEditor::OnMouseDown(int x, int y)
{
    int hit = m_drawing.HitTest(x, y, 4);
    StoreFields();
    ShowObject(hit);
}

// Expects the new object to be in the drawing already and to be its current one. The first
// StoreFields still writes to the object shown before.
void CImageMapEditor::OnObjectCreated()
{
    StoreFields();
    m_nShown = m_drawing.IsValid(m_drawing.m_nCurrent) ? m_drawing.m_nCurrent : -1;
    m_strShape = m_nShown > 0 ? ShapeNameOfType(m_drawing.GetShape(m_nShown).m_nType) : CString();
    m_strLink.Empty();
    m_strAlt.Empty();
    // The new object carries its shape from the start, so that selecting it again shows it.
    StoreFields();
    m_drawing.m_nMode = MapMode::Select;
}

void CImageMapEditor::OnSelectionCleared()
{
    m_strShape.Empty();
    m_strLink.Empty();
    m_strAlt.Empty();
    m_drawing.m_nMode = MapMode::Select;
    // With no object shown, a later StoreFields writes nothing, so the emptied fields cannot
    // overwrite an object's text.
    m_nShown = -1;
}

bool CImageMapEditor::RemoveShown()
{
    if (!m_drawing.Remove(m_nShown)) return false;
    // The number now belongs to the next object or to none, so it must not be kept.
    m_nShown = -1;
    m_strShape.Empty();
    m_strLink.Empty();
    m_strAlt.Empty();
    return true;
}

CString CImageMapEditor::PointerText(int x, int y)
{
    CString text;
    text.Format("X = %d, Y = %d", x, y);
    return text;
}

// Gives null when there are no objects, or when the picture stands alone without a link or
// alternative text.
std::unique_ptr<CImageMap> CImageMapEditor::BuildMap()
{
    StoreFields();
    if (m_drawing.GetCount() == 0) return nullptr;
    auto map = std::make_unique<CImageMap>("map");
    for (int i = 1; i <= m_drawing.GetCount(); ++i) {
        const CMapShape& shape = m_drawing.GetShape(i);
        CImageArea area;
        CString name;
        SplitShapeText(shape.m_strText, name, area.m_strHref, area.m_strAlt);
        const RECT& b = shape.m_rcBox;
        switch (shape.m_nType) {
        case MapObject::Rectangle:
            area.m_nShape = 0;
            area.m_strCoords.Format("%d,%d,%d,%d", b.left, b.top, b.right, b.bottom);
            break;
        case MapObject::Ellipse: {
            area.m_nShape = 1;
            // The radius comes from the width alone; the height only places the centre. The box
            // 40,30,60,50 gives back "50,40,10", the circle it was loaded from.
            int r = (b.right - b.left) / 2;
            area.m_strCoords.Format("%d,%d,%d", b.left + r, b.top + (b.bottom - b.top) / 2, r);
            break;
        }
        case MapObject::Polygon:
            area.m_nShape = 2;
            for (const POINT& p : shape.m_points) {
                if (!area.m_strCoords.IsEmpty()) area.m_strCoords += ",";
                area.m_strCoords += Number(p.x) + "," + Number(p.y);
            }
            break;
        default:
            // The picture becomes the default area and needs no coordinates.
            area.m_nShape = 3;
            if (m_drawing.GetCount() == 1 && area.m_strHref.IsEmpty() && area.m_strAlt.IsEmpty()) return nullptr;
            break;
        }
        map->AddArea(area);
    }
    return map;
}
