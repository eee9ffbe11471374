#pragma once
// Publishing into a folder of this machine (a mounted share, a folder another program uploads).

#include <set>

#include "platform/publish/PublishTarget.h"

class CLocalFolderTarget : public CPublishTarget
{
public:
    CLocalFolderTarget(const CString& destination, const CString& webFolder);
    PublishStatus Open(const PublishTransferCallback& progress) override;
    PublishStatus Send(const CString& localPath, const CString& relativePath,
                       const PublishTransferCallback& progress) override;
    PublishStatus Remove(const CString& relativePath) override;
    PublishStatus RemovePart(const CString& relativePath) override;
    // One flush of the destination's file system for many files: a flush per file would cost
    // more than the copying.
    PublishStatus Commit() override;
    int CommitBatch() const override { return 256; }

private:
    CString m_destination;
    CString m_webFolder;
    std::set<CString> m_madeFolders;
};
