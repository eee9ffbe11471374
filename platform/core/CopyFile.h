#pragma once
// The file copy of the whole program: webs, styles, pages and packages are copied with it.

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

class CResolvedPath;

// Options of CopyFileKeepStatus.
enum CopyFileOptions : unsigned {
    COPY_NEW_TIMES = 0x0,        // the copy gets the current time and normal attributes
    COPY_KEEP_SOURCE_TIMES = 0x1 // the copy gets the source's modification and access times
};

// Copies `source` to `destination`; the result fails when nothing was copied.
// - `failIfExists`: an existing destination is left alone and the copy fails (quietly).
// - what the copy tells: a missing source (string 3009) and a destination that is missing after
//   the copy (string 3010), each naming the file; a caller that copies quietly reads only ok().
// - `options`: by default the copy is stamped with the current time and made writable (the
//   normal attributes); callers that must keep the source's file times (the style sheet editor
//   and the style gallery when they copy style files, the web template copy) pass
//   COPY_KEEP_SOURCE_TIMES.
// The destination is written to a temporary file and renamed into place, so a failed copy never
// leaves half a file. When source and destination are the same file the call succeeds without
// copying and the file stays as it is.
CUserResult CopyFileKeepStatus(const CString& source, const CString& destination, BOOL failIfExists,
                               CopyFileOptions options = COPY_NEW_TIMES);
// The same for paths already looked up (the destination with CResolvedPath::ForCreate): neither
// is looked up again.
CUserResult CopyFileKeepStatus(const CResolvedPath& source, const CResolvedPath& destination, BOOL failIfExists,
                               CopyFileOptions options = COPY_NEW_TIMES);
