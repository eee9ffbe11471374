// Every test program that measures text links this file: it points fontconfig at the project's
// own font configuration before the first text is measured, so widths do not depend on the
// fonts a machine happens to have.

#include <pango/pangocairo.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace {

class PinnedFontsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { setenv("FONTCONFIG_FILE", FixturePath("gfx/fonts.conf").c_str(), 1); }
    // The font map's caches live as long as the process; releasing them here keeps the
    // sanitizer build's leak report to what the tests themselves leave behind.
    void TearDown() override { pango_cairo_font_map_set_default(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const g_pinnedFonts =
    ::testing::AddGlobalTestEnvironment(new PinnedFontsEnvironment);

} // namespace

// Fontconfig keeps its configuration and font patterns for the life of the process (and its
// own teardown asserts while another thread still holds a pattern): not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
