#pragma once
// One check for every remote target: names that would leave the published folder, whether they
// come from a manifest someone edited or are handed to the target directly, touch nothing on
// the host.

#include "platform/core/CString.h"
#include "platform/publish/PublishProperties.h"

// `web` has been published once to `props`, whose remote folder is `siteFolder` below the
// server's folder `serverRoot` (both local paths ending in "/").
void ExpectNamesOutsideTheFolderLeftAlone(const CString& web, const CPublishProperties& props,
                                          const CString& serverRoot, const CString& siteFolder);
