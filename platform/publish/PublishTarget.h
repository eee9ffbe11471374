#pragma once
// Where the files go: a host reached over FTP, FTPS or SFTP, or a local folder. Each file is
// written under a temporary name beside its final one and renamed into place, so a visitor
// never gets half a page.

#include <functional>
#include <memory>

#include "platform/core/CString.h"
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

class CPublishTarget
{
public:
    virtual ~CPublishTarget() = default;
    // Reaches the target, logs in and checks that the remote folder exists. The callback is
    // asked now and then while that takes (with zeros), so that a slow host can be cancelled.
    virtual PublishStatus Open(const PublishTransferCallback& progress) = 0;
    // Sends one file (path relative to the web, "/" separators) to the same place below the
    // remote folder, creating folders on the way.
    virtual PublishStatus Send(const CString& localPath, const CString& relativePath,
                               const PublishTransferCallback& progress) = 0;

    // The target the properties describe (FTP/FTPS/SFTP over libcurl, or a local folder).
    static std::unique_ptr<CPublishTarget> Create(const CPublishProperties& properties, const CString& webFolder);
};
