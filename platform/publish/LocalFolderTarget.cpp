#include "platform/publish/LocalFolderTarget.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/dbase/TableFileLock.h"
#include "platform/dbase/TableReplace.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishStrings.h"

namespace {

PublishStatus Failure(PublishError error, const CString& message)
{
    return PublishStatus{error, message};
}

PublishStatus FileFailure(const CString& relativePath, const char* reason)
{
    CString text;
    text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), relativePath.c_str(), reason);
    return Failure(PublishError::File, text);
}

// Where a table file waits on the host for the rest of its table: "db/.X.twtable.fpt" for
// "db/X.fpt". The waiting files of one table share their name but for the extension, as the
// files of a table do.
CString WaitingTablePath(const CString& target)
{
    const CString name = FileNameOf(target);
    const int dot = name.ReverseFind('.');
    return JoinPath(FolderOf(target), "." + name.Left(dot) + kPublishTableSuffix + name.Mid(dot));
}

} // namespace

CLocalFolderTarget::CLocalFolderTarget(const CString& destination, const CString& webFolder)
    : m_destination(AddTrailingSlash(destination)), m_webFolder(AddTrailingSlash(webFolder))
{
}

PublishStatus CLocalFolderTarget::Open(const PublishTransferCallback&)
{
    CString resolved;
    if (!FolderExists(m_destination) || !ResolvePath(m_destination, resolved)) {
        CString text;
        text.Format(LoadResString(IDS_PUBLISH_NO_REMOTE_FOLDER), m_destination.c_str());
        return Failure(PublishError::NoFolder, text);
    }
    m_destination = AddTrailingSlash(resolved);
    // Publishing a web into itself would copy files over their own sources.
    if (IsPathWithin(m_webFolder, m_destination))
        return Failure(PublishError::NoFolder, LoadResString(IDS_PUBLISH_LOCAL_INSIDE_WEB));
    m_inside = std::make_unique<CInsideFolderCheck>(m_destination);
    return {};
}

bool CLocalFolderTarget::Inside(const CString& relativePath)
{
    if (!IsSafePublishPath(relativePath)) return false;
    if (!m_inside) m_inside = std::make_unique<CInsideFolderCheck>(m_destination);
    return m_inside->Contains(relativePath);
}

PublishStatus CLocalFolderTarget::Send(const CString& localPath, const CString& relativePath,
                                       const PublishTransferCallback& progress, PublishDigest* digest)
{
    if (!Inside(relativePath)) return FileFailure(relativePath, "outside the destination");
    const CString target = JoinPath(m_destination, relativePath);
    // Many files share a folder: each is made (with its parents) once per publish.
    const CString folder = FolderOf(target);
    if (!m_madeFolders.count(folder)) {
        if (!CreateFolder(folder)) return FileFailure(relativePath, std::strerror(errno));
        m_madeFolders.insert(folder);
    }
    const CString part = JoinPath(FolderOf(target), "." + FileNameOf(target) + kPublishPartSuffix);

    std::FILE* in = std::fopen(FsPath(localPath).c_str(), "rb");
    if (!in) return FileFailure(relativePath, std::strerror(errno));
    // A link in the copy's place is not followed: it could lead out of the destination.
    const std::string partFs = FsPath(part);
    int outFd = ::open(partFs.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    // The name is this program's own: a link there is removed (never what it points at).
    if (outFd < 0 && errno == ELOOP && ::unlink(partFs.c_str()) == 0)
        outFd = ::open(partFs.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* out = outFd >= 0 ? ::fdopen(outFd, "wb") : nullptr;
    if (!out) {
        const int err = errno;
        if (outFd >= 0) ::close(outFd);
        std::fclose(in);
        return FileFailure(relativePath, std::strerror(err));
    }
    std::fseek(in, 0, SEEK_END);
    const long long total = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    char buffer[65536];
    long long sent = 0;
    int err = 0;
    bool cancelled = false;
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, got, out) != got) {
            err = errno ? errno : EIO;
            break;
        }
        if (digest) digest->Add(buffer, got);
        sent += static_cast<long long>(got);
        if (progress && !progress(sent, total)) {
            cancelled = true;
            break;
        }
    }
    if (!err && std::ferror(in)) err = EIO;
    std::fclose(in);
    if (std::fflush(out) != 0 && !err) err = errno ? errno : EIO;
    if (std::fclose(out) != 0 && !err) err = errno ? errno : EIO;
    if (err || cancelled) {
        RemoveFile(part);
        if (cancelled) return Failure(PublishError::Cancelled, CString());
        return FileFailure(relativePath, std::strerror(err));
    }
    if (IsTableUnitFile(relativePath)) return PlaceTableFile(part, target, relativePath);
    if (std::rename(FsPath(part).c_str(), FsPath(target).c_str()) != 0) {
        const int rerr = errno;
        RemoveFile(part);
        return FileFailure(relativePath, std::strerror(rerr));
    }
    return {};
}

