#include "platform/crypto/Sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/crypto/HexText.h"

CSha256::CSha256()
{
    sha256_init(&m_ctx);
}

void CSha256::Update(const void* data, std::size_t length)
{
    sha256_update(&m_ctx, length, static_cast<const uint8_t*>(data));
}

CSha256::Digest CSha256::Finish()
{
    Digest d;
    sha256_digest(&m_ctx, d.size(), d.data());
    return d;
}

std::string CSha256::FinishHex()
{
    const Digest d = Finish();
    return HexOfBytes(d.data(), d.size());
}

std::string CSha256::OfBytes(std::string_view bytes)
{
    CSha256 h;
    h.Update(bytes.data(), bytes.size());
    return h.FinishHex();
}

bool CSha256::OfFile(const CString& path, std::string& hex)
{
    const int fd = ::open(FsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Whole pages are read in one pass: the kernel is told so, and the buffer is large enough
    // that the hash, not the system calls, sets the pace.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    CSha256 h;
    // Made on a thread's first hash and kept for its next ones. Not the array itself as a
    // thread-local: that would be part of every thread the program starts, toolkit threads
    // included, each of them clearing it at its creation.
    constexpr std::size_t kBufferSize = 1 << 17;
    static thread_local std::unique_ptr<unsigned char[]> t_buffer;
    if (!t_buffer) t_buffer = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);
    unsigned char* const buffer = t_buffer.get();
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, kBufferSize);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        h.Update(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) return false;
    hex = h.FinishHex();
    return true;
}
