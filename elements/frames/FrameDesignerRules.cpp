/*
 * Works out menu texts, starting sizes and dialog results for framesets from plain values, without
 * shared state. The two Read functions return a result whose ok flag says whether the value or the
 * message counts. CFrameDialogValues splits a frame's attributes into dialog values and joins them
 * again through the small mapping functions.
 */
#include "elements/frames/FrameDesignerRules.h"

#include <cctype>

bool IsPaneDeletable(const CFramePane& pane)
{
    const CFramesetNode* frameset = pane.m_pParent;
    // Refuses a pane without a frameset and the last pane of the outermost one.
    return frameset && (frameset->m_pParentPane || frameset->GetPanes().size() >= 2);
}

CString InsertItemText(bool before, int orientation)
{
    // The & marks the menu access key, which InsertCaption leaves out. Orientations other than 1
    // count as rows.
    return CString(orientation == 1 ? "Insert Column " : "Insert Row ") + (before ? "&Before..." : "&After...");
}

CString DeleteItemText(int orientation)
{
    return orientation == 1 ? "&Delete Column" : "&Delete Row";
}

CString InsertCaption(bool before, int orientation)
{
    return CString(orientation == 1 ? "Insert Column " : "Insert Row ") + (before ? "Before" : "After");
}

std::vector<CFrameSizeEntry> NewFramesetEntries(int count)
{
    // Also keeps the division below from a zero count. The share is a whole number: 3 frames get
    // 33 each.
    if (count < 1) return {};
    return std::vector<CFrameSizeEntry>(static_cast<size_t>(count), CFrameSizeEntry{2, 1, 100 / count});
}

CFrameInputResult ReadFrameInput(const CString& text, int kind)
{
    CFrameInputResult result;
    const CString value = text.Left(4);
    if (value.IsEmpty()) {
        result.message = "The Value has not been specified";
        return result;
    }
    int number = 0;
    // Reading stops at the first character that is not a digit, so "12px" gives 12 and "abc" gives
    // 0. Four characters cannot overflow the number.
    for (int i = 0; i < value.GetLength() && std::isdigit(static_cast<unsigned char>(value[i])); ++i)
        number = number * 10 + (value[i] - '0');
    result.ok = true;
    result.entry = CFrameSizeEntry{kind >= 0 && kind <= 2 ? kind : 2, number, number};
    return result;
}

CFramesetCountResult ReadFramesetCount(const CString& text, int orientation)
{
    CFramesetCountResult result;
    const CString value = text.Left(4);
    if (value.IsEmpty()) {
        result.message = orientation == 1 ? "No. of columns not Specified" : "No. of rows not Specified";
        return result;
    }
    int at = 0;
    bool negative = false;
    if (value[0] == '-' || value[0] == '+') {
        negative = value[0] == '-';
        at = 1;
    }
    // A sign alone leaves no digits and is refused.
    bool digits = at < value.GetLength();
    int number = 0;
    for (; at < value.GetLength(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(value[at]))) digits = false;
        // Runs on past a wrong character, but digits is false by then and the number is not used.
        number = number * 10 + (value[at] - '0');
    }
    // "+5" gives 5, while "-5" and "0" are refused.
    if (!digits || negative || number < 1) {
        result.message = "Invalid Values entered!!";
        return result;
    }
    result.ok = true;
    result.count = number;
    return result;
}

CString FrameSourceFromLocation(const CString& location)
{
    return location == "file://" ? CString() : location;
}

int ScrollingFromChoice(bool automatic, bool always, bool never)
{
    // The first choice set wins, and none set means automatic.
    if (automatic) return 0;
    if (always) return 1;
    return never ? 2 : 0;
}

CString SaveChangesLocationText(const CString& location)
{
    return location.IsEmpty() ? CString("\\Untitled") : location;
}

CFrameInputStart FrameInputStart(const CFrameSizeEntry* entry)
{
    CFrameInputStart start;
    if (!entry) {
        start.text = "1";
        return start;
    }
    start.text.Format("%d", entry->value);
    // A kind outside 0 to 2 is shown as Relative.
    start.kind = entry->kind >= 0 && entry->kind <= 2 ? entry->kind : CFrameSizeEntry::Relative;
    return start;
}

CFrameDialogValues::CFrameDialogValues(const CFrameAttributes* attributes)
{
    if (!attributes) {
        automatic = resizable = true;
        return;
    }
    original = *attributes;
    location = attributes->source;
    name = attributes->name;
    automatic = attributes->scrolling == 0;
    always = attributes->scrolling == 1;
    never = attributes->scrolling == 2;
    resizable = attributes->resizable;
}

CFrameAttributes
CFrameDialogValues::GetFrameAttributes(const std::function<CString(const CString&)>& siteRelative) const
{
    CFrameAttributes attributes = original;
    attributes.source = FrameSourceFromLocation(location);
    if (siteRelative && !attributes.source.IsEmpty()) attributes.source = siteRelative(attributes.source);
    attributes.name = name;
    attributes.scrolling = ScrollingFromChoice(automatic, always, never);
    attributes.resizable = resizable;
    return attributes;
}
