#pragma once
// A second start of the program hands over to the running one: it leaves a request in the
// user's private configuration folder (where the one-instance lock lives) and the running
// program, which looks for it a few times a second, takes it and raises its window.

#include "platform/core/CString.h"

// The request file in `folder` (a folder path ending in "/").
CString RaiseRequestPath(const CString& folder);

// The second start: leaves the request and waits up to `waitMs` for the running program to take
// it. True when it was taken; false (and no request left behind) when nobody answered.
bool RequestRaise(const CString& folder, int waitMs);

// The running program: true, and the request removed, when a second start asked to be raised.
bool TakeRaiseRequest(const CString& folder);
