#pragma once
// libgd, opened the first time an image is read or written. GdOnDemand.cpp defines the functions
// of libgd that ImageFile.cpp calls, in place of libgd's own, so that the program does not load
// libgd and its codecs (HEIF, AVIF, AV1, x265 and more, which we never call) before its first
// window. Without libgd the calls fail as libgd's own failures do (no image, no bytes).

#include "platform/core/SharedLibrary.h"

// The libgd the calls go to ("libgd.so.3").
CSharedLibrary& GdLibrary();
