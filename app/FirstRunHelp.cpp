/*
 * Uses a marker file below the installation folder to show the getting-started topic only once.
 */
#include "app/FirstRunHelp.h"

#include <unistd.h>

#include <cstdio>

#include "platform/core/Paths.h"

CString FirstRunMarkerPath(const CString& installFolder)
{
    return JoinPath(installFolder, "server/help/GettingStarted/qvrn.displayed");
}

bool ShowFirstRunHelp(const CString& installFolder, const std::function<void(long topic)>& showTopic)
{
    const CString marker = FirstRunMarkerPath(installFolder);
    CString resolved;
    if (ResolvePath(marker, resolved) && ::access(FsPath(resolved).c_str(), R_OK) == 0) return false;

    // The marker comes before the topic: if it cannot be created, the help would otherwise return
    // at each start.
    std::FILE* file = std::fopen(FsPath(ResolveForCreate(marker)).c_str(), "w");
    if (!file) return false;
    std::fclose(file);
    if (showTopic) showTopic(1);
    return true;
}
