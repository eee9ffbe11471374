#pragma once
// The getting-started help shown once, on the first run of an installation.

#include <functional>

#include "platform/core/CString.h"

// The marker below the installation folder whose existence records that the help was shown.
CString FirstRunMarkerPath(const CString& installFolder);

// When the marker does not exist, creates it (empty) and, only when that worked, shows help
// topic 1 through `showTopic`. Returns true when the topic was shown. An unwritable help folder
// shows nothing, so the next start tries again.
bool ShowFirstRunHelp(const CString& installFolder, const std::function<void(long topic)>& showTopic);
