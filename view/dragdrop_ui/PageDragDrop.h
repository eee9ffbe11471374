#pragma once
// The toolkit's side of dragging page content: the page window's drop target and the drag
// source a press in the selection starts. Both only carry the pointer and the data; what a drag
// and a drop do to the page is the window-free view/DragDrop.
//
// A drag offers the selection as HTML ("text/html") and as plain text; a drop takes HTML when it
// is offered, else plain text, so content keeps its markup between page views and text comes in
// from other programs as text. Both are UTF-8, as the page's text (docs/characters.md): every
// character comes and goes as it is.

#include <functional>
#include <string>

#include <wx/dnd.h>

#include "view/DragDrop.h"

class CPageView;
class wxWindow;

// The page's bytes of text from the toolkit.
std::string HtmlToPageBytes(const wxString& html);
std::string TextToPageBytes(const wxString& text);

DropEffect DropEffectFromWx(wxDragResult result);
wxDragResult DropEffectToWx(DropEffect effect);

// The HTML flavour as raw bytes: UTF-8 out; in, UTF-8 or UTF-16 with its byte-order mark, as
// other programs send it. (The toolkit's own HTML object writes one byte past its buffer when
// another program asks for the data.)
class CHtmlDragData : public wxCustomDataObject
{
public:
    CHtmlDragData() : wxCustomDataObject(wxDataFormat(wxDF_HTML)) {}
    explicit CHtmlDragData(const wxString& html);
    wxString GetHtml() const;
};

// The data object a drag of the data offers (HTML preferred, plain text too).
wxDataObjectComposite* MakeDragDataObject(const CDropData& data);

class CPageDropTarget : public wxDropTarget
{
public:
    // `changed` runs after the view changed (the window paints what it invalidated).
    CPageDropTarget(CPageView& view, std::function<void()> changed);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    // The received data as the page takes it (after GetData).
    CDropData ReceivedData() const;

private:
    CPageView& m_view;
    std::function<void()> m_changed;
    wxDataObjectComposite* m_pData; // owned by the base
    CHtmlDragData* m_pHtml;
    wxTextDataObject* m_pText;
};

// Makes the window the view's drop target and lets a press in the view's selection drag it.
void InstallPageDragAndDrop(wxWindow* window, CPageView& view, std::function<void()> changed);
