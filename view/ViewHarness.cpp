/*
 * Drives a page view with simulated mouse, key and drag input and reads the outcome back as text.
 * The gestures here send their raw events to m_view inside a Step, while the selected text is read
 * from the view that Active() answers. Run ties these together: it turns script lines into calls
 * of the gesture methods, then reports the rectangles in m_last, the caret and the selection.
 */
#include "view/ViewHarness.h"

#include "view/DragDrop.h"

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"

#include <sstream>

#include "elements/TString.h"

CViewHarness::CViewHarness(const std::string& html, int width, int height, int kind) : m_view(kind)
{
    m_view.Resize(width, height);
    m_view.LoadBuffer(html);
    m_view.SetFocus(true);
    m_view.Update();
}

void CViewHarness::Drag(int x1, int y1, int x2, int y2, int steps)
{
    // With zero or negative steps there is still one move, straight to the end point. Integer
    // division spaces the others: from x 10 to 20 in 4 steps the moves go to 12, 15, 17 and 20.
    steps = std::max(steps, 1);
    Step([&] {
        m_view.OnLButtonDown(x1, y1, false);
        for (int i = 1; i <= steps; ++i)
            m_view.OnMouseMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        m_view.OnLButtonUp(x2, y2);
    });
}

void CViewHarness::DoubleClick(int x, int y)
{
    // The second press comes as a double-click event in place of a button-down, as Windows sends
    // it, and has its own release.
    Step([&] {
        m_view.OnLButtonDown(x, y, false);
        m_view.OnLButtonUp(x, y);
        m_view.OnLButtonDblClk(x, y);
        m_view.OnLButtonUp(x, y);
    });
}

void CViewHarness::Type(const std::string& text)
{
    for (char c : text)
        Step([&] { m_view.OnChar(static_cast<unsigned char>(c)); });
}

long CViewHarness::LastInvalidatedArea() const
{
    long area = 0;
    // Overlapping rectangles count in full: the same 10 by 10 square listed twice gives 200.
    for (const RECT& r : m_last)
        area += long(r.right - r.left) * (r.bottom - r.top);
    return area;
}

std::string CViewHarness::SelectedText() const
{
    CPageView& view = const_cast<CPageView&>(Active());
    const CPageSelection& sel = view.GetSelection();
    if (!sel.IsNonEmpty()) return {};
    const CLayoutPosition start = sel.GetStart().m_pos, end = sel.GetEnd().m_pos;
    std::string text;
    CLineList& lines = view.GetLines();
    const CLayoutLine* line = start.m_pBox->GetLine();
    for (CLayoutBox* box = start.m_pBox; box; box = lines.GetNextBox(box)) {
        // The newline marks a change of laid-out line, so text that merely wraps is split too.
        if (box->GetLine() != line) {
            text += '\n';
            line = box->GetLine();
        }
        CHtmlNode* e = box->GetElement();
        if (e && e->IsType(ElementType::TString)) {
            const CString& run = static_cast<CTString*>(e)->GetText();
            // Offsets count from the start of the run's text, not of the box: in a box covering 12
            // to 20, a selection from 15 to 18 yields bytes 15, 16 and 17. Both cuts apply when
            // the selection lies in one box.
            int a = box->GetStart(), b = box->GetEnd();
            if (box == start.m_pBox) a = std::max(a, start.m_nOffset);
            if (box == end.m_pBox) b = std::min(b, end.m_nOffset);
            if (b > a) text.append(static_cast<const char*>(run) + a, std::size_t(b - a));
        }
        // Tested after the append, so the selected part of the end box is included.
        if (box == end.m_pBox) break;
    }
    return text;
}

std::string CViewHarness::Html()
{
    CMemoryHtmlFormatter out(false);
    m_view.GetPage().WriteBody(out);
    return out.Take();
}

