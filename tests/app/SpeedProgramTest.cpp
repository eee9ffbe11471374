// What the program binds when it starts: the web browser engine (wxWebView, WebKitGTK) is left to
// the module the previews load when they first show a page. Linked into the program, binding its
// symbols took more than half of the time to the first drawn window. libcurl and libgd, with the
// twenty and more libraries each brings, are opened when first called (platform/net,
// platform/imaging), not by the dynamic loader at start; so are hunspell, the charset detector,
// the ODBC driver manager and ICU (which spells typed names in Latin letters).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "platform/core/AsciiNames.h"
#include "platform/core/CodePage.h"
#include "platform/core/DeclaredEncoding.h"
#include "platform/core/IcuOnDemand.h"
#include "platform/core/Paths.h"
#include "platform/core/SharedLibrary.h"
#include "platform/core/UchardetOnDemand.h"
#include "platform/odbc/Database.h"
#include "platform/odbc/OdbcOnDemand.h"
#include "platform/spell/HunspellOnDemand.h"
#include "platform/spell/Speller.h"
#include "app/ui/FontStart.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/TestSupport.h"

namespace {

// The shared libraries `file` needs, as the dynamic loader resolves them (lower case).
std::string NeededLibraries(const CString& file)
{
    std::string out;
    EXPECT_EQ(0, RunCommand("ldd '" + std::string(file.c_str()) + "'", &out)) << out;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A page's text in Shift_JIS, long enough for the charset detector to be sure.
std::string JapanesePage()
{
    const std::string sentence =
        Converted("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA7"
                  "\xE3\x81\x99\xE3\x80\x82\xE4\xBB\x8A\xE6\x97\xA5\xE3\x81\xAF\xE8\x89\xAF\xE3\x81\x84"
                  "\xE5\xA4\xA9\xE6\xB0\x97\xE3\x81\xA7\xE3\x81\x99\xE3\x81\xAD\xE3\x80\x82",
                  "SHIFT_JIS");
    return sentence + sentence + sentence;
}

} // namespace

TEST(SpeedProgramLinks, TheWebBrowserEngineIsOnlyInItsModule)
{
    const CString program = BinaryDir() + "bin/tradewyn";
    const CString module = BinaryDir() + "lib/tradewyn-webview.so";
    ASSERT_TRUE(FileExists(program));
    ASSERT_TRUE(FileExists(module));
    const std::string programNeeds = NeededLibraries(program);
    const std::string moduleNeeds = NeededLibraries(module);
    // The module's listing shows the names looked for, and the program's is a real listing.
    EXPECT_NE(std::string::npos, programNeeds.find("libwx_gtk3u_core")) << programNeeds;
    for (const char* engine : {"libwx_gtk3u_webview", "libwebkit2gtk", "libjavascriptcoregtk"}) {
        SCOPED_TRACE(engine);
        EXPECT_NE(std::string::npos, moduleNeeds.find(engine)) << moduleNeeds;
        EXPECT_EQ(std::string::npos, programNeeds.find(engine)) << programNeeds;
    }
}

TEST(SpeedProgramLinks, LibcurlAndLibgdAreOpenedOnFirstUseNotAtStart)
{
    // Both are installed: the programs would find them when they need them.
    for (const char* file : {"libcurl.so.4", "libgd.so.3"}) {
        CSharedLibrary library(file);
        EXPECT_TRUE(library.Load()) << library.Problem();
    }
    const CString program = BinaryDir() + "bin/tradewyn";
    const CString server = BinaryDir() + "bin/tradewyn-server";
    ASSERT_TRUE(FileExists(program));
    ASSERT_TRUE(FileExists(server));
    const std::string programNeeds = NeededLibraries(program);
    const std::string serverNeeds = NeededLibraries(server);
    EXPECT_NE(std::string::npos, programNeeds.find("libwx_gtk3u_core")) << programNeeds;
    EXPECT_NE(std::string::npos, serverNeeds.find("libc.so")) << serverNeeds;
    // Each library, and one of the chain it brings that nothing else of the program needs.
    for (const char* loaded :
         {"libcurl", "libkrb5", "libldap", "libssh2", "libgd.so", "libheif", "libavif", "libx265"}) {
        SCOPED_TRACE(loaded);
        EXPECT_EQ(std::string::npos, programNeeds.find(loaded)) << programNeeds;
    }
    // The server sends the scripts' mail through libcurl, also only when a script sends one.
    for (const char* loaded : {"libcurl", "libkrb5", "libldap"}) {
        SCOPED_TRACE(loaded);
        EXPECT_EQ(std::string::npos, serverNeeds.find(loaded)) << serverNeeds;
    }
}

TEST(SpeedProgramLinks, SpellingCharsetDetectionAndOdbcAreOpenedOnFirstUse)
{
    for (CSharedLibrary* library : {&HunspellLibrary(), &UchardetLibrary(), &OdbcLibrary()}) {
        CSharedLibrary installed(library->FileName());
        EXPECT_TRUE(installed.Load()) << installed.Problem();
    }
    const std::string programNeeds = NeededLibraries(BinaryDir() + "bin/tradewyn");
    EXPECT_NE(std::string::npos, programNeeds.find("libwx_gtk3u_core")) << programNeeds;
    // The driver manager's module loader (libltdl) comes only with it.
    for (const char* loaded : {"libhunspell", "libuchardet", "libodbc", "libltdl"}) {
        SCOPED_TRACE(loaded);
        EXPECT_EQ(std::string::npos, programNeeds.find(loaded)) << programNeeds;
    }
    // Opened when first called, the detector finds the page's charset (the speller's and the
    // driver manager's own tests go through the same forwarders), so that the case below, where
    // it cannot be opened, shows the difference.
    EXPECT_EQ(PageCharset::ShiftJis,
              DeclaredPageEncoding("<html><body><p>" + JapanesePage() + "</p></body></html>").charset);
}

// Where one cannot be opened, the work that needs it fails as the program's own failures do, and
// the rest goes on. Each case runs in a new process whose library is a file that is not there
// (nothing before it in this test has opened the real one).
TEST(SpeedProgramLinks, WithoutSpellingCharsetDetectionOrOdbcTheirWorkFailsCleanly)
{
    const std::string page = "<html><body><p>" + JapanesePage() + "</p></body></html>";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HunspellLibrary().UseFile("libtw-missing-hunspell.so");
            CSpeller missing;
            const bool ok = !missing.Start("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic", "") &&
                            !missing.IsStarted() && missing.Suggest("teh").empty();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            UchardetLibrary().UseFile("libtw-missing-uchardet.so");
            // Read as Windows-1252, which keeps the page's bytes.
            std::exit(DeclaredPageEncoding(page).charset == PageCharset::Windows1252 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            OdbcLibrary().UseFile("libtw-missing-odbc.so");
            CDatabase database;
            try {
                database.OpenEx("DSN=nowhere", 0);
            } catch (const CDBException& error) {
                std::fprintf(stderr, "%s\n", error.what());
                std::exit(0);
            }
            std::exit(1);
        },
        testing::ExitedWithCode(0), "Unable to establish ODBC Environment. \\(libtw-missing-odbc\\.so: cannot open");
}

