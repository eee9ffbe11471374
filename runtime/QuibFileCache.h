#pragma once
// What the runtime reads from a web's files (a page's script, a page's tagged sections), kept
// between the local server's requests while the file stays as it was: the same device, inode,
// size and change time. A save through a new file and a rewrite in place both show.

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

template <class Value> class QuibFileCache
{
public:
    // The value read from `path`, which the caller found in the state `info`, while the file keeps
    // that state; otherwise `read()` makes it and it is kept. A file changed while it was read is
    // kept under the state seen before the read: the next look sees the difference.
    template <class Read> Value Get(const std::string& path, const struct stat& info, Read read)
    {
        {
            std::lock_guard<std::mutex> lock(m_guard);
            auto it = m_entries.find(path);
            if (it != m_entries.end() && Same(it->second, info)) return it->second.value;
        }
        Value value = read();
        std::lock_guard<std::mutex> lock(m_guard);
        if (m_entries.size() >= kMostFiles) m_entries.clear();
        m_entries[path] = Entry{info.st_dev, info.st_ino, info.st_size, info.st_mtim, value};
        return value;
    }

private:
    static constexpr size_t kMostFiles = 500;
    struct Entry
    {
        dev_t device;
        ino_t inode;
        off_t size;
        struct timespec changed;
        Value value;
    };
    static bool Same(const Entry& e, const struct stat& info)
    {
        return e.device == info.st_dev && e.inode == info.st_ino && e.size == info.st_size &&
               e.changed.tv_sec == info.st_mtim.tv_sec && e.changed.tv_nsec == info.st_mtim.tv_nsec;
    }

    std::mutex m_guard;
    std::map<std::string, Entry> m_entries;
};
