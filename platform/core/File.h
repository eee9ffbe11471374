#pragma once
// Files in the manner the program's code expects: binary files, text-mode files that write
// CR LF for every "\n" and read both CR LF and LF, and a safe file that replaces its target
// only when the whole write succeeded.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/SafeSave.h"

class CResolvedPath;

class CFileException : public std::exception
{
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException(int cause = none, int osError = 0, const CString& fileName = CString());
    const char* what() const noexcept override { return m_text.c_str(); }
    // A readable text: what failed and on which file.
    CString GetErrorMessage() const { return m_text; }
    static int CauseFromErrno(int err);

    int m_cause;
    int m_lOsError;
    CString m_strFileName;

private:
    CString m_text;
};

class CFile
{
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Opens a file. Without modeCreate the name is looked up without regard to case; with it an
    // existing file of any case is replaced, else the name is created as given. Returns FALSE
    // and fills `error` (when given) on failure.
    virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual void Flush();
    // Closes the file; a failure to write buffered data throws CFileException.
    virtual void Close();
    // Closes without reporting errors (for clean-up after a failure).
    virtual void Abort();

    long long Seek(long long offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    long long SeekToEnd() { return Seek(0, end); }
    long long GetPosition() const;
    long long GetLength() const;

    bool IsOpen() const { return m_fp != nullptr; }
    CString GetFilePath() const { return m_path; }
    bool IsTextMode() const { return m_text; }

protected:
    [[noreturn]] void ThrowErrno(int err) const;
    // Opens the OS file by its final path and mode string; shared by the safe file.
    BOOL OpenStream(const CString& fsPath, const char* mode, UINT flags, CFileException* error);

    std::FILE* m_fp = nullptr;
    CString m_path;
    bool m_text = false;
};

class CStdioFile : public CFile
{
public:
    // Reads one line without its line end (CR LF or LF); FALSE at the end of the file.
    BOOL ReadString(CString& line);
    // Writes text; in text mode each "\n" becomes CR LF.
    void WriteString(const char* text);
    void WriteString(const CString& text) { WriteString(text.c_str()); }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
};

// Writes to a temporary file in the target's folder; Close renames it over the target only when
// every write succeeded. Destroying it without Close, or after a failed write, leaves the
// target as it was. A target that already holds exactly the new bytes is left untouched, so a
// rebuild that changes nothing writes nothing. Close reports success only once the new bytes
// and the folder's entry for them are on the disk, or, within a batch, once the save waits for
// the batch's commit.
class CSafeFile : public CStdioFile
{
public:
    ~CSafeFile() override;
    // Only write opens make sense; modeNoTruncate starts from a copy of the current target.
    // A name is looked up once, as CResolvedPath::ForSave finds it.
    BOOL Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    // The same for a target already looked up (ForSave or ForCreate): it is not looked up again.
    BOOL Open(const CResolvedPath& target, UINT flags, CFileException* error = nullptr);
    void Write(const void* buffer, UINT count) override;
    void Close() override;
    void Abort() override;

private:
    CString m_target; // final path (file system form kept in m_targetFs)
    std::string m_targetFs;
    std::string m_tempFs;
    bool m_failed = false;
    std::shared_ptr<SaveBatchState> m_batch; // the batch of the thread that opened the save
};

// Removes what saves that were killed half-way left in a folder and the folders below it: files
// named exactly like a save's temporary file ("." + name + ".~" + six letters or digits, or,
// beside the file it was saving, "." + name + "." + six as earlier versions named them) that
// were last changed before this process started, so that no save still running (here or in
// another program started since) loses its file. Returns how many were removed.
int RemoveStaleSaveFiles(const CString& folder);
// When this process started (seconds since the epoch), for telling leftovers from live files.
long long ProcessStartTime();

// Whole-file helpers. ReadWholeFile resolves the name without regard to case.
bool ReadWholeFile(const CString& path, std::string& bytes);
// The same for a path already looked up: no second look-up.
bool ReadWholeFile(const CResolvedPath& path, std::string& bytes);
// Replaces the file with the bytes through a temporary file and a rename; on failure the old
// file is untouched and `error` (when given) says why.
bool WriteWholeFile(const CResolvedPath& path, std::string_view bytes, CString* error = nullptr);
// The same for a file named only by text, looked up once (CResolvedPath::ForSave).
bool WriteWholeFile(const CString& path, std::string_view bytes, CString* error = nullptr);
// Text mode: "\n" -> CR LF; and the reverse (CR LF -> "\n", lone CR kept).
std::string ToCrLf(std::string_view text);
std::string FromCrLf(std::string_view text);
