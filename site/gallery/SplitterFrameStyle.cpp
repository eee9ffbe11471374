/*
 * An MDI child frame that builds its two panes, a style list on the left and a browser view on the
 * right, when it is first shown, and hands its delete and set-default commands on to the list.
 */
#include "site/gallery/SplitterFrameStyle.h"

#include <wx/splitter.h>

#include "platform/localserver/wx/BrowserView.h"
#include "site/gallery/StyleList1.h"

wxIMPLEMENT_DYNAMIC_CLASS(CSplitterFrameStyle, wxDocMDIChildFrame);

wxBEGIN_EVENT_TABLE(CSplitterFrameStyle, wxDocMDIChildFrame)
    EVT_MENU(ID_STYLE_DELETE, CSplitterFrameStyle::OnGalleryCommand)
        EVT_MENU(ID_SET_DEFAULT_STYLE, CSplitterFrameStyle::OnGalleryCommand)
            EVT_UPDATE_UI(ID_STYLE_NEW, CSplitterFrameStyle::OnUpdateGalleryCommand)
                EVT_UPDATE_UI(ID_STYLE_EDIT, CSplitterFrameStyle::OnUpdateGalleryCommand)
                    EVT_UPDATE_UI(ID_STYLE_DELETE, CSplitterFrameStyle::OnUpdateGalleryCommand) wxEND_EVENT_TABLE()

                        bool CSplitterFrameStyle::Show(bool show)
{
    // A set m_splitter marks the panes as built, so hiding the frame and showing it again does not
    // make a second set.
    if (show && !m_splitter) CreatePanes();
    return wxDocMDIChildFrame::Show(show);
}

void CSplitterFrameStyle::CreatePanes()
{
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, GetClientSize(), wxSP_3D | wxSP_LIVE_UPDATE);
    m_browser = new CBrowserView(m_splitter);
    m_list = new CStyleList1;
    m_list->Create(m_splitter, m_browser);
    m_splitter->SetMinimumPaneSize(20);
    m_splitter->SplitVertically(m_list, m_browser, kListWidth);
    // Both panes are in the splitter before either gets its initial update, and the browser goes
    // first because the list was handed it in Create.
    m_browser->OnInitialUpdate();
    m_list->OnInitialUpdate();
}

void CSplitterFrameStyle::OnGalleryCommand(wxCommandEvent& event)
{
    if (!m_list) return;
    if (event.GetId() == ID_STYLE_DELETE)
        m_list->OnDeleteStyle();
    else
        m_list->OnSetDefaultStyle();
}

void CSplitterFrameStyle::OnUpdateGalleryCommand(wxUpdateUIEvent& event)
{
    // New and Edit open the style sheet editor, which this program does not offer yet.
    if (event.GetId() == ID_STYLE_DELETE)
        event.Enable(m_list && m_list->CanDeleteStyle());
    else
        event.Enable(false);
}
