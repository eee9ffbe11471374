#include "editor/panes/LocalServerCalls.h"

#include "platform/localserver/ServerLibrary.h"

namespace {

// One user-interface thread: the calls under way and whether the editor asked them to give up.
int g_callsUnderWay = 0;
bool g_cancelled = false;

} // namespace

BOOL RAZI_IsRemoteCallBlocking()
{
    return g_callsUnderWay > 0 ? TRUE : FALSE;
}

void RAZI_CancelBlockingCall()
{
    if (g_callsUnderWay > 0) g_cancelled = true;
}

BOOL RAZI_IsSessionRemote(DWORD session)
{
    return ServerLibrary().IsSessionRemote(session) ? TRUE : FALSE;
}

bool IsBlockingCallCancelled()
{
    return g_cancelled;
}

CBlockingServerCall::CBlockingServerCall()
{
    ++g_callsUnderWay;
}

CBlockingServerCall::~CBlockingServerCall()
{
    if (--g_callsUnderWay == 0) g_cancelled = false;
}
