// The whole road of a picture with hot spots: an outside picture chosen for a page of the web is
// copied in and linked site-relative, a rectangle and a circle are drawn on it and linked, the page
// is saved; the local web server then serves the page, the picture and the pages the areas lead
// to, and a standard HTML parser (Python's, as a browser reads markup) finds the map the picture
// uses with both areas and their links.

#include <gtest/gtest.h>

#include "editor/imagelink/ImageMapEditor.h"
#include "editor/imagelink/LinkModels.h"
#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Prints, as Python's HTML parser reads the page: the usemap of each picture, then each map's
// name and its areas (shape, coords, href).
const char kReader[] = R"PY(
import sys
from html.parser import HTMLParser
class Reader(HTMLParser):
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'img': print('img', a.get('src'), a.get('usemap'))
        if tag == 'map': print('map', a.get('name'))
        if tag == 'area': print('area', a.get('shape'), a.get('coords'), a.get('href'), a.get('alt'))
Reader().feed(open(sys.argv[1], encoding='cp1252').read())
)PY";

class ImageLinkServedMap : public TwTest
{
};

TEST_F(ImageLinkServedMap, AreasOfAnImportedPictureLinkThroughTheLocalServer)
{
    const CString root = TempDir() + "install/";
    const CString web = root + "shop/";
    WriteTempFile("install/shop/home.html", "<p>Home</p>\r\n");
    WriteTempFile("install/shop/rooms.htm", "<p>Rooms</p>\r\n");
    WriteTempFile("install/shop/sub/desk.htm", "<p>Desk</p>\r\n");
    const CString page = WriteTempFile("install/shop/visit.htm", "<p>Visit us: </p>\r\n");
    static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0x80, 0x00,
                                         0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
                                         0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x84, 0x51, 0x00, 0x3b};
    const std::string gif(reinterpret_cast<const char*>(kGif), sizeof kGif);
    const CString outside = WriteTempFile("camera/front door.gif", gif);

    // The picture chosen on disk: copied into the web, the link site-relative.
    CUrlPageModel url(true, false, CString(), "*.gif", CString(), false, false);
    url.OnInitDialog();
    ScriptedRequests requests;
    EXPECT_TRUE(url.OnBrowsedFile(outside, {web, root, page}, requests).notices.empty());
    ASSERT_EQ(url.m_strLink, CString("front_door.gif"));

    // The map drawn over it and the page saved.
    CHTMLDoc doc;
    ASSERT_TRUE(doc.LoadFile(page));
    CImageMapEditor editor(nullptr);
    editor.m_strPictureFile = web + url.m_strLink;
    editor.Start(300, 200);
    CMapShape rect;
    rect.m_nType = MapObject::Rectangle;
    rect.m_rcBox = {10, 10, 120, 90};
    editor.m_drawing.m_nCurrent = editor.m_drawing.Add(rect);
    editor.OnObjectCreated();
    editor.m_strLink = "rooms.htm";
    editor.m_strAlt = "Our rooms";
    CMapShape circle;
    circle.m_nType = MapObject::Ellipse;
    circle.m_rcBox = {150, 50, 230, 130};
    editor.m_drawing.m_nCurrent = editor.m_drawing.Add(circle);
    editor.OnObjectCreated();
    editor.m_strLink = "sub/desk.htm";
    CImageAttributes attributes;
    attributes.m_strSrc = url.m_strLink;
    attributes.m_nAlign = 0;
    attributes.m_pMap = editor.BuildMap();
    ASSERT_NE(attributes.m_pMap, nullptr);
    attributes.m_pMap->m_strName = MapNameForPicture(editor.m_strPictureFile);
    attributes.m_strUseMap = attributes.m_pMap->m_strName;
    auto* body = dynamic_cast<CComposite*>(doc.GetFirstChild());
    ASSERT_NE(body, nullptr);
    body->AppendChild(new CImage(attributes), nullptr);
    ASSERT_TRUE(doc.SaveFile(page));

    // Served by the local server.
    ServerProcess server;
    const int port = FindFreePort();
    ASSERT_TRUE(server.Start(root.str(), port));
    const std::string host = "127.0.0.1:" + std::to_string(port);
    RawResponse served = Get(port, "/shop/visit.htm", host);
    ASSERT_EQ(served.status, 200);
    EXPECT_EQ(Get(port, "/shop/front_door.gif", host).body, gif);
    for (const char* target : {"/shop/rooms.htm", "/shop/sub/desk.htm"})
        EXPECT_EQ(Get(port, target, host).status, 200) << target;
    EXPECT_EQ(server.Stop(), 0);

    // Read as a browser reads markup.
    const CString servedFile = WriteTempFile("served.htm", served.body);
    const CString reader = WriteTempFile("reader.py", kReader);
    std::string parsed;
    ASSERT_EQ(RunCommand("python3 '" + reader.str() + "' '" + servedFile.str() + "'", &parsed), 0);
    EXPECT_EQ(parsed, "img front_door.gif #front_door_map\n"
                      "map front_door_map\n"
                      "area rect 10,10,120,90 rooms.htm Our rooms\n"
                      "area circ 190,90,40 sub/desk.htm None\n"
                      "area None 0,0,10000,10000 None None\n")
        << served.body;
}

} // namespace
