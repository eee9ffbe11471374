/*
 * Keeps at most one current help frame, reached through a static pointer. ShowHelpWindow makes the
 * frame when the pointer is null, then loads the page and raises it; closing clears the pointer,
 * so the next call builds a new frame.
 */
#include "app/ui/HelpWindow.h"

#include <memory>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/core/wx/WxText.h"
#include "platform/localserver/wx/WebBrowserLoader.h"

namespace {

class CHelpWindow final : public wxFrame
{
public:
    // A window of the main window's, which goes with it.
    explicit CHelpWindow(wxWindow* owner)
        : wxFrame(owner, wxID_ANY, "Tradewyn Help", wxDefaultPosition, wxSize(900, 700))
    {
        CString whyNot;
        m_browser = CreateWebBrowser(this, wxID_ANY, wxPoint(0, 0), GetClientSize(), whyNot);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        if (m_browser)
            sizer->Add(m_browser->GetWindow(), 1, wxEXPAND);
        else
            sizer->Add(new wxStaticText(this, wxID_ANY, ToWx(whyNot)), 1, wxEXPAND | wxALL, 12);
        SetSizer(sizer);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            // Cleared here because Destroy only queues a frame's deletion: a page requested before
            // then must get a new window.
            s_window = nullptr;
            Destroy();
        });
    }
    ~CHelpWindow() override
    {
        // Covers deletion without a close event, such as along with the owner. The comparison
        // keeps a late destructor from clearing the pointer to a newer window.
        if (s_window == this) s_window = nullptr;
    }

    void Show(const CString& page)
    {
        m_address = "file://" + page;
        if (m_browser) m_browser->LoadURL(ToWx(m_address));
        wxFrame::Show();
        Raise();
    }

    static CHelpWindow* s_window;
    CString m_address;

private:
    std::unique_ptr<CWebBrowser> m_browser;
};

CHelpWindow* CHelpWindow::s_window = nullptr;

} // namespace

bool ShowHelpWindow(const CString& page)
{
    if (!CHelpWindow::s_window) CHelpWindow::s_window = new CHelpWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    CHelpWindow::s_window->Show(page);
    return true;
}

wxFrame* GetHelpWindow()
{
    return CHelpWindow::s_window;
}

CString GetHelpWindowAddress()
{
    return CHelpWindow::s_window ? CHelpWindow::s_window->m_address : CString();
}
