// The image map editor's drawing: maps loaded as objects and built back, the fields of the object
// the user works on, hit-testing, and a map edited over a page's picture that survives saving and
// reading back through the page-roundtrip tool as standard <map>/<area> HTML.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/imagelink/ImageMapEditor.h"
#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "platform/core/File.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Shape numbers in the records: 0 is a rectangle, 1 a circle, 2 a polygon and 3 the default area.
// These are not the MapObject types that the drawing uses; BuildMap translates between the two.
CImageArea Area(int shape, const char* coords, const char* href = "", const char* alt = "")
{
    CImageArea area;
    area.m_nShape = shape;
    area.m_strCoords = coords;
    area.m_strHref = href;
    area.m_strAlt = alt;
    return area;
}

// The areas of a map in one text: shape:coords:href:alt per area.
std::string Describe(const CImageMap* map)
{
    // A missing map gets a text of its own, so it cannot be mistaken for a map without areas,
    // which gives the name and "=".
    if (!map) return "(no map)";
    std::string text = map->m_strName.str() + "=";
    for (const CImageArea& a : map->m_areas)
        text += std::to_string(a.m_nShape) + ":" + a.m_strCoords.str() + ":" + a.m_strHref.str() + ":" +
                a.m_strAlt.str() + ";";
    return text;
}

// Rectangles and ellipses are given by their box alone. Polygons pass an empty box and their
// corner points.
CMapShape Shape(int type, RECT box, std::vector<POINT> points = {})
{
    CMapShape shape;
    shape.m_nType = type;
    shape.m_rcBox = box;
    shape.m_points = std::move(points);
    return shape;
}

// Draws an object the way the drawing window reports it.
void Draw(CImageMapEditor& editor, const CMapShape& shape, const char* link = "", const char* alt = "")
{
    // The order counts: the shape is added and made current, OnObjectCreated then shows it, and
    // only then are link and text typed. Set before that call, they would go to the object shown
    // until then.
    editor.m_drawing.m_nCurrent = editor.m_drawing.Add(shape);
    editor.OnObjectCreated();
    editor.m_strLink = link;
    editor.m_strAlt = alt;
}

// Each result starts with a default area, "3:::;" when it has no link, because the picture itself
// is an object of the drawing. The map is called "old" but comes back as "map": the editor does
// not carry the name over, so the caller has to set it.
TEST(ImageLinkMapEditor, LoadedAreasComeBackWithTheirShapesAndLinks)
{
    struct Case
    {
        std::vector<CImageArea> areas;
        std::string expected;
    } cases[] = {
        {{Area(0, "10,10,50,40", "a.htm", "A")}, "map=3:::;0:10,10,50,40:a.htm:A;"},
        {{Area(1, "70,40,9", "b.htm")}, "map=3:::;1:70,40,9:b.htm:;"},
        {{Area(2, "1,2,30,2,15,20")}, "map=3:::;2:1,2,30,2,15,20::;"},
        // Polygon numbers are read across any separator; an odd last number is dropped.
        {{Area(2, "1 2;30, 2 ,15 20,99")}, "map=3:::;2:1,2,30,2,15,20::;"},
        // The default area's link goes to the picture and comes back as the default area, first.
        {{Area(0, "0,0,5,5", "r.htm"), Area(3, "", "home.html", "Home")}, "map=3::home.html:Home;0:0,0,5,5:r.htm:;"},
        // Short rectangle coordinates read as zeros, huge ones are clamped to 16 bits.
        {{Area(0, "4,5")}, "map=3:::;0:4,5,0,0::;"},
        {{Area(0, "-3,0,99999,7")}, "map=3:::;0:-3,0,32767,7::;"},
    };
    for (const Case& c : cases) {
        CImageMap map("old");
        for (const CImageArea& a : c.areas)
            map.AddArea(a);
        CImageMapEditor editor(&map);
        editor.Start(100, 80);
        EXPECT_EQ(Describe(editor.BuildMap().get()), c.expected) << Describe(&map);
    }
}

