// libgd is opened when an image is first read or written. Where it cannot be, reading an image
// fails with the reason, naming the library, writing one fails, and what needs only the file's
// header (its size) still works. The case runs in a new process whose libgd is a file that is
// not there.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/imaging/GdOnDemand.h"
#include "platform/imaging/ImageFile.h"
#include "tests/support/TestSupport.h"

class SpeedGdOnDemand : public TwTest
{
};

TEST_F(SpeedGdOnDemand, ImagesWithoutLibgdFailWithTheReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GdLibrary().UseFile("libtw-missing-gd.so.3");
            bool ok = true;
            for (const char* fixture : {"gfx/button.gif", "gfx/halfclear.png", "gfx/photo.jpg"}) {
                ImageFileInfo info;
                ok = ok && GetImageFileInfo(FixturePath(fixture), info) && info.width > 0;
                CRasterImage image;
                CString error;
                ok = ok && !LoadImageFile(FixturePath(fixture), image, nullptr, &error) && image.IsNull();
                std::fprintf(stderr, "%s: %s\n", fixture, error.c_str());
            }
            for (int format : {kImageFormatGif, kImageFormatJpeg, kImageFormatPng}) {
                std::string bytes;
                ok = ok && !EncodeImage(CRasterImage(4, 4), format, bytes) && bytes.empty();
            }
            TearDown();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "gfx/photo.jpg: The image library cannot be loaded \\(libtw-missing-gd\\.so\\.3: cannot open");
}
