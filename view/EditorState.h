#pragma once
// What the page view asks of the editor that shows it: the editor frame's view mode (the page
// view takes the caret, keys and the mouse only while the frame shows it), whether a call into
// the local server is blocking (the view then takes no keys or characters, and its commands are
// disabled), whether pages show their background picture, and the folder the program's server
// serves. Each editor hands its own answers to the page views it shows, so two editors in one
// process answer apart; a view no editor shows is shown, nothing blocks, the background picture
// shows and site addresses find nothing.

#include "platform/core/CString.h"

namespace EditorViewMode {
// The frame shows the raw HTML view (1) or the page view (3); no other value occurs.
constexpr int RawHtml = 1, Wysiwyg = 3;
} // namespace EditorViewMode

class IPageViewEditor
{
public:
    virtual ~IPageViewEditor() = default;
    // EditorViewMode::RawHtml or EditorViewMode::Wysiwyg.
    virtual int GetViewMode() const = 0;
    virtual bool IsServerCallBlocking() const = 0;
    // View > Background Image: whether the pages the editor shows show their background picture.
    virtual bool ShowsBackgroundImage() const = 0;
    // The folder site addresses of pictures ("/...") name files of; empty when there is none.
    virtual CString GetServerFolder() const = 0;
};
