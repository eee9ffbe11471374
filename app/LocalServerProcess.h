#pragma once
// The local web server program that the desktop program starts beside itself and stops at exit.

#include <sys/types.h>

#include "platform/core/CString.h"

// The server program below the installation folder, and the folder it runs in.
CString LocalServerProgram(const CString& installFolder);
CString LocalServerFolder(const CString& installFolder);

// The port suffix of the local server once it runs.
extern const char* const kLocalServerPortSuffix;

// Starts the server detached, in its own folder, serving the installation folder. Returns its process id, or -1 when it
// could not be started (a missing program included); nothing is reported.
pid_t StartLocalServerProcess(const CString& installFolder);
