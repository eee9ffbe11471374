#pragma once
// What the page editor asks of the local-server client library: whether a call into the server
// is under way (the page view then takes no keys and its commands are disabled, so that nothing
// changes the page while the call waits), and cancelling such a call when the editor closes.
//
// A call into the server marks itself with a CBlockingServerCall for as long as it runs; a call
// that lets the user interface run meanwhile (a fetch that pumps events for its progress) checks
// IsBlockingCallCancelled() and gives up when the editor cancelled it.

#include "platform/core/WinTypes.h"

// TRUE while a call into the server is under way.
BOOL RAZI_IsRemoteCallBlocking();
// Asks the call under way to give up; nothing happens when none is.
void RAZI_CancelBlockingCall();
// TRUE when the session runs against a remote server rather than the local one.
BOOL RAZI_IsSessionRemote(DWORD session);

// True once the call under way was asked to give up (until the outermost call ends).
bool IsBlockingCallCancelled();

// Marks a call into the server for its lifetime. Calls may nest (a fetch inside a copy); the
// flag stays up until the outermost one ends, and a cancel request ends with it.
class CBlockingServerCall
{
public:
    CBlockingServerCall();
    ~CBlockingServerCall();
    CBlockingServerCall(const CBlockingServerCall&) = delete;
    CBlockingServerCall& operator=(const CBlockingServerCall&) = delete;
};
