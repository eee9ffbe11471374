/*
 * Defines libgd's functions under their own names and passes each call on to the real library.
 * Each one looks up its target on its first call, keeps the pointer in a local static and calls
 * through it; all of them share the library object from GdLibrary. When the lookup yields null,
 * the call returns a failure value or does nothing, so callers need only their usual checks.
 */
#include "platform/imaging/GdOnDemand.h"

#include <gd.h>

CSharedLibrary& GdLibrary()
{
    // Constructed on the first call, which C++ makes thread-safe. ImageFile.cpp uses this same
    // object to load the library and explain a failure before it decodes.
    static CSharedLibrary library("libgd.so.3");
    return library;
}

extern "C" {

void gdSetErrorMethod(gdErrorMethod method)
{
    // The lookup runs once, and its result, null included, stays for the life of the process.
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdSetErrorMethod);
    if (real) real(method);
}

gdImagePtr gdImageCreate(int width, int height)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageCreate);
    return real ? real(width, height) : nullptr;
}

gdImagePtr gdImageCreateTrueColor(int width, int height)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageCreateTrueColor);
    return real ? real(width, height) : nullptr;
}

void gdImageDestroy(gdImagePtr im)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageDestroy);
    if (real) real(im);
}

int gdImageColorAllocate(gdImagePtr im, int r, int g, int b)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageColorAllocate);
    // Entry 0 is a valid colour, so failure has to be negative; the palette code tests for less
    // than 0.
    return real ? real(im, r, g, b) : -1;
}

void gdImageColorTransparent(gdImagePtr im, int colour)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageColorTransparent);
    if (real) real(im, colour);
}

void gdImageAlphaBlending(gdImagePtr im, int blending)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageAlphaBlending);
    if (real) real(im, blending);
}

void gdImageSaveAlpha(gdImagePtr im, int save)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageSaveAlpha);
    if (real) real(im, save);
}

int gdImageTrueColorToPaletteSetMethod(gdImagePtr im, int method, int speed)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageTrueColorToPaletteSetMethod);
    return real ? real(im, method, speed) : 0;
}

gdImagePtr gdImageCreatePaletteFromTrueColor(gdImagePtr im, int dither, int colours)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageCreatePaletteFromTrueColor);
    // The result is a new picture; the source stays the caller's to destroy.
    return real ? real(im, dither, colours) : nullptr;
}

gdImagePtr gdImageCreateFromGifPtr(int size, void* data)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageCreateFromGifPtr);
    return real ? real(size, data) : nullptr;
}

gdImagePtr gdImageCreateFromJpegPtrEx(int size, void* data, int ignoreWarning)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageCreateFromJpegPtrEx);
    return real ? real(size, data, ignoreWarning) : nullptr;
}

gdImagePtr gdImageCreateFromPngPtr(int size, void* data)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageCreateFromPngPtr);
    return real ? real(size, data) : nullptr;
}

void* gdImageGifPtr(gdImagePtr im, int* size)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageGifPtr);
    // On null, `size` is left untouched, so callers must test the pointer before using the length.
    return real ? real(im, size) : nullptr;
}

void* gdImagePngPtr(gdImagePtr im, int* size)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImagePngPtr);
    return real ? real(im, size) : nullptr;
}

void* gdImageJpegPtr(gdImagePtr im, int* size, int quality)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdImageJpegPtr);
    return real ? real(im, size, quality) : nullptr;
}

// Buffers from the Gif, Png and Jpeg writers above come from libgd's allocator and must be
// released here, not with free or delete.
void gdFree(void* memory)
{
    static const auto real = TW_LIBRARY_FUNCTION(GdLibrary(), gdFree);
    if (real) real(memory);
}

} // extern "C"
