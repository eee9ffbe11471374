#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

// Tests find built tools and fixtures through these two folders; each must be the real one.
TEST(PlatformTestSupport, KnowsTheSourceAndBuildFolders)
{
    EXPECT_TRUE(FileExists(SourceDir() + "tests/support/TestSupport.h")) << SourceDir().c_str();
    EXPECT_TRUE(FileExists(BinaryDir() + "CMakeCache.txt")) << BinaryDir().c_str();
}