TEST(ImageLinkMapEditor, DrawnShapesBecomeAreas)
{
    CImageMapEditor editor(nullptr);
    editor.Start(200, 100);
    Draw(editor, Shape(MapObject::Rectangle, {10, 10, 50, 40}), "a.htm", "first");
    EXPECT_EQ(editor.m_strShape, CString("Rectangle"));
    // An ellipse comes back as the circle of its width, centred in its box.
    Draw(editor, Shape(MapObject::Ellipse, {0, 0, 21, 10}), "b.htm");
    // Whole-number halves give the circle: the box from 0,0 to 21,10 has its centre at 21/2 = 10
    // and 10/2 = 5, and the radius is half the width, 10. The area therefore reads "10,5,10", and
    // the height plays no part in the radius.
    EXPECT_EQ(editor.m_strShape, CString("Ellipse"));
    Draw(editor, Shape(MapObject::Polygon, {}, {{1, 2}, {30, 2}, {15, 20}}));
    // Finishing a shape puts the drawing back into selecting, so the next click picks an object
    // instead of starting another shape.
    EXPECT_EQ(editor.m_drawing.m_nMode, MapMode::Select);
    EXPECT_EQ(Describe(editor.BuildMap().get()),
              "map=3:::;0:10,10,50,40:a.htm:first;1:10,5,10:b.htm:;2:1,2,30,2,15,20::;");
}

TEST(ImageLinkMapEditor, NoMapWithoutShapesOrDefaultLink)
{
    CImageMapEditor empty(nullptr);
    EXPECT_EQ(empty.BuildMap(), nullptr); // not started: nothing drawn at all
    empty.Start(10, 10);
    // A picture without shapes and without a link gives no map at all, rather than a map with an
    // empty default area. Either a shape or a default link is enough to get one.
    EXPECT_EQ(empty.BuildMap(), nullptr);

    CImageMapEditor linked(nullptr);
    linked.Start(100, 50);
    linked.OnMouseDown(60, 20); // the picture: its fields are the default area's
    EXPECT_EQ(linked.m_nShown, 1);
    linked.m_strLink = "home.html";
    // The link was typed without selecting anything afterwards. BuildMap must therefore take over
    // the fields still on show, or the last input would be lost.
    EXPECT_EQ(Describe(linked.BuildMap().get()), "map=3::home.html:;");
}

TEST(ImageLinkMapEditor, SelectingAnotherHotSpotKeepsWhatWasTyped)
{
    CImageMapEditor editor(nullptr);
    editor.Start(200, 100);
    Draw(editor, Shape(MapObject::Rectangle, {10, 10, 50, 40}));
    Draw(editor, Shape(MapObject::Ellipse, {100, 10, 140, 50}));
    editor.OnMouseDown(20, 20); // the rectangle
    // Object numbers in the drawing: the picture is 1 and the shapes follow in the order they were
    // added, so the rectangle is 2 and the ellipse 3. No object shown is -1.
    EXPECT_EQ(editor.m_nShown, 2);
    editor.m_strLink = "rect.htm";
    editor.m_strAlt = "Rect";
    editor.OnMouseDown(120, 30); // the circle
    EXPECT_EQ(editor.m_nShown, 3);
    EXPECT_EQ(editor.m_strShape, CString("Ellipse"));
    // The fields now belong to the ellipse, which has no link yet. Had "rect.htm" stayed here, it
    // would be stored with the wrong object at the next click.
    EXPECT_EQ(editor.m_strLink, CString());
    editor.m_strLink = "circle.htm";
    editor.OnMouseDown(20, 20);
    EXPECT_EQ(editor.m_strLink, CString("rect.htm"));
    EXPECT_EQ(editor.m_strAlt, CString("Rect"));
    // The point lies below the picture, which is only 100 high. What was typed is stored first and
    // the fields are emptied after that, so the map built below still has both links.
    editor.OnMouseDown(190, 200); // nothing: no object shown
    EXPECT_EQ(editor.m_nShown, -1);
    EXPECT_EQ(editor.m_strLink, CString());
    EXPECT_EQ(Describe(editor.BuildMap().get()), "map=3:::;0:10,10,50,40:rect.htm:Rect;1:120,30,20:circle.htm:;");

    // Removing the shown object; the picture cannot be removed.
    editor.OnMouseDown(120, 30);
    EXPECT_TRUE(editor.RemoveShown());
    editor.OnMouseDown(150, 90);
    EXPECT_EQ(editor.m_nShown, 1);
    EXPECT_FALSE(editor.RemoveShown());
    // Three objects less the removed ellipse leave the picture and the rectangle. The refused
    // removal must not change the count.
    EXPECT_EQ(editor.m_drawing.GetCount(), 2);
    editor.OnSelectionCleared();
    EXPECT_EQ(editor.m_nShown, -1);
}

