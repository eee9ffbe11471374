#pragma once
// Publishing into a folder of this machine (a mounted share, a folder another program uploads).

#include "platform/publish/PublishTarget.h"

class CLocalFolderTarget : public CPublishTarget
{
public:
    CLocalFolderTarget(const CString& destination, const CString& webFolder);
    PublishStatus Open(const PublishTransferCallback& progress) override;
    PublishStatus Send(const CString& localPath, const CString& relativePath,
                       const PublishTransferCallback& progress) override;

private:
    CString m_destination;
    CString m_webFolder;
};
