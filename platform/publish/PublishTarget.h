#pragma once
// Where the files go: a host reached over FTP, FTPS or SFTP, or a local folder. Each file is
// written under a temporary name beside its final one and renamed into place, so a visitor
// never gets half a page.

#include <functional>
#include <memory>

#include "platform/core/CString.h"
#include "platform/crypto/Sha256.h"
#include "platform/publish/PublishProperties.h"

enum class PublishError {
    None,
    Connect,   // host unreachable, refused, name unknown, TLS failure
    Login,     // user name or password refused
    NoFolder,  // the remote folder does not exist
    File,      // this one file could not be sent; the others may still go
    Cancelled, // the progress callback asked to stop
};

struct PublishStatus
{
    PublishError error = PublishError::None;
    CString message; // readable, naming the file and the server's reply where there is one
    bool ok() const { return error == PublishError::None; }
};

// Called while a target works (connecting, or sending a file with the bytes sent so far);
// returning false cancels.
using PublishTransferCallback = std::function<bool(long long sent, long long total)>;

// The bytes of a file as a target read them to send it. The manifest records the hash and
// length of what was sent from this one reading rather than reading the file a second time.
struct PublishDigest
{
    CSha256 sha256;
    long long bytes = 0;
    void Add(const void* data, std::size_t length)
    {
        sha256.Update(data, length);
        bytes += static_cast<long long>(length);
    }
};

class CPublishTarget
{
public:
    virtual ~CPublishTarget() = default;
    // Reaches the target, logs in and checks that the remote folder exists. The callback is
    // asked now and then while that takes (with zeros), so that a slow host can be cancelled.
    virtual PublishStatus Open(const PublishTransferCallback& progress) = 0;
    // Sends one file (path relative to the web, "/" separators) to the same place below the
    // remote folder, creating folders on the way.
    // The file arrives under a temporary name ("." + name + ".twpart") and is renamed into place
    // only when the whole of it is there; the file it replaces stays live until then. A send
    // that fails may leave the temporary copy behind: the next send of the file reuses it, and
    // RemovePart clears it. Every byte read of the file goes into `digest` as well, when given.
    virtual PublishStatus Send(const CString& localPath, const CString& relativePath,
                               const PublishTransferCallback& progress, PublishDigest* digest = nullptr) = 0;
    // Removes a published file; one that is already gone counts as removed.
    virtual PublishStatus Remove(const CString& relativePath) = 0;
    // Removes the temporary copy a failed send of the file may have left; none is fine.
    virtual PublishStatus RemovePart(const CString& relativePath) = 0;
    // Whether the target holds the file (`present`), and its size there (-1 when the target does
    // not say); an error when it cannot tell.
    virtual PublishStatus Look(const CString& relativePath, bool& present, long long& size) = 0;
    // Makes what was sent so far last through a power cut, where the target can tell; the
    // manifest records files only after this. Called every CommitBatch() files and at the end.
    virtual PublishStatus Commit() { return {}; }
    virtual int CommitBatch() const { return 1; }
    // How often the target, waiting for the host, had nothing to wait on and slept blind: each is
    // a stall of its own, and one per file adds up over a whole web.
    virtual long long IdleWaits() const { return 0; }

    // The target the properties describe (FTP/FTPS/SFTP over libcurl, or a local folder).
    static std::unique_ptr<CPublishTarget> Create(const CPublishProperties& properties, const CString& webFolder);
};