PublishStatus CLocalFolderTarget::PlaceTableFile(const CString& part, const CString& target,
                                                 const CString& relativePath)
{
    // Memo and index wait beside the table until its data file (sent last) has come too.
    const CString waiting = WaitingTablePath(target);
    if (std::rename(FsPath(part).c_str(), FsPath(waiting).c_str()) != 0) {
        const int err = errno;
        RemoveFile(part);
        return FileFailure(relativePath, std::strerror(err));
    }
    if (!IsTableDataFile(target)) return {};
    // Then the whole table takes the live one's place under the lock the runtime's readers and
    // writers honour, memo and index first and the data file last, as the desktop replaces a
    // table: no visitor's request sees the data of one publish with the memo of another.
    CString live = target;
    CString resolved;
    if (ResolvePath(target, resolved)) live = resolved;
    TableFileLock lock;
    std::string why;
    if (FileExists(live) && lock.Take(live, kTableLockWaitMs, why) != 0) {
        RemoveWaitingTable(waiting);
        return FileFailure(relativePath, why.c_str());
    }
    if (!SwapTableFiles(waiting, live, why)) {
        RemoveWaitingTable(waiting);
        return FileFailure(relativePath, why.c_str());
    }
    return {};
}

void CLocalFolderTarget::RemoveWaitingTable(const CString& waitingDbf)
{
    const CString stem = waitingDbf.Left(waitingDbf.ReverseFind('.'));
    for (const char* ext : {".dbf", ".fpt", ".cdx", ".DBF", ".FPT", ".CDX"})
        RemoveFile(stem + ext);
}

PublishStatus CLocalFolderTarget::Remove(const CString& relativePath)
{
    if (!Inside(relativePath)) return FileFailure(relativePath, "outside the destination");
    const CString target = JoinPath(m_destination, relativePath);
    if (::unlink(FsPath(target).c_str()) != 0 && errno != ENOENT)
        return FileFailure(relativePath, std::strerror(errno));
    return {};
}

PublishStatus CLocalFolderTarget::RemovePart(const CString& relativePath)
{
    if (!Inside(relativePath)) return FileFailure(relativePath, "outside the destination");
    const CString target = JoinPath(m_destination, relativePath);
    const CString part = JoinPath(FolderOf(target), "." + FileNameOf(target) + kPublishPartSuffix);
    if (::unlink(FsPath(part).c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return FileFailure(relativePath, std::strerror(errno));
    // A table file that waited for the rest of its table, which never came.
    if (IsTableUnitFile(relativePath) && ::unlink(FsPath(WaitingTablePath(target)).c_str()) != 0 &&
        errno != ENOENT && errno != ENOTDIR)
        return FileFailure(relativePath, std::strerror(errno));
    return {};
}

PublishStatus CLocalFolderTarget::Look(const CString& relativePath, bool& present, long long& size)
{
    present = false;
    size = -1;
    if (!Inside(relativePath)) return FileFailure(relativePath, "outside the destination");
    const CResolvedPath resolved = CResolvedPath::Existing(JoinPath(m_destination, relativePath));
    present = resolved.Exists();
    struct stat info;
    if (present && ::stat(resolved.Fs().c_str(), &info) == 0) size = static_cast<long long>(info.st_size);
    return {};
}

PublishStatus CLocalFolderTarget::Commit()
{
    const int fd = ::open(FsPath(m_destination).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        CString text;
        text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), m_destination.c_str(), std::strerror(err));
        return Failure(PublishError::Connect, text);
    }
    ::close(fd);
    return {};
}
