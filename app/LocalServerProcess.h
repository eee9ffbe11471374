#pragma once
// The local web server program that the desktop program starts beside itself and stops at exit,
// and the check that the server answering on its port is really ours.

#include <sys/types.h>

#include <string_view>

#include "platform/core/CString.h"
#include "platform/localserver/ServerPort.h"

// The server program below the installation folder, and the folder it runs in.
CString LocalServerProgram(const CString& installFolder);
CString LocalServerFolder(const CString& installFolder);

// Starts the server detached, in its own folder, serving the installation folder on `port`.
// Returns its process id, or -1 when it could not be started (a missing program included);
// nothing is reported.
pid_t StartLocalServerProcess(const CString& installFolder, int port = LocalServerPort());
// Asks the server started above to end (SIGTERM) and returns the moment it has, or kills it after
// `waitMs`. True when it is gone.
bool StopLocalServerProcess(pid_t pid, int waitMs = 2000);

// Who answers on the server's port.
enum class LocalServerAnswer {
    Ours,         // our server, serving this installation folder
    Nobody,       // nothing listens on the port
    OtherFolder,  // a server of ours, but serving another folder: another user's, as a rule
    OtherProgram, // some other program (or one that does not answer in time)
};

struct LocalServerProbe
{
    LocalServerAnswer answer = LocalServerAnswer::Nobody;
    CString servedFolder; // the folder another server of ours serves (OtherFolder)
};

// Asks the server on 127.0.0.1:port once who it is, waiting at most `timeoutMs`.
LocalServerProbe ProbeLocalServer(int port, const CString& installFolder, int timeoutMs);
// What an answer to the identity request says (the whole answer as received, head and body);
// anything but our server's answer is another program's.
LocalServerProbe ReadIdentityAnswer(std::string_view answer, const CString& installFolder);
// Asks until our server answers, for at most `waitMs`: a server just started needs a moment to
// listen. Once the process `pid` has ended (it found the port taken) the next answer is final;
// without a process (pid <= 0) the first answer is.
LocalServerProbe WaitForLocalServer(int port, const CString& installFolder, pid_t pid, int waitMs);
// What the user is told when the probe did not find our server: which port, and what to do.
CString LocalServerProblemText(const LocalServerProbe& probe, int port);
