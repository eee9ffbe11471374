#pragma once
// An installation folder for tests that start the program: its server is a stand-in that writes
// its process id to server/started.pids on each start and then waits to be stopped, and the
// folder is registered as the program's installation.

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/InstallFolder.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

// False when the folder or its registration could not be made.
inline bool MakeStandInInstallation(const CString& inst)
{
    CreateFolder(inst + "server/help/GettingStarted");
    // The first start's tour opens a help page; an installation without one says so in a box.
    if (!WriteWholeFile(inst + "server/help/index.html", "<html><body>Help</body></html>")) return false;
    const CString server = inst + "server/tradewyn-server";
    if (!WriteWholeFile(server, "#!/bin/sh\necho $$ >> started.pids\nexec sleep 120\n")) return false;
    if (::chmod(FsPath(server).c_str(), 0755) != 0) return false;
    CRegKey key;
    return key.Create(HKEY_LOCAL_MACHINE, kAppPathsKey) == ERROR_SUCCESS &&
           key.SetStringValue(kAppPathsValue, RemoveTrailingSlash(inst)) == ERROR_SUCCESS;
}

// The process ids of the stand-in server's starts, in order.
inline std::vector<int> StandInServerStarts(const CString& inst)
{
    std::string text;
    ReadWholeFile(inst + "server/started.pids", text);
    std::istringstream in(text);
    std::vector<int> pids;
    for (int pid; in >> pid;)
        pids.push_back(pid);
    return pids;
}
