// The style file: every key's default, the two- and three-field fonts, the two-state keys, the
// colours, the 59-character limit and the section names.

#include <cstring>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "site/styles/StyleFile.h"
#include "tests/support/TestSupport.h"

namespace {

// These are the suffixes callers pass to the getters and setters. In the file the section name has
// no underscore, so "_menuon" is read from [menuon].
constexpr const char* kGraphics[] = {"_banner", "_menu", "_menuon", "_submenu", "_submenuon"};

// Fixture for the tests below. They write a small style file, open it through CStyleFile and
// compare what the getters give with literal values.
class StylesFileTest : public TwTest
{
protected:
    // The name is the same on each call, so a test that loops over cases works on one path, and
    // cases cannot be kept side by side.
    CString Write(const char* text) { return WriteTempFile("spring.sty", text); }
};

} // namespace

TEST_F(StylesFileTest, OnlyANameReadsEveryDefault)
{
    // The second argument is the stamp. With 0 the object only opens the path, and the name read
    // below comes from the text written here.
    CStyleFile style(Write("[Style]\r\nName=spring\r\n"), 0);
    char buffer[kStyleValueSize];
    EXPECT_STREQ(style.GetName(buffer), "spring");
    // Starting at -1, which is neither of the two states, makes the first check fail if the getter
    // leaves its argument alone.
    int flag = -1;
    style.GetBannerDefaults(flag);
    EXPECT_EQ(flag, 0);
    style.GetAutomaticBannerText(flag);
    EXPECT_EQ(flag, 1);
    style.GetAutomaticMenus(flag);
    EXPECT_EQ(flag, 1);

    for (const char* suffix : kGraphics) {
        SCOPED_TRACE(suffix);
        int type = -1, orientation = -1;
        style.GetType(suffix, type);
        style.GetOrientation(suffix, orientation);
        EXPECT_EQ(type, 0);
        EXPECT_EQ(orientation, 0);
        EXPECT_STREQ(style.GetFile(suffix, buffer), "");
        EXPECT_STREQ(style.GetText(suffix, buffer), "");
        // The outputs in this loop start at values other than the expected defaults, so a getter
        // that writes nothing is noticed. Here all four sides must be reset to 0.
        RECT rect{1, 2, 3, 4};
        style.GetRect(suffix, rect);
        EXPECT_EQ(rect, (RECT{0, 0, 0, 0}));
        // Face, size and attributes come from one key, so all three need a starting value that
        // differs from the default "Arial", 20 and 0.
        char face[LF_FACESIZE] = "x";
        int size = 0;
        WORD attributes = 7;
        style.GetFont(suffix, face, size, attributes);
        EXPECT_STREQ(face, "Arial");
        EXPECT_EQ(size, 20);
        EXPECT_EQ(attributes, 0);
        int h = 0, v = 0, shadow = -1;
        style.GetHorizontalAlignment(suffix, h);
        style.GetVerticalAlignment(suffix, v);
        style.GetShadowSize(suffix, shadow);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(v, 2);
        EXPECT_EQ(shadow, 0);
        // The two colours have different defaults: black for the text and mid-grey for the shadow.
        // Each variable starts at a value that is not its own default.
        COLORREF colour = 1, shadowColour = 0;
        style.GetColor(suffix, colour);
        style.GetShadowColor(suffix, shadowColour);
        EXPECT_EQ(colour, RGB(0, 0, 0));
        EXPECT_EQ(shadowColour, RGB(128, 128, 128));
    }
}

TEST_F(StylesFileTest, MissingFileReadsDefaultsAndWritesNothing)
{
    // Nothing creates this path beforehand. The existence check at the end therefore shows that
    // neither opening with stamp 0 nor reading a value makes a file.
    CStyleFile style(TempDir() + "absent.sty", 0);
    int flag = -1;
    style.GetAutomaticMenus(flag);
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(FileExists(TempDir() + "absent.sty"));
}

