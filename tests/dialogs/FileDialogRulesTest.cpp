#include <string>

#include "ui/base/FileDialogRules.h"
#include "tests/support/TestSupport.h"

TEST(DialogsFileDialogRules, StartFolderFollowsWebThenUser)
{
    FileDialogStartFolder f;
    // No web open, nothing remembered: the dialog's own default.
    EXPECT_EQ(f.Begin(""), "");
    f.End("");
    // First dialog in web A starts in A; the user goes elsewhere.
    EXPECT_EQ(f.Begin("/webs/A/"), "/webs/A/");
    f.End("/home/u/pics/logo.gif");
    // Second dialog in the same web starts where the first ended.
    EXPECT_EQ(f.Begin("/webs/A/"), "/home/u/pics/");
    // The same web spelled in another case is the same web.
    EXPECT_EQ(f.Begin("/WEBS/a/"), "/home/u/pics/");
    // Cancel leaves the place as it was.
    f.End("");
    EXPECT_EQ(f.Begin("/webs/A/"), "/home/u/pics/");
    // Opening another web resets the start to that web's folder, once.
    EXPECT_EQ(f.Begin("/webs/B/"), "/webs/B/");
    f.End("");
    EXPECT_EQ(f.Begin("/webs/B/"), "/webs/B/");
    f.End("/webs/B/images/x.jpg");
    EXPECT_EQ(f.Begin("/webs/B/"), "/webs/B/images/");
    // Closing the web keeps the last place.
    EXPECT_EQ(f.Begin(""), "/webs/B/images/");
    EXPECT_EQ(f.RememberedWeb(), "/webs/B/");
    // Back to A: A is not the remembered web any more, so it starts there again.
    EXPECT_EQ(f.Begin("/webs/A/"), "/webs/A/");
}

namespace {
// A literal with its embedded NULs (without the compiler's final one).
template <size_t N> std::string raw(const char (&text)[N])
{
    return std::string(text, N - 1);
}
} // namespace

TEST(DialogsFileDialogRules, FilterConversion)
{
    struct Case
    {
        std::string filter; // may hold NULs
        const char* wx;
    } cases[] = {
        {raw("Gif Files \0*.GIF\0JPEG Files \0*.JPG\0\0"),
         "Gif Files |*.gif;*.[gG][iI][fF]|JPEG Files |*.jpg;*.[jJ][pP][gG]"},
        {raw("HTML Files \0*.HTM;*.HTML\0\0"), "HTML Files |*.htm;*.[hH][tT][mM];*.html;*.[hH][tT][mM][lL]"},
        {raw("Map Files \0*.map\0All Files \0*.*\0\0"), "Map Files |*.map;*.[mM][aA][pP]|All Files |*"},
        {"Gif Files|*.gif||", "Gif Files|*.gif;*.[gG][iI][fF]"},
        {"", ""},
        // A description without patterns ends the list.
        {raw("Odd\0\0"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertFileFilter(c.filter.c_str()), c.wx) << c.wx;
    EXPECT_EQ(ConvertFileFilter(nullptr), "");
}

TEST(DialogsFileDialogRules, DefaultExtension)
{
    struct Case
    {
        const char* path;
        const char* ext;
        const char* out;
    } cases[] = {
        {"/w/page", "htm", "/w/page.htm"},
        {"/w/page.html", "htm", "/w/page.html"},
        {"/w/page", ".htm", "/w/page.htm"},
        {"/w/page", "", "/w/page"},
        {"/w/page", nullptr, "/w/page"},
        {"/w.d/page", "htm", "/w.d/page.htm"},
        {"", "htm", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddDefaultExtension(c.path, c.ext), c.out) << c.path;
}
