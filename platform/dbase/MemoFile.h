#pragma once
// The FoxPro .fpt memo file: a 512-byte header (next free block and block size, big-endian)
// followed by blocks; each memo starts a block with its type and length.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/CString.h"

class MemoFile
{
public:
    ~MemoFile();
    // Opens an existing memo file (read and write); null with a reason when it is malformed.
    static std::unique_ptr<MemoFile> Open(const CString& path, std::string& error);
    // Writes an empty memo file (through a temporary file and a rename).
    static bool CreateEmpty(const CString& path, unsigned blockSize, std::string& error);
    // The bytes of an empty memo file with the given block size.
    static std::string EmptyFileBytes(unsigned blockSize);

    // Reads the memo that starts at `block`; false with a reason when the block or its length
    // lies outside the file.
    bool Read(uint32_t block, std::string& out, std::string& error) const;
    // Stores text: over the old memo when it fits in the old blocks, else in new blocks at the
    // end. `block` is the old block (0: none) and receives the block written. When the file
    // itself refused the bytes (a full disk), `osError` receives the system's error number.
    bool Write(uint32_t& block, std::string_view text, std::string& error, int* osError = nullptr);

    unsigned BlockSize() const { return m_blockSize; }
    const CString& Path() const { return m_path; }
    // Re-reads the header (after another writer changed the file).
    bool Refresh(std::string& error);

private:
    MemoFile() = default;
    int m_fd = -1;
    CString m_path;
    uint32_t m_nextFree = 0;
    unsigned m_blockSize = 64;
    long long m_fileSize = 0;
};
