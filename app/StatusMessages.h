#pragma once
// The status bar's message pane: a message shows for 2,000 ms after the last one, then "Ready".

#include <functional>

#include "platform/core/CString.h"

// What the message pane needs from its window: a settable one-shot timer and the pane's text.
class IStatusPaneHost
{
public:
    virtual ~IStatusPaneHost() = default;
    // Starts (or restarts) timer `id` to fire once after `ms`.
    virtual void SetTimer(int id, int ms) = 0;
    virtual void KillTimer(int id) = 0;
    virtual void SetMessageText(const CString& text) = 0;
};

class CStatusMessages
{
public:
    static constexpr int kTimerId = 1;
    static constexpr int kShowMs = 2000;

    explicit CStatusMessages(IStatusPaneHost& host) : m_host(host) {}
    // Shows the text and (re)starts the timer. Returns TRUE.
    int SetStatusMessage(const CString& text);
    // Timer 1 puts "Ready" back and stops; false for other timers.
    bool OnTimer(int id);

private:
    IStatusPaneHost& m_host;
};
