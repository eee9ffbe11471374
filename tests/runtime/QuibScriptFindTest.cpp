// Which pages the runtime runs: a page with its script beside it, or a page that holds a SERVER
// block anywhere in it, however large the page and wherever the block starts.

#include <gtest/gtest.h>

#include <string>

#include "runtime/QuibFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using QuibScriptFind = TwTest;

// Filler text with markup in it, so that many "<" are looked at and passed over.
std::string Filler(size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "<p>Some text of the page <b>with</b> tags.</p>\n";
    text.resize(size);
    return text;
}

TEST_F(QuibScriptFind, QuibServerBlockIsFoundWhereverItStarts)
{
    const size_t block = 64 * 1024;
    const struct
    {
        const char* what;
        size_t at;          // where the tag starts
        const char* tag;    // the tag written there
        size_t after;       // filler bytes after it
        bool script;
    } cases[] = {
        {"at the start", 0, "<SERVER language=quib>", 100, true},
        {"ending a block exactly", block - 7, "<SERVER", 100, true},
        {"one byte into the next block", block - 6, "<SERVER", 100, true},
        {"split after its first byte", block - 1, "<SERVER", 100, true},
        {"starting the second block", block, "<SERVER", 100, true},
        {"in any case, far in", 3 * block + 123, "<server", 100, true},
        {"as the last bytes of the page", 2 * block + 5, "<SERVER", 0, true},
        {"cut short at the end of the page", 2 * block + 5, "<SERVE", 0, false},
        {"cut short at the end of a block", block - 6, "<SERVE", 0, false},
        {"another tag", block - 3, "<SERVICE", 100, false},
        {"none in a large page", 5 * block, "", 1000, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "web/page" + std::to_string(i++) + ".html";
        const std::string page = Filler(c.at) + c.tag + Filler(c.after);
        const std::string path = WriteTempFile(name.c_str(), page).c_str();
        std::string script, sections;
        EXPECT_EQ(c.script, FindQuibScript(path, script, sections));
        if (c.script) {
            EXPECT_EQ(path, script);
            EXPECT_EQ(path, sections);
        }
    }
}

} // namespace
