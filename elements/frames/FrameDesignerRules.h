#pragma once
// What the frames designer's menus and dialogs decide, without a window: which items a pane's
// menu offers, how the Frame Input and Insert New Frame Set values are read, and how the frame
// properties map to a frame's attributes. The dialogs show the texts and keep the values.

#include "elements/frames/FrameNodes.h"
#include "platform/core/CString.h"

#include <functional>
#include <vector>

// A pane can be deleted when its frameset is nested or keeps another pane.
bool IsPaneDeletable(const CFramePane& pane);

// The texts of the insert and delete items by the orientation of the pane's frameset (0 rows,
// 1 columns).
CString InsertItemText(bool before, int orientation);
CString DeleteItemText(int orientation);
// The Frame Input dialog's caption for an insert.
CString InsertCaption(bool before, int orientation);

// The entries of a new frameset of `count` frames: relative, weight 1, an equal share each.
std::vector<CFrameSizeEntry> NewFramesetEntries(int count);

// Frame Input OK: the value text (at most 4 characters are read) with the chosen kind. An empty
// text gives the message and keeps the dialog open.
struct CFrameInputResult
{
    bool ok = false;
    CFrameSizeEntry entry;
    CString message;
};
CFrameInputResult ReadFrameInput(const CString& text, int kind);

// Insert New Frame Set OK: the count text (at most 4 characters) for the orientation.
struct CFramesetCountResult
{
    bool ok = false;
    int count = 0;
    CString message;
};
CFramesetCountResult ReadFramesetCount(const CString& text, int orientation);

// The frame properties sheet: the URL page's location as a source ("file://" alone is none),
// and the scrolling radios as the attribute's value (0 auto, 1 yes, 2 no).
CString FrameSourceFromLocation(const CString& location);
int ScrollingFromChoice(bool automatic, bool always, bool never);

// The Save Changes dialog's location line.
CString SaveChangesLocationText(const CString& location);

// The Frame Input dialog's first value and kind: the pane's entry, or "1" Relative.
struct CFrameInputStart
{
    CString text;
    int kind = CFrameSizeEntry::Relative;
};
CFrameInputStart FrameInputStart(const CFrameSizeEntry* entry);

// The values of the Frame Properties sheet: the URL page's location and the attributes page's
// name, scrolling radios and resizing check box.
struct CFrameDialogValues
{
    // With attributes: the frame's; without (a new frame): automatic scroll bars, resizable.
    explicit CFrameDialogValues(const CFrameAttributes* attributes);
    // After OK: the attributes, the source made site-relative by `siteRelative` (none: as it is).
    CFrameAttributes GetFrameAttributes(const std::function<CString(const CString&)>& siteRelative = {}) const;

    CString location;
    CString name;
    bool automatic = false, always = false, never = false, resizable = false;
    CFrameAttributes original; // the margins travel unchanged
};
