#pragma once
// The page editor's document and view on screen. CPageWindow is the one window of a page view:
// it presents the backing store of a CPageView (which lays out, paints, scrolls and edits
// without a window) and turns the toolkit's paint, size, scroll, mouse, key, character, focus
// and timer events into calls of that view. CFormsDoc and CFormsView fit it into the program's
// document/view framework.

#include <functional>
#include <memory>

#include <wx/docview.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "view/PageView.h"

class CPageWindow : public wxWindow
{
public:
    // The view runs its timers on this window's timer, whose id is the view's relayout timer.
    CPageWindow(wxWindow* parent, CPageView& view, wxWindowID id = wxID_ANY);
    ~CPageWindow() override;

    CPageView& GetView() { return m_view; }
    // After the view changed outside an event of this window (a page loaded, a command): paints
    // what it invalidated, moves the scroll bars, re-arms the timer and tells what the builds of
    // content read into its page kept (CHTMLDoc::TellBuildMessages).
    void Sync();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnTimer(wxTimerEvent& event);
    void UpdateScrollBars();
    // Tells the input method where the caret is.
    void PlaceInputMethod();

    CPageView& m_view;
    wxTimer m_timer;
    wxStopWatch m_clock;
    SIZE m_scrollRange{-1, -1};
    POINT m_scrollPos{-1, -1};
    SIZE m_page{-1, -1};
    RECT m_imCaret{-1, -1, -1, -1};
};

class CFormsDoc : public wxDocument
{
public:
    CFormsDoc() = default;
    // An empty page (only its end marker).
    bool OnNewDocument() override;
    // The page from the file; false (and the page unchanged) when it cannot be read.
    bool OnOpenDocument(const wxString& path) override;
    // The page never goes through a stream.
    bool IsModified() const override { return false; }
    // The page of the document's top-level view, or null.
    CHTMLDoc* GetPage();
    // Before the document closes: the editor's question about unsaved changes (none: it closes).
    // Asked only while the page view is there (not when the document goes with its last view).
    void SetCloseQuestion(std::function<bool()> question) { m_closeQuestion = std::move(question); }
    bool OnSaveModified() override;

private:
    std::function<bool()> m_closeQuestion;

    wxDECLARE_DYNAMIC_CLASS(CFormsDoc);
};

class CFormsView : public wxView
{
public:
    CFormsView() : m_view(std::make_unique<CPageView>(CPageView::TopLevel)) {}
    ~CFormsView() override;
    // Makes the page window inside the given parent (the frame the template made).
    bool OnCreate(wxDocument* doc, long flags) override;
    bool Create(wxWindow* parent);
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    CPageView& GetPageView() { return *m_view; }
    CPageWindow* GetWindow() { return m_window; }
    // The first CFormsView of the document, or null.
    static CFormsView* FromDocument(wxDocument* doc);
    // Makes the frame of a new view (the program's editor frame) and answers the window the page
    // window goes into; none installed, or a null answer: the view makes a frame of its own.
    using FrameMaker = std::function<wxWindow*(wxDocument* doc, CFormsView* view)>;
    static FrameMaker SetFrameMaker(FrameMaker maker);
    // Called with the page window of every view the frame maker placed (the editor's page view),
    // once it exists: the program gives it its command handler there.
    using WindowMade = std::function<void(CPageWindow& window)>;
    static WindowMade SetWindowMade(WindowMade made);

private:
    std::unique_ptr<CPageView> m_view;
    CPageWindow* m_window = nullptr;
    bool m_bOwnFrame = false;

    wxDECLARE_DYNAMIC_CLASS(CFormsView);
};