// Later shapes lie on top: 100,100 is in the rectangle and the ellipse, and the ellipse, 3, wins.
// The outline counts, not the box: 60,60 is inside the ellipse's box but about 57 from its centre,
// beyond radius 50 plus 4, so the rectangle is hit. Likewise 200,60 is in the triangle's box but
// about 25 left of its edge. A result of 0 means nothing was hit, not even the picture.
TEST(ImageLinkMapEditor, HitTestFindsTheTopmostShapeWithinTolerance)
{
    CMapDrawing drawing;
    drawing.AddPicture(300, 200);
    drawing.Add(Shape(MapObject::Rectangle, {10, 10, 100, 100}));
    drawing.Add(Shape(MapObject::Ellipse, {50, 50, 150, 150}));
    drawing.Add(Shape(MapObject::Polygon, {}, {{200, 10}, {280, 10}, {240, 90}}));
    struct Case
    {
        int x, y, hit;
    } cases[] = {
        {20, 20, 2},  {60, 60, 2},    {100, 100, 3}, {140, 100, 3}, {53, 53, 2},
        {6, 50, 2},   {5, 50, 0 + 1}, // five pixels off the rectangle: the picture
        {240, 40, 4}, {240, 93, 4},   {200, 60, 1},  {400, 400, 0}, {150, 100, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawing.HitTest(c.x, c.y, 4), c.hit) << c.x << "," << c.y;
}

// The name is the file name up to its first dot, so "a.b.gif" gives "a", with "_map" added unless
// it already ends that way. A blank or a quote mark becomes an underscore, since the name goes
// into HTML attributes.
TEST(ImageLinkMapEditor, MapNamesAndCoordinateReading)
{
    struct Case
    {
        const char* file;
        const char* name;
    } cases[] = {{"/web/logo.gif", "logo_map"},
                 {"/web/my_map.gif", "my_map"},
                 {"/web/a.b.gif", "a_map"},
                 {"noext", "noext_map"},
                 {"/web/my pic\"x.gif", "my_pic_x_map"}};
    for (const Case& c : cases)
        EXPECT_EQ(MapNameForPicture(c.file), CString(c.name)) << c.file;
    EXPECT_EQ(ParseMapCoords("10,-20, +5", false), (std::vector<int>{10, -20, 5}));
    // With the second argument true the minus sign is skipped like a separator, so -20 reads as
    // 20. The third argument limits how many numbers are read.
    EXPECT_EQ(ParseMapCoords("10,-20, +5", true), (std::vector<int>{10, 20, 5}));
    EXPECT_EQ(ParseMapCoords("1,2,3,4,5", true, 3).size(), 3u);
    EXPECT_EQ(ParseMapCoords("", true).size(), 0u);
}

// --- Through the page writer and back ----------------------------------------------------------------

class ImageLinkMapRoundTrip : public TwTest
{
protected:
    // Searches depth first and tests the node itself before its children, so it returns the first
    // image in document order. Nodes that are neither image nor composite end the search on their
    // branch, and null means that there is no image.
    static CImage* FindImage(CHtmlNode* node)
    {
        if (auto* image = dynamic_cast<CImage*>(node)) return image;
        if (auto* composite = dynamic_cast<CComposite*>(node))
            for (CHtmlNode* child = composite->GetFirstChild(); child; child = child->GetNextSibling())
                if (CImage* found = FindImage(child)) return found;
        return nullptr;
    }
    std::string RoundTrip(const CString& in, const char* outName)
    {
        // Finds the tool from the running test program's own path, through Linux's /proc, so the
        // working directory does not matter: a test at /b/tests/t looks for /b/bin/page-roundtrip.
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
        const std::string tool = (self.parent_path().parent_path() / "bin" / "page-roundtrip").string();
        EXPECT_TRUE(std::filesystem::exists(tool)) << tool;
        const CString out = TempDir() + outName;
        // The single quotes keep paths with blanks together in the command line. Both checks here
        // are EXPECT, so a failing tool is reported and the function still goes on to read the
        // output.
        EXPECT_EQ(RunCommand("'" + tool + "' '" + in.str() + "' '" + out.str() + "'"), 0);
        return ReadBytes(out);
    }
};

TEST_F(ImageLinkMapRoundTrip, EditedMapIsWrittenAsStandardAreasAndReadsBack)
{
    const CString in = WriteTempFile("web/page.htm", "<p>Shop <img src=\"pic.gif\" usemap=\"#pic_map\" width=100 "
                                                     "height=80> here</p>\r\n<map name=\"pic_map\"><area "
                                                     "shape=\"rect\" coords=\"10,10,50,40\" href=\"a.htm\" "
                                                     "alt=\"A\"></map>\r\n");
    CHTMLDoc page;
    ASSERT_TRUE(page.LoadFile(in));
    CImage* image = FindImage(&page);
    ASSERT_NE(image, nullptr);
    CImageMapEditor editor(image->GetImageMap());
    editor.Start(100, 80);
    // The picture and the rectangle read from the page. The image finds its map through the usemap
    // name, so this also shows that the two were linked on loading.
    ASSERT_EQ(editor.m_drawing.GetCount(), 2);
    // The link holds a quote mark and "<" so that both have to be encoded on saving and decoded on
    // reading. The box gives centre 75,35 and radius 15, the numbers expected in the saved text.
    Draw(editor, Shape(MapObject::Ellipse, {60, 20, 90, 50}), "b\"<x.htm", "Round");
    Draw(editor, Shape(MapObject::Polygon, {}, {{0, 60}, {30, 60}, {15, 79}}), "mailto:shop@example.com");
    editor.OnMouseDown(95, 5); // the picture: the default link
    editor.m_strLink = "home.html";
    std::unique_ptr<CImageMap> map = editor.BuildMap();
    ASSERT_NE(map, nullptr);
    // BuildMap does not give the map this name, so it is set here. It has to equal m_strUseMap
    // below, or the written usemap would refer to no map on the page.
    map->m_strName = MapNameForPicture("/web/pic.gif");
    CImageAttributes attributes = image->GetAttributes();
    // The record takes over the map, and the local pointer is empty from here on. The image
    // changes only when SetAttributes puts the edited record back.
    attributes.m_pMap = std::move(map);
    attributes.m_strUseMap = "pic_map";
    image->SetAttributes(attributes);
    const CString saved = TempDir() + "web/saved.htm";
    ASSERT_TRUE(page.SaveFile(saved));
    const std::string savedBytes = ReadBytes(saved);
    // BuildMap puts the default area first, but the page has it last, without a shape and with a
    // rectangle of 10000 by 10000. In HTML the first matching area wins, so a rectangle that large
    // written first would cover the others.
    EXPECT_NE(savedBytes.find("<img src=\"pic.gif\" usemap=#pic_map width=100 height=80><map  "
                              "name=\"pic_map\"><area  shape=\"rect\" coords=\"10,10,50,40\" href=\"a.htm\" "
                              "alt=\"A\"><area  shape=\"circ\" coords=\"75,35,15\" href=\"b&quot;&lt;x.htm\" "
                              "alt=\"Round\"><area  shape=\"poly\" coords=\"0,60,30,60,15,79\" "
                              "href=\"mailto:shop@example.com\"><area  coords=\"0,0,10000,10000\" "
                              "href=\"home.html\"></map>"),
              std::string::npos)
        << savedBytes;

    // Read back by the tool, the map keeps every area, shape and link; a second pass changes nothing.
    const std::string once = RoundTrip(saved, "once.htm");
    // The tool reads files, so the first result is written out again to be its input. The same
    // file is then loaded below, which checks the map after a full pass through the tool.
    const CString onceFile = WriteTempFile("web/once-in.htm", once);
    EXPECT_EQ(RoundTrip(onceFile, "twice.htm"), once);
    CHTMLDoc reread;
    ASSERT_TRUE(reread.LoadFile(onceFile));
    ASSERT_EQ(reread.GetImageMaps().size(), 1u);
    // The large rectangle without a shape is recognised as the default area again: it is back in
    // first place, as shape 3 with no coordinates. The link has its plain quote mark and "<"
    // again.
    EXPECT_EQ(Describe(reread.GetImageMaps()[0].get()),
              "pic_map=3::home.html:;0:10,10,50,40:a.htm:A;1:75,35,15:b\"<x.htm:Round;2:0,60,30,60,15,79:"
              "mailto:shop@example.com:;");
    // And the editor shows it again as it was drawn.
    CImageMapEditor again(reread.GetImageMaps()[0].get());
    again.Start(100, 80);
    std::unique_ptr<CImageMap> rebuilt = again.BuildMap();
    // The rebuilt map does not keep the loaded name. Without this line the comparison would fail
    // on the name alone, although the areas agree.
    rebuilt->m_strName = "pic_map";
    EXPECT_EQ(Describe(rebuilt.get()), Describe(reread.GetImageMaps()[0].get()));
}

} // namespace