TEST(SpeedProgramLinks, IcuIsOpenedOnlyForANameThatNeedsLatinLetters)
{
    CSharedLibrary installed(IcuLibrary().FileName());
    EXPECT_TRUE(installed.Load()) << installed.Problem();
    const std::string programNeeds = NeededLibraries(BinaryDir() + "bin/tradewyn");
    EXPECT_NE(std::string::npos, programNeeds.find("libwx_gtk3u_core")) << programNeeds;
    EXPECT_EQ(std::string::npos, programNeeds.find("libicu")) << programNeeds;
    // Opened when first called, it spells a Greek shop's name in Latin letters, and a Chinese
    // one, whose every character becomes a syllable.
    EXPECT_EQ(AsciiSpelling("\xce\x91\xce\xbd\xce\xb8\xce\xbf\xcf\x80\xcf\x89\xce\xbb\xce\xb5\xce\xaf\xce\xbf "
                            "\xce\x97 \xce\x9c\xce\xb1\xcf\x81\xce\xb3\xce\xb1\xcf\x81\xce\xaf\xcf\x84\xce\xb1"),
              "Anthopoleio E Margarita");
    EXPECT_EQ(AsciiSpelling("\xe5\x8c\x97\xe4\xba\xac\xe8\x8a\xb1\xe5\xba\x97"), "bei jing hua dian");
}

// Without ICU a name keeps the letters it has. A new process, whose ICU is a file that is not
// there (nothing before it in this test has opened the real one).
TEST(SpeedProgramLinks, WithoutIcuANameKeepsItsLetters)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            IcuLibrary().UseFile("libtw-missing-icu.so");
            std::exit(AsciiSpelling("\xcf\x81\xcf\x8c\xce\xb4\xce\xb1 Caf\xc3\xa9") ==
                              "\xcf\x81\xcf\x8c\xce\xb4\xce\xb1 Caf\xc3\xa9"
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Every thread the program starts (the toolkit starts several before the window is drawn) gets
// its own copy of the program's thread-local block, cleared at the thread's creation: it holds
// pointers and flags, not buffers.
TEST(SpeedProgramLinks, TheThreadLocalBlockIsSmall)
{
    const CString program = BinaryDir() + "bin/tradewyn";
    ASSERT_TRUE(FileExists(program));
    std::string out;
    ASSERT_EQ(0, RunCommand("readelf -lW '" + std::string(program.c_str()) + "'", &out)) << out;
    // "  TLS  offset virtaddr physaddr filesize memsize flags align"
    const size_t at = out.find("\n  TLS ");
    ASSERT_NE(std::string::npos, at) << out;
    std::istringstream line(out.substr(at + 1, out.find('\n', at + 1) - at - 1));
    std::string type, offset, virt, phys, fileSize, memSize;
    ASSERT_TRUE(line >> type >> offset >> virt >> phys >> fileSize >> memSize) << out;
    const unsigned long bytes = std::stoul(memSize, nullptr, 16);
    EXPECT_GT(bytes, 0u);
    EXPECT_LT(bytes, 4096u) << "thread-local block of " << bytes << " bytes";
}

// The font set-up the main frame begins while it is being built is the one its windows then use:
// the font map made first on the windows' thread is the map their text is measured and drawn with.
TEST(SpeedFontStart, TheWindowsMeasureTextWithTheMapStartedFirst)
{
    ASSERT_TRUE(AppTestReady()) << "wx did not start";
    PangoFontMap* started = StartFontConfiguration();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(StartFontConfiguration(), started) << "made once";

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Fonts");
    auto* label = new wxStaticText(frame, wxID_ANY, "Build Web");
    PangoContext* context = gtk_widget_get_pango_context(label->GetHandle());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(pango_context_get_font_map(context), started);
    // The text is really measured through it.
    EXPECT_GT(label->GetTextExtent("Build Web").GetWidth(), 0);
    frame->Destroy();

    // Each thread has a default map of its own: the set-up must begin on the windows' thread.
    PangoFontMap* elsewhere = nullptr;
    std::thread([&elsewhere] { elsewhere = StartFontConfiguration(); }).join();
    EXPECT_NE(elsewhere, nullptr);
    EXPECT_NE(elsewhere, started);
}
