/*
 * Moves a page's title, background image name and five colours into dialog values, checks the
 * typed colours and writes the result back to the page. LoadFrom fills both the colours and their
 * texts; ReadColors must run after the texts are edited, because Apply uses only the numeric
 * colours. Apply replaces the whole body with a changed copy and handles the title separately,
 * giving it its own undo action while a transaction records.
 */
#include "editor/dialogs/PagePropertiesModel.h"

#include <memory>

#include <utility>

#include "elements/EditTransaction.h"
#include "elements/UndoAction.h"
#include "elements/HTMLDoc.h"
#include "platform/core/StringTable.h"

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A background name goes into a quoted attribute: a quote in it would end the attribute, so it
// is written the way a URL carries one.
CString AttributeSafe(const CString& name)
{
    // Only the quote is replaced: a"b becomes a%22b, and a name already written that way passes
    // through unchanged.
    CString safe;
    for (int i = 0; i < name.GetLength(); ++i)
        safe += name[i] == '"' ? CString("%22") : CString(name.Mid(i, 1));
    return safe;
}

// The title is the page's own, not an element's: the action keeps the page by pointer, as the
// body's action does (a page is never freed through a reference count).
class CPageTitleAction : public CUndoAction
{
public:
    CPageTitleAction(CHTMLDoc* page, CString oldTitle) : m_pPage(page), m_strOther(std::move(oldTitle)) {}
    void Undo(CEditTransaction*) override { Swap(); }
    void Redo(CEditTransaction*) override { Swap(); }

private:
    // One swap serves both directions: m_strOther holds whichever title the page does not show, so
    // Undo and Redo must alternate.
    void Swap() { std::swap(m_pPage->m_strTitle, m_strOther); }
    CHTMLDoc* m_pPage;
    CString m_strOther;
};
} // namespace

void CPagePropertiesModel::LoadFrom(const CHTMLDoc& page)
{
    m_strTitle = page.m_strTitle;
    const CBody* body = page.GetBody();
    m_strBackground = body ? body->m_strBackground : CString();
    const COLORREF colors[ColorCount] = {body ? body->m_bgColor : NotSet, body ? body->m_text : NotSet,
                                         body ? body->m_link : NotSet, body ? body->m_alink : NotSet,
                                         body ? body->m_vlink : NotSet};
    for (int i = 0; i < ColorCount; ++i) {
        // The default replaces NotSet in the colour itself as well as in its text, so reading an
        // emptied text is what brings NotSet back.
        m_colors[i] = colors[i] == NotSet ? Defaults[i] : colors[i];
        m_colorTexts[i] = ColorText(m_colors[i]);
    }
}

CString CPagePropertiesModel::ColorText(COLORREF color)
{
    CString text;
    // Red is the lowest byte, so Defaults[Link], 0xFF0000, gives "#0000ff".
    text.Format("#%.2x%.2x%.2x", unsigned(color & 0xFF), unsigned((color >> 8) & 0xFF), unsigned((color >> 16) & 0xFF));
    return text;
}

bool CPagePropertiesModel::ParseColor(const CString& text, COLORREF& color)
{
    if (text.IsEmpty()) {
        color = NotSet;
        return true;
    }
    if (text.GetLength() != 7 || text[0] != '#') return false;
    unsigned parts[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(text[1 + 2 * i]), low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        parts[i] = unsigned(high * 16 + low);
    }
    // "#ff8000" gives parts 255, 128 and 0, hence 0x0080FF.
    color = parts[0] | parts[1] << 8 | parts[2] << 16;
    return true;
}

std::optional<EntryProblem> CPagePropertiesModel::ReadColors()
{
    // Parsing goes into a local array first, so a bad fourth text leaves the first three colours
    // untouched too.
    COLORREF read[ColorCount];
    for (int i = 0; i < ColorCount; ++i)
        if (!ParseColor(m_colorTexts[i], read[i]))
            return EntryProblem{PagePropertiesControls::ColorEdits[i], LoadResString(PagePropertiesText::BadColor)};
    for (int i = 0; i < ColorCount; ++i)
        m_colors[i] = read[i];
    return std::nullopt;
}

void CPagePropertiesModel::ChooseColor(int index, COLORREF color)
{
    if (index < 0 || index >= ColorCount) return;
    m_colors[index] = color;
    m_colorTexts[index] = ColorText(color);
}

void CPagePropertiesModel::Apply(CHTMLDoc& page, CEditTransaction* transaction) const
{
    std::unique_ptr<CBody> body(page.GetBody() ? static_cast<CBody*>(page.GetBody()->Clone()) : new CBody());
    const CString background = AttributeSafe(m_strBackground);
    // An unchanged name leaves m_strResolvedBackground as the body has it; a new name resets it to
    // that name.
    if (background != body->m_strBackground) {
        body->m_strBackground = background;
        body->m_strResolvedBackground = background;
    }
    body->m_bgColor = m_colors[Background];
    body->m_text = m_colors[Text];
    body->m_link = m_colors[Link];
    body->m_alink = m_colors[ActiveLink];
    body->m_vlink = m_colors[VisitedLink];
    page.SwapBody(std::move(body), transaction);
    const CString newTitle = m_strTitle.Left(MaxText);
    if (newTitle != page.m_strTitle) {
        CString oldTitle = page.m_strTitle;
        page.m_strTitle = newTitle;
        if (transaction && transaction->IsRecording())
            transaction->AddUndoAction(std::make_unique<CPageTitleAction>(&page, std::move(oldTitle)));
    }
    if (transaction) transaction->NoteChangedElement(&page);
}
