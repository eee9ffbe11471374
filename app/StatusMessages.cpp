/*
 * Shows a message in the status pane and puts the idle text back when the host's timer runs out;
 * the host has to pass its timer events to OnTimer.
 */
#include "app/StatusMessages.h"

#include "app/CommandIds.h"
#include "platform/core/StringTable.h"

int CStatusMessages::SetStatusMessage(const CString& text)
{
    m_host.SetMessageText(text);
    m_host.SetTimer(kTimerId, kShowMs);
    return 1;
}

bool CStatusMessages::OnTimer(int id)
{
    if (id != kTimerId) return false;
    m_host.SetMessageText(LoadResString(AFX_IDS_IDLEMESSAGE));
    m_host.KillTimer(kTimerId);
    return true;
}
