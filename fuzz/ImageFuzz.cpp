// Image files: the header check, the decoders behind it, and a write of what was read.

#include "fuzz/FuzzSupport.h"
#include "platform/imaging/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ImageFileInfo info;
    GetImageInfo(bytes, info);
    CRasterImage image;
    ImageTransparency transparency;
    int format = 0;
    if (DecodeImage(bytes, image, transparency, &format)) {
        // Small pictures only: the encoders are not what is tested, and big ones slow the run.
        if (static_cast<long long>(image.Width()) * image.Height() <= 4096) {
            std::string out;
            EncodeImage(image, transparency, format, out);
        }
    }
    return 0;
}
