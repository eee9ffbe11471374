/*
 * Keeps parsed section tables in a process-wide map keyed by path, so that a page is parsed again
 * only when its file has changed. A lookup compares the file's device, inode, size and
 * modification time with those of the cached entry. On a miss the file is read and parsed outside
 * the lock.
 */
#include "runtime/QuibSectionCache.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

struct CachedSections
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec changed {};
    std::shared_ptr<SectionTable> table;
};

std::shared_ptr<SectionTable> EmptyTable()
{
    return std::shared_ptr<SectionTable>(NewSectionTable(), FreeSectionTable);
}

bool SameFile(const CachedSections& c, const struct stat& info)
{
    return c.device == info.st_dev && c.inode == info.st_ino && c.size == info.st_size &&
           c.changed.tv_sec == info.st_mtim.tv_sec && c.changed.tv_nsec == info.st_mtim.tv_nsec;
}

} // namespace

std::shared_ptr<SectionTable> ReadSharedSections(const std::string& path)
{
    static std::mutex guard;
    static std::map<std::string, CachedSections> cache;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return EmptyTable();
    {
        std::lock_guard<std::mutex> lock(guard);
        auto it = cache.find(path);
        if (it != cache.end() && SameFile(it->second, info)) return it->second.table;
    }
    // Two threads that miss together both parse the file, and the later one's entry stays in the
    // map.
    std::shared_ptr<SectionTable> table = EmptyTable();
    if (char* text = ReadWholeFile(path.c_str())) {
        ParseTaggedSections(table.get(), text);
        std::free(text);
    }
    // A file changed while it was read is kept under the state seen before the read: the next
    // request sees the difference and reads it again.
    CachedSections entry{info.st_dev, info.st_ino, info.st_size, info.st_mtim, table};
    std::lock_guard<std::mutex> lock(guard);
    // Tables already handed out outlive the clearing, as their callers share ownership.
    if (cache.size() >= 500) cache.clear();
    cache[path] = std::move(entry);
    return table;
}
