#pragma once
// Work that waits until a top-level window has first been drawn. Whatever runs before the
// window's first paint delays the moment the user sees it; what is not needed for that paint (a
// splash picture over the window, a helper process, a page in the browser) is handed to this
// object and runs once that paint has been handled.

#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>

class wxWindow;

class CAfterFirstPaint : public wxEvtHandler, private wxEventFilter
{
public:
    // Watches for the first paint of `window` or of any window inside it.
    explicit CAfterFirstPaint(wxWindow* window);
    // Steps that have not run yet never will.
    ~CAfterFirstPaint() override;
    CAfterFirstPaint(const CAfterFirstPaint&) = delete;
    CAfterFirstPaint& operator=(const CAfterFirstPaint&) = delete;

    // Runs `step` once, from the event loop, just after the window's first paint; when that
    // paint is already past, on the event loop's next pass. Steps run in the order given.
    void Add(std::function<void()> step);
    bool HasPainted() const { return m_painted; }
    // How many steps are still waiting.
    size_t Waiting() const { return m_steps.size(); }

private:
    int FilterEvent(wxEvent& event) override;
    void QueueRun();
    void RunWaiting();

    wxWindow* m_window;
    std::vector<std::function<void()>> m_steps;
    bool m_painted = false;
    bool m_filtering = false;
    bool m_runQueued = false;
};