void CViewHarness::DragSelection(int x1, int y1, int x2, int y2, bool copy)
{
    // The toolkit's drag is played by a runner that moves over the target and drops there.
    m_view.SetDragHandler([this, x2, y2, copy](int x, int y) {
        BeginDragSelection(m_view, x, y, [&](const CDropData& data) {
            const DropEffect effect = PageDragOver(m_view, x2, y2, copy, false);
            // A refused drop answers None, so the drag's source is not told of a move or copy that
            // did not happen.
            return PageDrop(m_view, x2, y2, effect, data) ? effect : DropEffect::None;
        });
    });
    Step([&] {
        m_view.OnLButtonDown(x1, y1, false);
        m_view.OnMouseMove(x2, y2);
        m_view.OnLButtonUp(x2, y2);
    });
    // Otherwise a later drag would still drop at this call's target.
    m_view.SetDragHandler(nullptr);
}

std::string CViewHarness::Run(const std::string& script)
{
    static const std::pair<const char*, int> kKeys[] = {
        {"Left", PageKey::Left},     {"Right", PageKey::Right},       {"Up", PageKey::Up},
        {"Down", PageKey::Down},     {"Home", PageKey::Home},         {"End", PageKey::End},
        {"PageUp", PageKey::PageUp}, {"PageDown", PageKey::PageDown}, {"Delete", PageKey::Delete}};
    std::ostringstream report;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string verb;
        // Blank lines are passed over and leave no entry in the report.
        if (!(in >> verb)) continue;
        int a = 0, b = 0, c = 0, d = 0;
        // A known verb with missing numbers fails its test and falls through to the final else:
        // "click 10" is reported as unreadable and the script goes on. Extra words after the
        // numbers are ignored.
        if (verb == "click" && in >> a >> b)
            Click(a, b);
        else if (verb == "shift-click" && in >> a >> b)
            ShiftClick(a, b);
        else if (verb == "drag" && in >> a >> b >> c >> d)
            Drag(a, b, c, d);
        else if ((verb == "dragmove" || verb == "dragcopy") && in >> a >> b >> c >> d)
            DragSelection(a, b, c, d, verb == "dragcopy");
        else if (verb == "dblclick" && in >> a >> b)
            DoubleClick(a, b);
        else if (verb == "key" || verb == "shift-key") {
            std::string name;
            in >> name;
            // Zero means not found, so a key can be scripted only if its PageKey value is not
            // zero.
            int key = 0;
            for (const auto& k : kKeys)
                if (name == k.first) key = k.second;
            if (!key) {
                report << "error: unknown key \"" << name << "\"\n";
                continue;
            }
            Key(key, verb == "shift-key");
        } else if (verb == "type") {
            std::string text;
            // Blanks before the text are dropped, those inside and after it are typed.
            std::getline(in >> std::ws, text);
            Type(text);
        } else if (verb == "resize" && in >> a >> b)
            Resize(a, b);
        else if (verb == "tick" && in >> a)
            Tick(a);
        else if (verb == "enter" || verb == "shift-enter" || verb == "ctrl-enter")
            Enter(verb == "shift-enter", verb == "ctrl-enter");
        else if (verb == "backspace")
            Backspace();
        else if (verb == "undo")
            Undo();
        else if (verb == "redo")
            Redo();
        else {
            report << "error: cannot read \"" << line << "\"\n";
            continue;
        }
        report << line << ":";
        for (const RECT& r : m_last)
            report << " [" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "]";
        const CElementPos caret = CaretPos();
        const POINT pt = CaretPoint();
        // An offset of -1 tells that the caret is in no element.
        report << " caret " << (caret.m_pElement ? caret.m_nOffset : -1) << "@" << pt.x << "," << pt.y << " h"
               << CaretHeight();
        const std::string selected = SelectedText();
        // A selection over several lines puts its newlines into the report as they are.
        if (!selected.empty()) report << " selection \"" << selected << "\"";
        report << "\n";
    }
    return report.str();
}
