#include "server/FileCaches.h"

namespace {

// How long before a look a file must have been changed last for the look to be remembered.
constexpr time_t kSettledSeconds = 2;
// Pages whose verdict is kept at most; past it, all are forgotten and looked at afresh.
constexpr size_t kMaxKnown = 4096;
// Bytes of files kept at most, and the largest file kept; past the first, all are forgotten.
constexpr size_t kMaxKeptBytes = 32 * 1024 * 1024;
constexpr size_t kMaxKeptFile = 1024 * 1024;

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool StampOfPath(const std::string& path, FileStamp& stamp)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    stamp = FileStamp::Of(info);
    return true;
}

bool StampOfFolder(const std::string& file, FileStamp& stamp)
{
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return false;
    return StampOfPath(slash == 0 ? "/" : file.substr(0, slash), stamp);
}

} // namespace

FileStamp FileStamp::Of(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    return stamp;
}

bool FileStamp::operator==(const FileStamp& o) const
{
    return device == o.device && inode == o.inode && size == o.size && SameTime(modified, o.modified) &&
           SameTime(changed, o.changed);
}

bool FileStamp::SettledBefore(const struct timespec& asked) const
{
    return changed.tv_sec + kSettledSeconds < asked.tv_sec && modified.tv_sec + kSettledSeconds < asked.tv_sec;
}

struct timespec FileClockNow()
{
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool PlainPages::Known(const std::string& file, const FileStamp& page)
{
    State now;
    now.page = page;
    if (!StampOfFolder(file, now.folder)) return false;
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    auto it = m_known.find(file);
    return it != m_known.end() && it->second == now;
}

void PlainPages::Note(const std::string& file, const struct timespec& asked)
{
    State state;
    if (!StampOfPath(file, state.page) || !StampOfFolder(file, state.folder) || !state.page.SettledBefore(asked) ||
        !state.folder.SettledBefore(asked))
        return;
    std::lock_guard<std::shared_mutex> lock(m_mutex);
    if (m_known.size() >= kMaxKnown) m_known.clear();
    m_known[file] = state;
}

std::shared_ptr<const std::string> KeptFiles::Find(const std::string& file, const FileStamp& now)
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    auto it = m_kept.find(file);
    if (it == m_kept.end() || !(it->second.stamp == now)) return nullptr;
    return it->second.bytes;
}

void KeptFiles::Keep(const std::string& file, const FileStamp& read, const struct timespec& asked,
                     const std::string& bytes)
{
    // A file that changed while it was read is left to the next request.
    if (bytes.size() != static_cast<size_t>(read.size) || bytes.size() > kMaxKeptFile || !read.SettledBefore(asked))
        return;
    auto kept = std::make_shared<const std::string>(bytes);
    std::lock_guard<std::shared_mutex> lock(m_mutex);
    auto it = m_kept.find(file);
    if (it != m_kept.end()) {
        m_bytes -= it->second.bytes->size();
        m_kept.erase(it);
    }
    if (m_bytes + bytes.size() > kMaxKeptBytes) {
        m_kept.clear();
        m_bytes = 0;
    }
    m_bytes += bytes.size();
    m_kept.emplace(file, Kept{read, std::move(kept)});
}
