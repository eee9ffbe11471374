// Every test program that measures text links this file: it points fontconfig at the project's
// own font configuration before the first text is measured, so widths do not depend on the
// fonts a machine happens to have.

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace {

class PinnedFontsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { setenv("FONTCONFIG_FILE", FixturePath("gfx/fonts.conf").c_str(), 1); }
};

[[maybe_unused]] ::testing::Environment* const g_pinnedFonts =
    ::testing::AddGlobalTestEnvironment(new PinnedFontsEnvironment);

} // namespace
