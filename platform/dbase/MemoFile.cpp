#include "platform/dbase/MemoFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/FdIo.h"

namespace {

uint32_t Be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
void PutBe32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

constexpr unsigned kHeaderSize = 512;

// What could not be written, with the system's reason (a full disk is not a damaged file).
std::string WriteFailure(const char* what)
{
    return std::string(what) + " (" + std::strerror(errno ? errno : EIO) + ")";
}

} // namespace

MemoFile::~MemoFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::string MemoFile::EmptyFileBytes(unsigned blockSize)
{
    std::string bytes(kHeaderSize, '\0');
    auto* b = reinterpret_cast<unsigned char*>(bytes.data());
    uint32_t first = (kHeaderSize + blockSize - 1) / blockSize;
    PutBe32(b, first);
    b[6] = static_cast<unsigned char>(blockSize >> 8);
    b[7] = static_cast<unsigned char>(blockSize & 0xFF);
    // The file's length is always whole blocks, so the first free block starts at its end.
    bytes.resize(static_cast<size_t>(first) * blockSize, '\0');
    return bytes;
}

bool MemoFile::CreateEmpty(const CString& path, unsigned blockSize, std::string& error)
{
    CString why;
    if (!WriteWholeFile(path, EmptyFileBytes(blockSize), &why)) {
        error = why.str();
        return false;
    }
    return true;
}

std::unique_ptr<MemoFile> MemoFile::Open(const CString& path, std::string& error)
{
    std::unique_ptr<MemoFile> m(new MemoFile);
    m->m_path = path;
    m->m_fd = ::open(FsPath(path).c_str(), O_RDWR | O_CLOEXEC);
    if (m->m_fd < 0) m->m_fd = ::open(FsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (m->m_fd < 0) {
        error = "the memo file cannot be opened";
        return nullptr;
    }
    if (!m->Refresh(error)) return nullptr;
    return m;
}

bool MemoFile::Refresh(std::string& error)
{
    // Another writer may have put a new memo file in place of ours (an emptied table): follow it,
    // or our memos would be read from and written to a file nobody reads any more.
    struct stat onDisk
    {
    }, ours{};
    if (::stat(FsPath(m_path).c_str(), &onDisk) == 0 && ::fstat(m_fd, &ours) == 0 &&
        (onDisk.st_ino != ours.st_ino || onDisk.st_dev != ours.st_dev)) {
        int fd = ::open(FsPath(m_path).c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) fd = ::open(FsPath(m_path).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(m_fd);
            m_fd = fd;
        }
    }
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0 || st.st_size < static_cast<off_t>(kHeaderSize)) {
        error = "the memo file is shorter than its header";
        return false;
    }
    unsigned char head[8];
    if (!PreadAll(m_fd, head, sizeof head, 0)) {
        error = "the memo file header cannot be read";
        return false;
    }
    uint32_t next = Be32(head);
    unsigned blockSize = unsigned(head[6]) << 8 | head[7];
    if (blockSize == 0) {
        error = "the memo file has block size 0";
        return false;
    }
    m_fileSize = st.st_size;
    m_blockSize = blockSize;
    // A next-free block before the end of the file would let a new memo overwrite old ones;
    // one inside the header is plainly wrong. Start new memos at the end of the file instead.
    uint64_t endBlock = (static_cast<uint64_t>(m_fileSize) + blockSize - 1) / blockSize;
    uint64_t minBlock = (kHeaderSize + blockSize - 1) / blockSize;
    uint64_t use = next;
    if (use < endBlock) use = endBlock;
    if (use < minBlock) use = minBlock;
    if (use > 0xFFFFFFFFull) {
        error = "the memo file is too large";
        return false;
    }
    m_nextFree = static_cast<uint32_t>(use);
    return true;
}

bool MemoFile::Read(uint32_t block, std::string& out, std::string& error) const
{
    out.clear();
    if (block == 0) return true;
    long long off = static_cast<long long>(block) * m_blockSize;
    long long fileSize = m_fileSize;
    if (off + 8 > fileSize) {
        // Another writer may have added memos since we last looked.
        struct stat st
        {
        };
        if (::fstat(m_fd, &st) == 0) fileSize = st.st_size;
    }
    if (off < kHeaderSize || off + 8 > fileSize) {
        error = "a memo block number lies outside the memo file";
        return false;
    }
    unsigned char head[8];
    if (!PreadAll(m_fd, head, 8, off)) {
        error = "a memo block cannot be read";
        return false;
    }
    uint32_t length = Be32(head + 4);
    if (static_cast<long long>(length) > fileSize - off - 8) {
        error = "a memo length reaches beyond the memo file";
        return false;
    }
    out.resize(length);
    if (length && !PreadAll(m_fd, out.data(), length, off + 8)) {
        out.clear();
        error = "a memo cannot be read";
        return false;
    }
    return true;
}

bool MemoFile::Write(uint32_t& block, std::string_view text, std::string& error, int* osError)
{
    if (osError) *osError = 0;
    const uint64_t need = (8 + text.size() + m_blockSize - 1) / m_blockSize;
    uint32_t target = 0;
    if (block != 0) {
        long long off = static_cast<long long>(block) * m_blockSize;
        unsigned char head[8];
        if (off >= kHeaderSize && off + 8 <= m_fileSize && PreadAll(m_fd, head, 8, off)) {
            uint64_t oldLength = Be32(head + 4);
            uint64_t had = (8 + oldLength + m_blockSize - 1) / m_blockSize;
            if (static_cast<long long>(oldLength) <= m_fileSize - off - 8 && need <= had) target = block;
        }
    }
    bool append = target == 0;
    if (append) {
        // New blocks start where the file ends now, not where it ended when we last looked:
        // another writer's memos at the end must not be overwritten.
        if (!Refresh(error)) return false;
        if (static_cast<uint64_t>(m_nextFree) + need > 0xFFFFFFFFull) {
            error = "the memo file is full";
            return false;
        }
        target = m_nextFree;
    }
    std::string data(static_cast<size_t>(need * m_blockSize), '\0');
    auto* b = reinterpret_cast<unsigned char*>(data.data());
    PutBe32(b, 1); // text
    PutBe32(b + 4, static_cast<uint32_t>(text.size()));
    std::memcpy(b + 8, text.data(), text.size());
    long long off = static_cast<long long>(target) * m_blockSize;
    // In place only the memo's own bytes are written, so the blocks after it are untouched.
    size_t writeLength = append ? data.size() : 8 + text.size();
    if (!PwriteAll(m_fd, data.data(), writeLength, off)) {
        if (osError) *osError = errno ? errno : EIO;
        error = WriteFailure("the memo file cannot be written");
        return false;
    }
    if (append) {
        m_nextFree = static_cast<uint32_t>(target + need);
        unsigned char head[4];
        PutBe32(head, m_nextFree);
        if (!PwriteAll(m_fd, head, 4, 0)) {
            if (osError) *osError = errno ? errno : EIO;
            error = WriteFailure("the memo file header cannot be written");
            return false;
        }
        long long end = static_cast<long long>(m_nextFree) * m_blockSize;
        if (end > m_fileSize) m_fileSize = end;
    }
    block = target;
    return true;
}
