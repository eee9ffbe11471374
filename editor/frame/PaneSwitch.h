#pragma once
// The tab strip's rules without its window: which pane the content area shows (Preview, Layout
// or Code) and what changing between them does to the page, the bars and the menus. The frame
// carries the steps out through IPaneHost.

#include "platform/core/WinTypes.h"

class IPaneHost
{
public:
    virtual ~IPaneHost() = default;
    // The four edit bars go (Preview) and come back as the user left them.
    virtual void HideEditBars() = 0;
    virtual void RestoreEditBars() = 0;
    // The content pane shows the pane's view (the editor's menu and keys with it).
    virtual void ShowPane(int pane) = 0;
    // Opens the page selected in the page tree again (its script page for Code).
    virtual void ReopenSelectedPage(bool code) = 0;
    // The save question without Cancel; FALSE when a save failed (the switch then stops).
    virtual BOOL SaveModified() = 0;
    virtual void ClosePage() = 0;
    // Starts the local web server; false when it cannot be started.
    virtual bool StartLocalServer() = 0;
    // Shows the page selected in the page tree through the local web server.
    virtual void PreviewSelectedPage() = 0;
};

class CPaneSwitch
{
public:
    explicit CPaneSwitch(IPaneHost& host) : m_host(host) {}
    int GetCurrentPane() const { return m_nCurrent; }
    // The user chose the tab of `pane`; false when the switch did not happen (the tab strip
    // then selects the current pane's tab again).
    bool Select(int pane);

private:
    IPaneHost& m_host;
    int m_nCurrent = 1100; // Layout
};
