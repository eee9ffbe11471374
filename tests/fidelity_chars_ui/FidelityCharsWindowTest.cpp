// "żółć € ✓" typed with the real keyboard events of the display into the page editor's window,
// into a page that declares UTF-8 and into one that declares nothing (Windows-1252): the saved
// bytes hold the characters in the page's charset, and a browser shows them as typed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "elements/HTMLDoc.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "view/ui/FormsView.h"

namespace {

const char kTyped[] = "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x82\xAC \xE2\x9C\x93"; // żółć € ✓

// Handles the display's events for a while.
void Settle(int ms)
{
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// What a program prints, or "" when it cannot run.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Keyboard focus and the pointer of the shared display: runs alone.
class FidelityCharsScreen : public EditorWindowTest
{
};

TEST_F(FidelityCharsScreen, CharactersTypedIntoTheEditorAreSavedInThePagesCharset)
{
    struct Case
    {
        const char* file;
        const char* page;
        std::string saved; // what the saved page holds where the characters were typed
    } cases[] = {
        {"typed-utf8.html",
         "<html><head><meta charset=\"utf-8\"><title>UTF-8</title></head><body><p>x</p></body></html>",
         std::string(kTyped) + "x"},
        {"typed-1252.html", "<html><head><title>1252</title></head><body><p>x</p></body></html>",
         "&#380;\xF3&#322;&#263; \x80 &#10003;x"},
    };
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CString path = web.web + c.file;
        std::ofstream(path.str(), std::ios::binary) << c.page;
        ASSERT_TRUE(editor->OpenPage(FALSE, path));
        CPageWindow* window = editor->GetPageWindow();
        ASSERT_TRUE(window);
        window->Sync();
        Settle(200);
        // The caret before "x", by a click of the real pointer, and the keys of the display.
        CPageView& view = window->GetView();
        const TextSpot x = FindSpot(view, "x");
        ASSERT_TRUE(x.run);
        const wxPoint at = window->ClientToScreen(wxPoint(x.client.x - 2, x.client.y));
        window->SetFocus();
        Settle(300);
        const std::string click =
            "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.5 click 1 sleep 0.5 &";
        ASSERT_EQ(std::system(click.c_str()), 0);
        Settle(1500);
        // One key a character, by its key symbol. xdotool maps a symbol the keyboard lacks onto a
        // spare key, presses it, waits out its delay and takes the mapping back: the window must
        // read the mapping and the key within that delay. Each key is sent once the one before it
        // has arrived and its xdotool has ended, so that a slow window (the sanitized build on a
        // busy machine) is never sent a key while the last one's mapping is still changing.
        const struct
        {
            const char* symbol;
            const char* text;
        } keys[] = {{"zabovedot", "\xC5\xBC"},
                    {"oacute", "\xC3\xB3"},
                    {"lstroke", "\xC5\x82"},
                    {"cacute", "\xC4\x87"},
                    {"space", " "},
                    {"EuroSign", "\xE2\x82\xAC"},
                    {"space", " "},
                    {"U2713", "\xE2\x9C\x93"}};
        std::string sent;
        for (const auto& key : keys) {
            sent += key.text;
            const std::string done = TempDir().str() + "key-sent";
            std::remove(done.c_str());
            const std::string command =
                "(xdotool key --delay 1000 " + std::string(key.symbol) + "; touch '" + done + "') &";
            ASSERT_EQ(std::system(command.c_str()), 0);
            const wxLongLong deadline = wxGetLocalTimeMillis() + 30000;
            bool arrived = false;
            while (wxGetLocalTimeMillis() < deadline && !(arrived && wxFileExists(done))) {
                const TextSpot typed = FindSpot(view, "x");
                arrived = arrived || (typed.run && typed.run->GetText().str() == sent + "x");
                Settle(50);
            }
            const TextSpot now = FindSpot(view, "x");
            ASSERT_TRUE(arrived) << "after " << key.symbol << ": " << (now.run ? now.run->GetText().str() : "");
        }
        Settle(300);
        const TextSpot typed = FindSpot(view, "x");
        ASSERT_TRUE(typed.run);
        EXPECT_EQ(typed.run->GetText().str(), std::string(kTyped) + "x");
        SendCommand(editor, ID_EDITOR_SAVE_PAGE);
        const std::string bytes = FileBytes(path);
        EXPECT_NE(bytes.find(c.saved), std::string::npos) << bytes;

        // A browser shows what was typed.
        const std::string dom = Output("/usr/bin/chromium --headless --no-sandbox --disable-gpu --dump-dom 'file://" +
                                       path.str() + "' 2>/dev/null");
        EXPECT_NE(dom.find(std::string(kTyped) + "x"), std::string::npos) << dom;
    }
}

} // namespace