TEST_F(StylesFileTest, FontValuesOfTwoAndThreeFields)
{
    // The value is split at commas into face, size and an optional attribute number in decimal.
    // 4368 is 4096 + 256 + 16, or 0x1110, while 69632 is 0x11000, whose low 16 bits are 0x1000.
    // The long face keeps 31 characters, which with the closing zero fill LF_FACESIZE.
    struct Case
    {
        const char* value;
        const char* face;
        int size;
        WORD attributes;
    } cases[] = {
        {"Times New Roman,14", "Times New Roman", 14, 0},
        {"Arial,12,4096", "Arial", 12, kStyleFontBold},
        {"Courier New,9,4368", "Courier New", 9, 0x1110},
        {"Arial,10,69632", "Arial", 10, 0x1000}, // only the low 16 bits count
        {"An Extraordinarily Long Font Face Name,11,256", "An Extraordinarily Long Font Fa", 11, kStyleFontItalic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CString text = "[Style]\r\nName=spring\r\n[menu]\r\nFont=" + CString(c.value) + "\r\n";
        CStyleFile style(Write(text.c_str()), 0);
        char face[LF_FACESIZE];
        int size = 0;
        // All bits are set at first, so the two-field case passes only if the missing third field
        // is actively read as 0.
        WORD attributes = 0xFFFF;
        style.GetFont("_menu", face, size, attributes);
        EXPECT_STREQ(face, c.face);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(attributes, c.attributes);
    }
}

TEST_F(StylesFileTest, TwoStateKeysCompareTheWholeValueWithoutCase)
{
    // For each key one text is recognised and any other tried here gives the opposite state. Only
    // "yes" turns the automatic keys on, so "1" and "true" give 0. Only "graphic", "horizontal"
    // and "singlebanner" give 0 for theirs, so "SingleBanners", one letter longer, gives 1.
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
        int expected;
    } cases[] = {
        {"Style", "Banner Defaults", "perpage", 1},
        {"Style", "Banner Defaults", "singlebanner", 0},
        {"Style", "Banner Defaults", "SingleBanners", 1},
        {"Style", "Automatic Menus", "yes", 1},
        {"Style", "Automatic Menus", "1", 0},
        {"Style", "Automatic Menus", "No", 0},
        {"Style", "Automatic Banner Text", "YES", 1},
        {"Style", "Automatic Banner Text", "true", 0},
        {"menu", "Type", "graphic", 0},
        {"menu", "Type", "Text", 1},
        {"menu", "Type", "0", 1},
        {"submenu", "Orientation", "HORIZONTAL", 0},
        {"submenu", "Orientation", "sideways", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.key) + "=" + c.value);
        // The file is emptied for each case, so a key left by the case before cannot take part in
        // the next result.
        CString path = Write("");
        // The value goes in through the profile function and not through a setter, because the
        // setters take a number and could not produce texts such as "sideways".
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, path.c_str()));
        CStyleFile style(path, 0);
        int flag = -1;
        // The key picks the getter, and the last branch takes whatever is left as Orientation. A
        // case with a new key needs its own branch, or it is read through the wrong getter.
        CString key = c.key;
        if (key == "Banner Defaults")
            style.GetBannerDefaults(flag);
        else if (key == "Automatic Menus")
            style.GetAutomaticMenus(flag);
        else if (key == "Automatic Banner Text")
            style.GetAutomaticBannerText(flag);
        else if (key == "Type")
            style.GetType("_menu", flag);
        else
            style.GetOrientation("_submenu", flag);
        EXPECT_EQ(flag, c.expected);
    }
}

