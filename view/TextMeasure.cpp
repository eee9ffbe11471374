#include "view/TextMeasure.h"

#include <algorithm>
#include <cctype>

#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LayoutPosition.h"
#include "view/LineList.h"

namespace {
const CTString* RunOf(const CLayoutBox& box)
{
    const CHtmlNode* node = box.GetElement();
    return node && node->IsType(ElementType::TString) ? static_cast<const CTString*>(node) : nullptr;
}

// Selects the run's font for the life of the object.
class RunFont
{
public:
    RunFont(CCanvas& canvas, const CTString& run) : m_canvas(canvas), m_previous(canvas.GetFont())
    {
        SelectLeafFont(canvas, run);
    }
    ~RunFont() { SelectFontIfOther(m_canvas, m_previous); }

private:
    CCanvas& m_canvas;
    LOGFONT m_previous;
};
} // namespace

int MeasureTextRange(CCanvas& canvas, const CTString& run, int from, int to, SIZE* charSize)
{
    const CString& text = run.GetText();
    const int length = text.GetLength();
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    RunFont font(canvas, run);
    const char* bytes = text;
    if (charSize) *charSize = to < length ? canvas.GetTextExtentUtf8(bytes + to, run.NextCharOffset(to) - to) : SIZE{};
    return to > from ? canvas.GetTextExtentUtf8(bytes + from, to - from).cx : 0;
}

int TextCaretX(CCanvas& canvas, const CLayoutBox& box, int offset)
{
    const CTString* run = RunOf(box);
    if (!run || offset <= box.GetStart()) return box.m_x;
    if (offset >= box.GetEnd()) return box.m_x + box.m_nWidth;
    return box.m_x + MeasureTextRange(canvas, *run, box.GetStart(), offset);
}

void TextCaretAtX(CCanvas& canvas, CLayoutBox& box, int x, CLayoutPosition& pos)
{
    const CTString* run = RunOf(box);
    int offset = box.GetStart();
    if (run) {
        RunFont font(canvas, *run);
        const char* bytes = run->GetText();
        // Each character's right edge is the width of the prefix that ends with it, so kerning
        // between neighbours is counted as the text is drawn.
        while (offset < box.GetEnd()) {
            const int next = run->NextCharOffset(offset);
            const int right = box.m_x + canvas.GetTextExtentUtf8(bytes + box.GetStart(), next - box.GetStart()).cx;
            if (right > x) break;
            offset = next;
        }
    }
    pos.Set(&box, offset);
    pos.m_bTrailing = false;
}

bool LineCaretAtX(CCanvas& canvas, const CLayoutLine& line, int x, CLayoutPosition& pos)
{
    if (line.IsEmpty()) return false;
    if (x <= line.FirstBox()->m_x) return line.PlaceAtLineStart(pos);
    const CLayoutBox& last = *line.LastBox();
    if (x >= last.m_x + last.m_nWidth) return line.PlaceAtLineEnd(pos);
    for (const auto& box : line.GetBoxes()) {
        if (box->m_x + box->m_nWidth < x) continue;
        if (!box->GetElement() || !box->GetElement()->TakesCaret()) continue;
        if (RunOf(*box))
            TextCaretAtX(canvas, *box, x, pos);
        else {
            pos.Set(box.get(), box->GetStart());
            pos.m_bTrailing = false;
        }
        return true;
    }
    return line.PlaceAtLineEnd(pos);
}

bool IsWordByte(char c)
{
    // The bytes of UTF-8 characters beyond ASCII count as word bytes: letters of other alphabets.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || static_cast<unsigned char>(c) >= 0x80;
}

int FindWordStart(CLayoutPosition& pos, CLayoutBox& box)
{
    const CTString* run = RunOf(box);
    if (!run) return 1;
    const char* text = run->GetText();
    int offset;
    if (pos.m_pBox == &box && pos.m_nOffset >= box.GetStart() && pos.m_nOffset < box.GetEnd()) {
        offset = pos.m_nOffset;
        if (!IsWordByte(text[offset])) --offset;
    } else
        offset = box.GetEnd() - 1;
    while (offset >= box.GetStart() && !IsWordByte(text[offset]))
        --offset;
    while (offset >= box.GetStart() && IsWordByte(text[offset]))
        --offset;
    if (offset < box.GetStart()) return 1; // the word may begin in the box before
    pos.Set(&box, offset + 1);
    return 0;
}

int FindWordEnd(CLayoutPosition& pos, CLayoutBox& box)
{
    const CTString* run = RunOf(box);
    if (!run) return 1;
    const char* text = run->GetText();
    int offset = pos.m_pBox == &box && pos.m_nOffset >= box.GetStart() ? pos.m_nOffset : box.GetStart();
    while (offset < box.GetEnd() && IsWordByte(text[offset]))
        ++offset;
    if (offset >= box.GetEnd()) return 1; // the word may go on in the next box
    pos.Set(&box, offset);
    return 0;
}
