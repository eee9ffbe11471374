/*
 * Carries out a tab change as an ordered series of host calls, and records the new pane only once
 * they have run.
 */
#include "editor/frame/PaneSwitch.h"

#include "editor/frame/EditorIds.h"

bool CPaneSwitch::Select(int pane)
{
    if (pane == kPaneLayout || pane == kPaneCode) {
        if (m_nCurrent == kPanePreview) m_host.RestoreEditBars();
        m_host.ShowPane(pane);
        m_host.ReopenSelectedPage(pane == kPaneCode);
    } else if (pane == kPanePreview) {
        m_host.StartLocalServer();
        if (m_nCurrent == kPaneLayout || m_nCurrent == kPaneCode) {
            // A save that failed leaves the page open with its changes.
            if (!m_host.SaveModified()) return false;
            m_host.ClosePage();
            m_host.HideEditBars();
        }
        m_host.ShowPane(pane);
        m_host.PreviewSelectedPage();
    } else
        return false;
    // Reached only after a completed switch, so a refused save or unknown pane leaves the previous
    // pane current.
    m_nCurrent = pane;
    return true;
}