TEST_F(StylesFileTest, SettersWriteTheTextsTheGettersRead)
{
    CString path = TempDir() + "spring.sty";
    // The file does not exist yet, so the setters below also have to create it and its sections.
    CStyleFile style(path, 0);
    style.SetBannerDefaults(1);
    style.SetAutomaticBannerText(0);
    style.SetAutomaticMenus(1);
    style.SetType("_menu", 1);
    style.SetOrientation("_submenu", 1);
    style.SetColor("_menuon", RGB(255, 0, 0));
    style.SetShadowColor("_menuon", RGB(1, 2, 3));
    // The attribute word is stored in decimal: 0x1100 is 4096 + 256, so the Font value expected
    // below ends in 4352.
    style.SetFont("_banner", "Arial", 12, 0x1100);
    style.SetRect("_banner", 4, 5, 300, 60);
    style.SetHorizontalAlignment("_banner", 3);

    struct Expect
    {
        const char* section;
        const char* key;
        const char* value;
    } expects[] = {
        {"Style", "Banner Defaults", "BannerPerPage"},
        {"Style", "Automatic Banner Text", "No"},
        {"Style", "Automatic Menus", "Yes"},
        {"menu", "Type", "Text"},
        {"submenu", "Orientation", "Vertical"},
        {"menuon", "Color", "255,0,0"},
        {"menuon", "Shadow Color", "1,2,3"},
        {"banner", "Font", "Arial,12,4352"},
        {"banner", "Rect", "4,5,300,60"},
        {"banner", "Horizontal Alignment", "3"},
    };
    // The raw texts are read with the profile function, so a setter and getter that share the same
    // mistake cannot hide it. The "?" default differs from every expected value, which makes a key
    // that was not written fail.
    for (const Expect& e : expects)
        EXPECT_EQ(GetPrivateProfileCString(e.section, e.key, "?", path.c_str()), CString(e.value)) << e.key;

    // The same object now reads back what it wrote, which closes the round trip from number to
    // text to number.
    COLORREF colour = 0;
    style.GetColor("_menuon", colour);
    EXPECT_EQ(colour, RGB(255, 0, 0));
    style.GetShadowColor("_menuon", colour);
    EXPECT_EQ(colour, RGB(1, 2, 3));
    RECT rect;
    style.GetRect("_banner", rect);
    EXPECT_EQ(rect, (RECT{4, 5, 300, 60}));

    // Graphic sections are written in lower case.
    std::string bytes;
    // The bytes are searched because profile lookups ignore case: they would find [MenuOn] just as
    // well and could not show how the section is spelled.
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_NE(bytes.find("[menuon]\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("[_menuon]"), std::string::npos);
}

TEST_F(StylesFileTest, ColourComponentsAreTakenModulo256)
{
    // Each component keeps its low eight bits: 256 becomes 0, 257 becomes 1 and -1 becomes 255.
    // The shadow colour leaves out its third component on purpose.
    CStyleFile style(Write("[banner]\r\nColor=256,257,-1\r\nShadow Color=10,20\r\n"), 0);
    COLORREF colour = 0;
    style.GetColor("_banner", colour);
    EXPECT_EQ(colour, RGB(0, 1, 255));
    // A component that is not given keeps the default's.
    style.GetShadowColor("_banner", colour);
    // The variable still held a blue of 255 from the call before, so the 128 can only come from
    // the default shadow colour RGB(128, 128, 128).
    EXPECT_EQ(colour, RGB(10, 20, 128));
}

TEST_F(StylesFileTest, SectionSpelledMenuOnReadsTheSame)
{
    // Section and key names are both spelled unusually here, "MenuOn", "TEXT" and "file", and are
    // still found, as lookups ignore case in both.
    CStyleFile style(Write("[MenuOn]\r\nTEXT=Current\r\nfile=spring_menuon.gif\r\nShadow Size=2\r\n"), 0);
    char buffer[kStyleValueSize];
    EXPECT_STREQ(style.GetText("_menuon", buffer), "Current");
    EXPECT_STREQ(style.GetFile("_menuon", buffer), "spring_menuon.gif");
    int shadow = 0;
    style.GetShadowSize("_menuon", shadow);
    EXPECT_EQ(shadow, 2);
    // The plain menu section is another section.
    EXPECT_STREQ(style.GetText("_menu", buffer), "");
}

TEST_F(StylesFileTest, LongTextReadsAsItsFirst59Characters)
{
    const std::string seventy(70, 'x');
    CString path = Write(("[menu]\r\nText=" + seventy + "\r\nFile=" + seventy + "\r\n").c_str());
    CStyleFile style(path, 0);
    // The buffer is 20 bytes longer than the getters need and filled with a marker, so a write
    // past the allowed size lands in memory this test owns and can be seen.
    char buffer[kStyleValueSize + 20];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(std::strlen(style.GetText("_menu", buffer)), 59u);
    EXPECT_EQ(buffer[kStyleValueSize], '#'); // nothing written past the 60-byte buffer
    EXPECT_EQ(std::strlen(style.GetFile("_menu", buffer)), 59u);
}

TEST_F(StylesFileTest, StampWritesTheFileTitleAsName)
{
    // Only the last extension is cut, so "my.style.sty" gives "my.style", and a name with no dot
    // is taken whole.
    struct Case
    {
        const char* file;
        const char* name;
    } cases[] = {{"spring.sty", "spring"}, {"my.style.sty", "my.style"}, {"plain", "plain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CString path = TempDir() + c.file;
        {
            // No method is called on this object. With stamp 1 its mere creation is enough to put
            // the Name key in the file, and the inner block ends its life before the file is
            // opened again.
            CStyleFile stamped(path, 1);
        }
        CStyleFile style(path, 0);
        char buffer[kStyleValueSize];
        EXPECT_STREQ(style.GetName(buffer), c.name);
    }
    // The function is called without an object and takes a path with backslashes too, cutting the
    // folder as well as the extension.
    EXPECT_EQ(CStyleFile::NameFromPath("C:\\prog\\styles\\spring.sty"), CString("spring"));

    // Any stamp but 1 writes nothing.
    CStyleFile reader(TempDir() + "reader.sty", 2);
    EXPECT_FALSE(FileExists(TempDir() + "reader.sty"));
}

namespace {

// Every value a style file gives, as one text.
std::string EveryValue(CStyleFile& style)
{
    CString all;
    char buffer[kStyleValueSize];
    int flag = 0;
    style.GetBannerDefaults(flag);
    // The flag is fetched in a statement of its own before the call, because the order in which
    // the arguments of one call are evaluated is not fixed.
    all.AppendFormat("%s|%d|", style.GetName(buffer), flag);
    style.GetAutomaticBannerText(flag);
    all.AppendFormat("%d|", flag);
    style.GetAutomaticMenus(flag);
    all.AppendFormat("%d\n", flag);
    for (const char* suffix : kGraphics) {
        int type = 0, orientation = 0, h = 0, v = 0, shadow = 0, size = 0;
        style.GetType(suffix, type);
        style.GetOrientation(suffix, orientation);
        all.AppendFormat("%s|%d|%d|%s|", suffix, type, orientation, style.GetFile(suffix, buffer));
        // Text gets its own call because it is read into the same buffer as File. With both in one
        // call, the second read could replace the first value before it was formatted.
        all.AppendFormat("%s|", style.GetText(suffix, buffer));
        RECT rect{};
        style.GetRect(suffix, rect);
        char face[LF_FACESIZE];
        WORD attributes = 0;
        style.GetFont(suffix, face, size, attributes);
        style.GetHorizontalAlignment(suffix, h);
        style.GetVerticalAlignment(suffix, v);
        style.GetShadowSize(suffix, shadow);
        COLORREF colour = 0, shadowColour = 0;
        style.GetColor(suffix, colour);
        style.GetShadowColor(suffix, shadowColour);
        // The casts make each argument match its format letter, since a variadic call does not
        // convert them.
        all.AppendFormat("%d,%d,%d,%d|%s,%d,%u|%d|%d|%d|%lu|%lu\n", static_cast<int>(rect.left),
                         static_cast<int>(rect.top), static_cast<int>(rect.right), static_cast<int>(rect.bottom), face,
                         size, static_cast<unsigned>(attributes), h, v, shadow, static_cast<unsigned long>(colour),
                         static_cast<unsigned long>(shadowColour));
    }
    return all.str();
}

} // namespace

// A file read once for many values gives every value as reading it value by value does: defaults,
// two- and three-field fonts, the 59-character cut, colours modulo 256, sections without case.
TEST_F(StylesFileTest, ReadingOnceGivesEveryValueAsReadingPerValue)
{
    // Longer than the 59 characters a value keeps, so both ways of reading have to cut at the same
    // place.
    const std::string seventy(70, 'x');
    const std::string texts[] = {
        "[Style]\r\nName=spring\r\n",
        "[Style]\r\nName=spring\r\nBanner Defaults=bannerperpage\r\nAutomatic Menus=No\r\n[banner]\r\n"
        "Font=Verdana,14\r\nRect=1,2,300,60\r\nColor=256,257,-1\r\nShadow Color=10,20\r\n[MenuOn]\r\n"
        "TEXT=Current\r\nfile=spring_menuon.gif\r\nShadow Size=2\r\nFont=Times New Roman,12,4352\r\n",
        "[menu]\r\nText=" + seventy + "\r\nFile=" + seventy +
            "\r\nType=text\r\nOrientation=Vertical\r\n"
            "Horizontal Alignment=x\r\nVertical Alignment=1\r\n",
        "", // an empty file
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const CString path = Write(text.c_str());
        // Both objects stay open on the same unchanged file and differ only in the stamp, so a
        // difference in the two texts comes from the way of reading.
        CStyleFile perValue(path, 0);
        CStyleFile once(path, CStyleFile::kReadOnce);
        EXPECT_EQ(EveryValue(once), EveryValue(perValue));
    }
    // Without a file there is nothing to hold, and reading once must still give the defaults.
    CStyleFile missing(TempDir() + "none.sty", 0);
    CStyleFile missingOnce(TempDir() + "none.sty", CStyleFile::kReadOnce);
    EXPECT_EQ(EveryValue(missingOnce), EveryValue(missing));
}

// Read once, the file is not read again for the next value, until a value is written through it.
TEST_F(StylesFileTest, ReadingOnceReadsTheFileAgainOnlyAfterAWriteThroughIt)
{
    const CString path = Write("[menu]\r\nText=Old\r\nFile=spring_menu.gif\r\n");
    CStyleFile once(path, CStyleFile::kReadOnce);
    char buffer[kStyleValueSize];
    EXPECT_STREQ(once.GetText("_menu", buffer), "Old");
    // The change is made behind the object's back, after its first read, and it must not see it.
    ASSERT_TRUE(WritePrivateProfileString("menu", "File", "other.gif", path.c_str()));
    EXPECT_STREQ(once.GetFile("_menu", buffer), "spring_menu.gif");
    // An object that reads per value serves as the control: it proves the change did reach the
    // file and was not merely lost.
    CStyleFile perValue(path, 0);
    EXPECT_STREQ(perValue.GetFile("_menu", buffer), "other.gif");

    // A write through the object ends the use of the held values. The next read therefore brings
    // in the new Text and also the File value that was changed from outside.
    once.SetText("_menu", "New");
    EXPECT_STREQ(once.GetText("_menu", buffer), "New");
    EXPECT_STREQ(once.GetFile("_menu", buffer), "other.gif");
}
