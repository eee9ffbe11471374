/*
 * Carries page content between the page view and the toolkit's drag and drop. Going out, a press
 * in the selection leads to MakeDragDataObject and a wxDropSource whose result goes back to
 * BeginDragSelection. Coming in, the toolkit asks OnDragOver and OnDrop whether a drop may happen,
 * then OnData fetches the bytes, ReceivedData sorts them by flavour and PageDrop puts them in the
 * page. The changed callback runs after each of these steps that may alter the view.
 */
#include "view/dragdrop_ui/PageDragDrop.h"

#include <memory>

#include <wx/dataobj.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/core/wx/WxText.h"
#include "view/PageView.h"

// The page's HTML and text are UTF-8, as the element model's text (docs/characters.md).
std::string HtmlToPageBytes(const wxString& html)
{
    return Utf8FromWx(html).str();
}

std::string TextToPageBytes(const wxString& text)
{
    return Utf8FromWx(text).str();
}

CHtmlDragData::CHtmlDragData(const wxString& html) : CHtmlDragData()
{
    // The length leaves out the terminating zero, and SetData copies the bytes, so the buffer may
    // go when the constructor ends.
    const wxScopedCharBuffer bytes = html.utf8_str();
    SetData(bytes.length(), bytes.data());
}

wxString CHtmlDragData::GetHtml() const
{
    const auto* bytes = static_cast<const unsigned char*>(GetData());
    std::size_t size = GetSize();
    if (!bytes || !size) return wxString();
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // UTF-16 (little-endian, as its mark says), up to a terminating zero.
        wxString text;
        // Starts after the two mark bytes and needs a whole pair: with a size of 7 it reads the
        // pairs at 2 and 4 and leaves the odd last byte alone.
        for (std::size_t i = 2; i + 1 < size; i += 2) {
            // The low byte comes first: AC 20 gives 0x20AC.
            const wchar_t c = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
            if (!c) break;
            text += c;
        }
        return text;
    }
    // UTF-8, up to a terminating zero; bytes that are not UTF-8 are taken as Latin-1.
    while (size && !bytes[size - 1])
        --size;
    const char* chars = reinterpret_cast<const char*>(bytes);
    wxString text = wxString::FromUTF8(chars, size);
    // FromUTF8 answers malformed input with an empty string, so an empty result with bytes left
    // means the block was not UTF-8.
    if (text.empty() && size) text = wxString(chars, wxConvISO8859_1, size);
    return text;
}

DropEffect DropEffectFromWx(wxDragResult result)
{
    switch (result) {
    case wxDragCopy: return DropEffect::Copy;
    case wxDragMove: return DropEffect::Move;
    case wxDragLink: return DropEffect::Link;
    default: return DropEffect::None;
    }
}

wxDragResult DropEffectToWx(DropEffect effect)
{
    switch (effect) {
    case DropEffect::Copy: return wxDragCopy;
    case DropEffect::Move: return wxDragMove;
    case DropEffect::Link: return wxDragLink;
    default: return wxDragNone;
    }
}

wxDataObjectComposite* MakeDragDataObject(const CDropData& data)
{
    auto* composite = new wxDataObjectComposite();
    if (data.m_bHasHtml) composite->Add(new CHtmlDragData(Utf8ToWx(CString(data.m_html))), true);
    if (data.m_bHasText) composite->Add(new wxTextDataObject(Utf8ToWx(CString(data.m_text))));
    return composite;
}

CPageDropTarget::CPageDropTarget(CPageView& view, std::function<void()> changed)
    : m_view(view), m_changed(std::move(changed)), m_pData(new wxDataObjectComposite()), m_pHtml(new CHtmlDragData()),
      m_pText(new wxTextDataObject())
{
    // The composite owns both parts and the drop target owns the composite, so the three raw
    // pointers stay valid as long as the target and are not deleted here.
    m_pData->Add(m_pHtml, true);
    m_pData->Add(m_pText);
    SetDataObject(m_pData);
}

wxDragResult CPageDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OnDragOver(x, y, def);
}

wxDragResult CPageDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    // The toolkit's suggested effect is ignored; the keys are read at each call, so pressing Ctrl
    // during the drag counts from the next one.
    const DropEffect effect = PageDragOver(m_view, x, y, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
    if (m_changed) m_changed();
    return DropEffectToWx(effect);
}

bool CPageDropTarget::OnDrop(wxCoord x, wxCoord y)
{
    // Content is never dropped onto itself (a cell's selection included), nor into a view that
    // takes no edits.
    return PageAcceptsDropAt(m_view, x, y);
}

CDropData CPageDropTarget::ReceivedData() const
{
    CDropData data;
    // The parts live on between drops and may still hold earlier content, so the received format
    // decides, not which part is filled.
    if (m_pData->GetReceivedFormat() == wxDF_HTML) {
        data.m_bHasHtml = true;
        data.m_html = HtmlToPageBytes(m_pHtml->GetHtml());
    } else {
        data.m_bHasText = true;
        data.m_text = TextToPageBytes(m_pText->GetText());
    }
    return data;
}

wxDragResult CPageDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    // Fills m_pData from the drag source; ReceivedData has nothing current to read before this.
    if (!GetData()) return wxDragNone;
    const bool dropped = PageDrop(m_view, x, y, DropEffectFromWx(def), ReceivedData());
    if (m_changed) m_changed();
    return dropped ? def : wxDragNone;
}

void InstallPageDragAndDrop(wxWindow* window, CPageView& view, std::function<void()> changed)
{
    window->SetDropTarget(new CPageDropTarget(view, changed));
    view.SetDragHandler([window, &view, changed](int x, int y) {
        // The drag takes the pointer over from the window's own capture.
        if (window->HasCapture()) window->ReleaseMouse();
        // DoDragDrop returns only when the drag has ended, so the data object, which the source
        // does not own, can be freed on leaving this callback.
        BeginDragSelection(view, x, y, [window](const CDropData& data) {
            std::unique_ptr<wxDataObjectComposite> object(MakeDragDataObject(data));
            wxDropSource source(*object, window);
            return DropEffectFromWx(source.DoDragDrop(wxDrag_AllowMove));
        });
        if (changed) changed();
    });
}
