#include "app/ui/AfterFirstPaint.h"

#include <utility>

#include <wx/toplevel.h>
#include <wx/window.h>

CAfterFirstPaint::CAfterFirstPaint(wxWindow* window) : m_window(window)
{
    wxEvtHandler::AddFilter(this);
    m_filtering = true;
}

CAfterFirstPaint::~CAfterFirstPaint()
{
    if (m_filtering) wxEvtHandler::RemoveFilter(this);
}

void CAfterFirstPaint::Add(std::function<void()> step)
{
    m_steps.push_back(std::move(step));
    if (m_painted) QueueRun();
}

int CAfterFirstPaint::FilterEvent(wxEvent& event)
{
    if (m_painted || event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* painted = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!painted || wxGetTopLevelParent(painted) != m_window) return Event_Skip;
    m_painted = true;
    // Not from inside the paint: the frame being drawn goes to the screen first. The filter is
    // left in place until then, since taking it out of the filter chain now would keep the
    // filters after it from seeing this event.
    QueueRun();
    return Event_Skip;
}

void CAfterFirstPaint::QueueRun()
{
    if (m_runQueued) return;
    m_runQueued = true;
    // Queued on this object, so that a run still waiting is dropped along with it.
    CallAfter([this] { RunWaiting(); });
}

void CAfterFirstPaint::RunWaiting()
{
    m_runQueued = false;
    if (m_filtering) {
        wxEvtHandler::RemoveFilter(this);
        m_filtering = false;
    }
    // A step may add another; that one runs on a later pass.
    std::vector<std::function<void()>> steps;
    steps.swap(m_steps);
    for (auto& step : steps)
        step();
}
