// The file errors the program reports: what went wrong, on which file, and the system's reason.

#include <cerrno>
#include <cstring>

#include "platform/core/File.h"

// The message is put together once, here: the sentence for the cause, then the file if one is
// named, then the system's text for osError, then a full stop. With fileNotFound, ENOENT and
// "a.htm" it reads "The file could not be found accessing a.htm (No such file or directory)."
CFileException::CFileException(int cause, int osError, const CString& fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
    const char* what = "An error occurred";
    switch (cause) {
    case fileNotFound: what = "The file could not be found"; break;
    case badPath: what = "The path is not valid"; break;
    case tooManyOpenFiles: what = "Too many files are open"; break;
    case accessDenied: what = "Access to the file was denied"; break;
    case invalidFile: what = "The file is not open"; break;
    case directoryFull: what = "The folder is full"; break;
    case badSeek: what = "The file position could not be set"; break;
    case hardIO: what = "A hardware error occurred"; break;
    case sharingViolation: what = "The file is in use"; break;
    case lockViolation: what = "The file is locked"; break;
    case diskFull: what = "The disk is full"; break;
    case endOfFile: what = "The end of the file was reached"; break;
    // A cause with no sentence of its own keeps the general text set above the switch.
    default: break;
    }
    m_text = what;
    if (!fileName.IsEmpty()) m_text += CString(" accessing ") + fileName;
    // An osError of 0 means the system gave no reason, so the brackets are left out.
    if (osError) m_text += CString(" (") + std::strerror(osError) + ")";
    m_text += '.';
}

// Several errno values share one cause, so the mapping cannot be turned back: a caller that wants
// the exact reason in the message must keep the errno and pass it to the constructor as well.
int CFileException::CauseFromErrno(int err)
{
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: return badSeek;
    default: return genericException;
    }
}
