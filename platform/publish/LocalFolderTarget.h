#pragma once
// Publishing into a folder of this machine (a mounted share, a folder another program uploads).

#include <memory>
#include <set>

#include "platform/core/Paths.h"
#include "platform/publish/PublishTarget.h"

class CLocalFolderTarget : public CPublishTarget
{
public:
    CLocalFolderTarget(const CString& destination, const CString& webFolder);
    PublishStatus Open(const PublishTransferCallback& progress) override;
    PublishStatus Send(const CString& localPath, const CString& relativePath, const PublishTransferCallback& progress,
                       PublishDigest* digest = nullptr) override;
    PublishStatus Remove(const CString& relativePath) override;
    PublishStatus RemovePart(const CString& relativePath) override;
    // A file in another case counts: the runtime finds its tables without regard to case.
    PublishStatus Look(const CString& relativePath, bool& present, long long& size) override;
    // One flush of the destination's file system for many files: a flush per file would cost
    // more than the copying.
    PublishStatus Commit() override;
    int CommitBatch() const override { return 256; }

private:
    bool Inside(const CString& relativePath);
    // Puts a table file that has fully arrived (`part`) in place: a memo or index file waits, the
    // data file takes the table's place with them as one unit.
    PublishStatus PlaceTableFile(const CString& part, const CString& target, const CString& relativePath);
    static void RemoveWaitingTable(const CString& waitingDbf);

    CString m_destination;
    CString m_webFolder;
    // Resolved once the destination is known: each file's folder is looked at once per publish.
    std::unique_ptr<CInsideFolderCheck> m_inside;
    std::set<CString> m_madeFolders;
};
