/*
 * Holds process-wide editor settings: a stored flag, and two replaceable hooks that are asked
 * afresh on every query.
 */
#include "view/EditorState.h"

#include <utility>

namespace {

// The function-local static is constructed on first use, so a hook can be set even during static
// initialization.
std::function<int()>& ViewModeHook()
{
    static std::function<int()> hook;
    return hook;
}

std::function<bool()>& BlockingHook()
{
    static std::function<bool()> hook;
    return hook;
}

bool g_backgroundImageShown = true;

} // namespace

void SetBackgroundImageShown(bool shown)
{
    g_backgroundImageShown = shown;
}

bool IsBackgroundImageShown()
{
    return g_backgroundImageShown;
}

void SetEditorViewModeHook(std::function<int()> hook)
{
    ViewModeHook() = std::move(hook);
}

int GetEditorViewMode()
{
    return ViewModeHook() ? ViewModeHook()() : EditorViewMode::Wysiwyg;
}

void SetServerCallBlockingHook(std::function<bool()> hook)
{
    BlockingHook() = std::move(hook);
}

bool IsServerCallBlocking()
{
    return BlockingHook() && BlockingHook()();
}
