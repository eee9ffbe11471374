#include "app/RaiseRequest.h"

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/File.h"
#include "platform/core/Paths.h"

CString RaiseRequestPath(const CString& folder)
{
    return folder + "raise.request";
}

bool RequestRaise(const CString& folder, int waitMs)
{
    const CString path = RaiseRequestPath(folder);
    if (!WriteWholeFile(path, std::to_string(::getpid()) + "\n")) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (!FileExists(path)) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Nobody took it (the running program is ending or hung): a later start must not be raised
    // by a stale request. Removing fails when it was taken at the last moment.
    return !RemoveFile(path);
}

bool TakeRaiseRequest(const CString& folder)
{
    const CString path = RaiseRequestPath(folder);
    return FileExists(path) && RemoveFile(path);
}
