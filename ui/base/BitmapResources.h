#pragma once
// The program's bitmaps by resource id, as the application supplies them. Until it installs a
// loader every id gives an invalid bitmap, which the painters treat as "no bitmap".

#include <functional>

#include <wx/bitmap.h>

#include "platform/core/WinTypes.h"

using BitmapResourceLoader = std::function<wxBitmap(UINT id)>;
BitmapResourceLoader SetBitmapResourceLoader(BitmapResourceLoader loader);
wxBitmap LoadBitmapResource(UINT id);
