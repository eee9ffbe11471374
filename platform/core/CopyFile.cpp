#include "platform/core/CopyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cerrno>
#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"

namespace {

CUserResult copyFailure(UINT id, const CString& path)
{
    CString text = LoadResString(id);
    text.Replace("%1", path);
    CUserResult failed;
    return failed.Tell(text).Fail();
}

// Where the bytes just written for `destination` are: the file itself, or the save of it still
// waiting for its batch.
std::string WrittenFs(const CResolvedPath& destination)
{
    std::string fs = destination.Fs(), other;
    if (!HasPendingSaves()) return fs;
    if (TargetOfSaveTemporary(fs, other)) fs = other;
    if (FindPendingSave(fs, other)) fs = other;
    return fs;
}

// The copy with both paths looked up once; `sourceText` and `destinationText` are the names as
// the caller gave them, for what is told.
CUserResult CopyResolved(const CResolvedPath& source, const CResolvedPath& destination, const CString& sourceText,
                         const CString& destinationText, BOOL failIfExists, CopyFileOptions options)
{
    struct stat src
    {
    };
    const bool haveSource = source.Exists() && ::stat(source.Fs().c_str(), &src) == 0 && S_ISREG(src.st_mode);
    if (!haveSource) return copyFailure(3009, sourceText);

    BOOL copied = FALSE;
    struct stat dst
    {
    };
    const bool destExists = destination.Exists() && ::stat(destination.Fs().c_str(), &dst) == 0;
    if (!(failIfExists && destExists)) {
        // Copying a file onto itself would first empty it: it already holds what the copy would
        // give, so the copy has succeeded.
        if (destExists && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return CUserResult();
        std::string bytes;
        if (ReadWholeFile(source, bytes) && WriteWholeFile(destination, bytes)) copied = TRUE;
    }

    if (!copied) {
        // A caller may name the system's reason for a failed copy (a full disk): the look at the
        // destination below must leave it as the copy left it.
        const int reason = errno;
        // A file that was there and is kept is there: only a destination that was missing needs
        // a look.
        struct stat after
        {
        };
        const CResolvedPath made = destExists ? CResolvedPath() : CResolvedPath::Existing(destinationText);
        CUserResult failed;
        if (!destExists && !(made.Exists() && ::stat(made.Fs().c_str(), &after) == 0))
            failed = copyFailure(3010, destinationText);
        errno = reason;
        return failed.Fail();
    }

    const std::string fs = WrittenFs(destination);
    if (options & COPY_KEEP_SOURCE_TIMES) {
        const struct timespec times[2] = {src.st_atim, src.st_mtim};
        ::utimensat(AT_FDCWD, fs.c_str(), times, 0);
    } else {
        ::utimensat(AT_FDCWD, fs.c_str(), nullptr, 0);
    }
    // Normal attributes: readable and writable by the owner, whatever the source's mode was.
    ::chmod(fs.c_str(), (src.st_mode & 0777) | S_IRUSR | S_IWUSR);
    return CUserResult();
}

} // namespace

CUserResult CopyFileKeepStatus(const CString& source, const CString& destination, BOOL failIfExists,
                               CopyFileOptions options)
{
    return CopyResolved(CResolvedPath::Existing(source), CResolvedPath::ForCreate(destination), source, destination,
                        failIfExists, options);
}

CUserResult CopyFileKeepStatus(const CResolvedPath& source, const CResolvedPath& destination, BOOL failIfExists,
                               CopyFileOptions options)
{
    return CopyResolved(source, destination, source.Path(), destination.Path(), failIfExists, options);
}
