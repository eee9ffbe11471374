#include "platform/core/CopyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"

namespace {

void tellCopyFailure(CUserPrompt& report, UINT id, const CString& path)
{
    CString text = LoadResString(id);
    text.Replace("%1", path);
    report.AskText(text, MB_OK);
}

bool statOf(const CString& path, struct stat& st)
{
    CString resolved;
    if (!ResolvePath(path, resolved)) return false;
    return ::stat(FsPath(resolved).c_str(), &st) == 0;
}

} // namespace

BOOL CopyFileKeepStatus(const CString& source, const CString& destination, BOOL failIfExists, CUserPrompt* report,
                        unsigned options)
{
    struct stat src
    {
    };
    const bool haveSource = statOf(source, src) && S_ISREG(src.st_mode);
    if (report && !haveSource) {
        tellCopyFailure(*report, 3009, source);
        return FALSE;
    }

    BOOL copied = FALSE;
    struct stat dst
    {
    };
    const bool destExists = statOf(destination, dst);
    if (haveSource && !(failIfExists && destExists)) {
        // Copying a file onto itself would first empty it: it already holds what the copy would
        // give, so the copy has succeeded.
        if (destExists && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return TRUE;
        std::string bytes;
        if (ReadWholeFile(source, bytes) && WriteWholeFile(destination, bytes)) copied = TRUE;
    }

    struct stat after
    {
    };
    // A copy just made, or a file that was there and is kept, is there: only a failed copy
    // needs a look.
    if (report && !copied && !destExists && !statOf(destination, after)) {
        tellCopyFailure(*report, 3010, destination);
        return FALSE;
    }
    if (!copied) return FALSE;

    const std::string fs = FsPath(ResolveForCreate(destination));
    if (options & COPY_KEEP_SOURCE_TIMES) {
        const struct timespec times[2] = {src.st_atim, src.st_mtim};
        ::utimensat(AT_FDCWD, fs.c_str(), times, 0);
    } else {
        ::utimensat(AT_FDCWD, fs.c_str(), nullptr, 0);
    }
    // Normal attributes: readable and writable by the owner, whatever the source's mode was.
    ::chmod(fs.c_str(), (src.st_mode & 0777) | S_IRUSR | S_IWUSR);
    return TRUE;
}
