#include "app/LocalServerProcess.h"

#include "platform/core/Paths.h"
#include "platform/core/Process.h"

const char* const kLocalServerPortSuffix = ":7011";

CString LocalServerProgram(const CString& installFolder)
{
    return JoinPath(installFolder, "server/tradewyn-server");
}

CString LocalServerFolder(const CString& installFolder)
{
    return JoinPath(installFolder, "server/");
}

pid_t StartLocalServerProcess(const CString& installFolder)
{
    CString program = LocalServerProgram(installFolder);
    CString resolved;
    if (!ResolvePath(program, resolved)) return -1;
    // It runs in its own folder but serves the webs of the whole installation folder.
    return StartDetachedProcess(resolved, {"--root", RemoveTrailingSlash(installFolder)},
                                LocalServerFolder(installFolder));
}
