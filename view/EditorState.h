#pragma once
// What the page view asks of the editor around it: the editor frame's view mode (the page view
// takes the caret, keys and the mouse only while the frame shows it) and whether a call into the
// local server is blocking (the view then takes no keys or characters, and its commands are
// disabled). The editor frame and the local-server library install the answers; without them the
// page view is shown and nothing blocks.

#include <functional>

namespace EditorViewMode {
// The frame shows the raw HTML view (1) or the page view (3); no other value occurs.
constexpr int RawHtml = 1, Wysiwyg = 3;
} // namespace EditorViewMode

void SetEditorViewModeHook(std::function<int()> hook);
int GetEditorViewMode();

// View > Background Image: whether the pages the editor shows show their background picture
// (shown until switched off; the editor frame sets it from its own switch). The page view hands
// it to its page's layout host.
void SetBackgroundImageShown(bool shown);
bool IsBackgroundImageShown();

void SetServerCallBlockingHook(std::function<bool()> hook);
bool IsServerCallBlocking();
