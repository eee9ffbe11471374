// The program's code page: which one a user's language takes, how text goes to and from it, and
// what it cannot hold; the language bytes tables declare it with; paths of any name.
#include <gtest/gtest.h>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

class PlatformActiveCodePage : public TwTest
{
protected:
    void TearDown() override
    {
        SetActiveCodePage(PageCharset::Windows1252);
        TwTest::TearDown();
    }
};

TEST_F(PlatformActiveCodePage, EachLanguageTakesItsWindowsCodePage)
{
    const struct
    {
        const char* locale;
        int codePage;
    } cases[] = {
        {"el_GR.UTF-8", 1253}, {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},
        {"bg_BG.UTF-8", 1251}, {"sr_RS", 1251},       {"sr_RS@latin", 1250},
        {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250},       {"hu_HU", 1250},
        {"tr_TR.UTF-8", 1254}, {"he_IL", 1255},       {"ar_EG.UTF-8", 1256},
        {"lt_LT", 1257},       {"lv_LV.UTF-8", 1257}, {"vi_VN", 1258},
        {"th_TH.UTF-8", 874},  {"de_DE.UTF-8", 1252}, {"da_DK@euro", 1252},
        {"C.UTF-8", 1252},     {"POSIX", 1252},       {"", 1252},
        {"EL_gr.utf8", 1253},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageNumber(CodePageOfLocale(c.locale)), c.codePage) << c.locale;
}

TEST_F(PlatformActiveCodePage, TextKeepsItsLettersInItsCodePageAndSaysWhatItCannotHold)
{
    const struct
    {
        PageCharset codePage;
        const char* utf8;
        const char* bytes; // "?" for each character the code page cannot hold
        bool lossless;
    } cases[] = {
        // "Κόκκινα τριαντάφυλλα 12,90 €"
        {PageCharset::Windows1253,
         "\xce\x9a\xcf\x8c\xce\xba\xce\xba\xce\xb9\xce\xbd\xce\xb1 \xcf\x84\xcf\x81\xce\xb9\xce\xb1\xce\xbd\xcf\x84"
         "\xce\xac\xcf\x86\xcf\x85\xce\xbb\xce\xbb\xce\xb1 12,90 \xe2\x82\xac",
         "\xca\xfc\xea\xea\xe9\xed\xe1 \xf4\xf1\xe9\xe1\xed\xf4\xdc\xf6\xf5\xeb\xeb\xe1 12,90 \x80", true},
        {PageCharset::Windows1252, "\xce\x9a\xcf\x8c caf\xc3\xa9", "?? caf\xe9", false},
        // "Łódź" and "Розы"
        {PageCharset::Windows1250, "\xc5\x81\xc3\xb3\x64\xc5\xba", "\xa3\xf3\x64\x9f", true},
        {PageCharset::Windows1251, "\xd0\xa0\xd0\xbe\xd0\xb7\xd1\x8b", "\xd0\xee\xe7\xfb", true},
        {PageCharset::Windows1253, "\xc5\x81\xc3\xb3\x64\xc5\xba", "??d?", false},
        {PageCharset::Windows1252, "Caf\xc3\xa9 ? 32,5", "Caf\xe9 ? 32,5", true},
    };
    for (const auto& c : cases) {
        bool lossless = !c.lossless;
        EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage, &lossless), c.bytes) << c.utf8;
        EXPECT_EQ(lossless, c.lossless) << c.utf8;
        if (c.lossless) EXPECT_EQ(Utf8FromCodePage(c.bytes, c.codePage), c.utf8) << c.utf8;
        // The active code page is the one the program's own text uses.
        SetActiveCodePage(c.codePage);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.bytes) << c.utf8;
    }
}

TEST_F(PlatformActiveCodePage, TablesDeclareTheirCodePageAsDbaseNamesIt)
{
    const struct
    {
        PageCharset codePage;
        unsigned char languageByte;
    } cases[] = {
        {PageCharset::Windows1252, 0x03}, {PageCharset::Windows1250, 0xC8}, {PageCharset::Windows1251, 0xC9},
        {PageCharset::Windows1253, 0xCB}, {PageCharset::Windows1254, 0xCA}, {PageCharset::Windows1255, 0x7D},
        {PageCharset::Windows1256, 0x7E}, {PageCharset::Windows1257, 0xCC}, {PageCharset::Windows874, 0x7C},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DbaseLanguageByte(c.codePage), c.languageByte) << CodePageNumber(c.codePage);
}

TEST_F(PlatformActiveCodePage, PathsKeepTheNamesTheFileSystemGivesThem)
{
    // "Τριαντάφυλλα κόκκινα.jpg", a name Windows-1252 cannot hold, and "Café.jpg", one it can.
    const std::string greek = "\xce\xa4\xcf\x81\xce\xb9\xce\xb1\xce\xbd\xcf\x84\xce\xac\xcf\x86\xcf\x85\xce\xbb\xce\xbb"
                              "\xce\xb1 \xce\xba\xcf\x8c\xce\xba\xce\xba\xce\xb9\xce\xbd\xce\xb1.jpg";
    const std::string cafe = "Caf\xc3\xa9.jpg";
    for (const PageCharset codePage : {PageCharset::Windows1252, PageCharset::Windows1253, PageCharset::Windows1251}) {
        SetActiveCodePage(codePage);
        for (const std::string& name : {greek, cafe}) {
            const std::string path = (TempDir() + "pictures/").str() + name;
            WriteTempFile(CString("pictures/") + CString(name), "picture");
            const CString held = PathFromFs(path);
            EXPECT_EQ(FsPath(held), path) << CodePageNumber(codePage);
            EXPECT_TRUE(FileExists(held)) << CodePageNumber(codePage) << " " << name;
            // As a dialog or a page's link holds it: UTF-8.
            EXPECT_TRUE(FileExists(CString(path))) << CodePageNumber(codePage) << " " << name;
        }
    }
    // Lookups without regard to case never take one name of another script for another:
    // "Ίρις.jpg" is no "Ρόδα.jpg", whose letters Windows-1252 cannot hold either.
    SetActiveCodePage(PageCharset::Windows1252);
    WriteTempFile("lookup/\xce\xa1\xcf\x8c\xce\xb4\xce\xb1.jpg", "rose");
    EXPECT_TRUE(FileExists(TempDir() + "lookup/\xce\xa1\xcf\x8c\xce\xb4\xce\xb1.JPG"));
    EXPECT_FALSE(FileExists(TempDir() + "lookup/\xce\x8a\xcf\x81\xce\xb9\xcf\x82.jpg"));
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(TempDir() + "lookup/\xce\x8a\xcf\x81\xce\xb9\xcf\x82.jpg", bytes));

    // A path in the program's code page, as profiles written before keep it.
    SetActiveCodePage(PageCharset::Windows1252);
    EXPECT_EQ(FsPath("/webs/Caf\xe9/"), "/webs/Caf\xc3\xa9/");
    SetActiveCodePage(PageCharset::Windows1253);
    EXPECT_EQ(FsPath("/webs/\xd1\xfc\xe4\xe1/"), "/webs/\xce\xa1\xcf\x8c\xce\xb4\xce\xb1/");
}

} // namespace
