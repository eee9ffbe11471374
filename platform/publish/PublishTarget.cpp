/*
 * Chooses the target class by protocol; any value but LocalFolder, None included, gives the curl
 * target, so Validate should rule out None beforehand.
 */
#include "platform/publish/PublishTarget.h"

#include "platform/publish/CurlPublishTarget.h"
#include "platform/publish/LocalFolderTarget.h"

std::unique_ptr<CPublishTarget> CPublishTarget::Create(const CPublishProperties& properties, const CString& webFolder)
{
    if (properties.protocol == PublishProtocol::LocalFolder)
        return std::make_unique<CLocalFolderTarget>(properties.remoteFolder, webFolder);
    return std::make_unique<CCurlPublishTarget>(properties);
}
