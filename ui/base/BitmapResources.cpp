/*
 * Holds one replaceable loader and asks it again on every LoadBitmapResource call; no bitmap is
 * kept here between calls.
 */
#include "ui/base/BitmapResources.h"

#include <utility>

namespace {
BitmapResourceLoader& slot()
{
    static BitmapResourceLoader loader;
    return loader;
}
} // namespace

BitmapResourceLoader SetBitmapResourceLoader(BitmapResourceLoader loader)
{
    BitmapResourceLoader old = std::move(slot());
    slot() = std::move(loader);
    return old;
}

wxBitmap LoadBitmapResource(UINT id)
{
    const BitmapResourceLoader& l = slot();
    return l ? l(id) : wxBitmap();
}
