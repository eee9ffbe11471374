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

// The width of the bytes from `from` to `to` as they are measured and drawn within the text that
// runs on to `end`: in that text's pieces, the last one cut short at `to`.
int PiecesWidth(const CCanvas& canvas, const char* bytes, int from, int to, int end)
{
    int width = 0;
    for (int start = from; start < to;) {
        const int pieceEnd = std::min(TextPieceEnd(bytes, start, end, true), to);
        width += canvas.GetTextExtentUtf8(bytes + start, pieceEnd - start).cx;
        start = pieceEnd;
    }
    return width;
}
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
    return PiecesWidth(canvas, bytes, from, to, to);
}

int TextCaretX(CCanvas& canvas, const CLayoutBox& box, int offset)
{
    const CTString* run = RunOf(box);
    if (!run || offset <= box.GetStart()) return box.m_x;
    if (offset >= box.GetEnd()) return box.m_x + box.m_nWidth;
    RunFont font(canvas, *run);
    return box.m_x + PiecesWidth(canvas, run->GetText(), box.GetStart(), offset, box.GetEnd());
}

void TextCaretAtX(CCanvas& canvas, CLayoutBox& box, int x, CLayoutPosition& pos)
{
    const CTString* run = RunOf(box);
    int offset = box.GetStart();
    if (run) {
        RunFont font(canvas, *run);
        const char* bytes = run->GetText();
        const int end = box.GetEnd();
        // The box's text was measured in pieces: whole pieces left of x are passed over at once.
        int pieceStart = offset, pieceX = box.m_x;
        for (;;) {
            const int pieceEnd = TextPieceEnd(bytes, pieceStart, end, true);
            if (pieceEnd >= end) break;
            const int right = pieceX + canvas.GetTextExtentUtf8(bytes + pieceStart, pieceEnd - pieceStart).cx;
            if (right > x) break;
            pieceStart = pieceEnd;
            pieceX = right;
        }
        offset = pieceStart;
        const int pieceEnd = TextPieceEnd(bytes, pieceStart, end, true);
        // Each character's right edge is the width of the prefix of its piece that ends with it,
        // so kerning between neighbours is counted as the text is drawn.
        while (offset < pieceEnd) {
            const int next = run->NextCharOffset(offset);
            const int right = pieceX + canvas.GetTextExtentUtf8(bytes + pieceStart, next - pieceStart).cx;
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
