#pragma once
// Starting and stopping outside programs, and the help launcher.

#include <sys/types.h>

#include <functional>
#include <vector>

#include "platform/core/CString.h"

// Starts a program detached from this one (its own session, no terminal, standard streams on
// /dev/null) in the given working folder. Returns its process id, or -1 when it could not start.
pid_t StartDetachedProcess(const CString& program, const std::vector<CString>& args, const CString& workFolder);
bool IsProcessRunning(pid_t pid);
// The processors this process may run on (its affinity, as `nproc` counts them): fewer than the
// machine has when it is pinned to some of them or confined by its container. At least 1.
int UsableProcessorCount();
// Calls job(0) .. job(count - 1), spread over up to `workers` threads (the calling thread is one
// of them), and returns when every call has returned. The jobs must not depend on each other.
void RunSideBySide(size_t count, int workers, const std::function<void(size_t)>& job);
// Asks the process to end (SIGTERM), waits up to `waitMs`, then kills it. True when it is gone.
bool StopProcess(pid_t pid, int waitMs = 2000);
// Runs an opener program (xdg-open) and waits up to `waitMs` for its answer: false when it could
// not start or ended with a failure, true when it succeeded or is still at work. It is always
// reaped, also when it ends later; one still at work that then ends with a failure calls
// `failedLater` (on the thread that reaps it), since the browser it started may refuse to run
// only after the wait.
bool RunOpener(const CString& program, const std::vector<CString>& args, int waitMs,
               std::function<void()> failedLater = {});

// The help launcher: shows help topic `topic` from <installFolder>server/help/ in the desktop's
// browser ("topic<N>.html", or "index.html" when the topic has no page of its own). Topic -1
// ends the launcher, which has nothing to end here. Returns false when there is no help page or
// the browser could not be asked to show it.
bool ShowHelpTopic(const CString& installFolder, int topic);
// The page ShowHelpTopic shows for `topic` (its file, links resolved); empty when there is none.
CString FindHelpTopicPage(const CString& installFolder, int topic);
// Tests replace the opener (default: xdg-open on the page's file URL) to see what would open.
using HelpOpener = std::function<bool(const CString& pagePath)>;
HelpOpener SetHelpOpener(HelpOpener opener);
// Told, with the help page, when the default opener was taken as started but then failed: the
// program shows its message then. Called on the thread that reaps the opener; returns the
// previous one.
using HelpFailedLater = std::function<void(const CString& pagePath)>;
HelpFailedLater SetHelpFailedLater(HelpFailedLater handler);
