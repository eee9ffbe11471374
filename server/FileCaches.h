#pragma once
// What the local server remembers about the files it serves between requests, so that a page
// asked for again and again is neither looked through for a script nor read from the disk each
// time. Everything remembered is tied to the file's identity, size and times, and kept only when
// the file was last changed a while before it was looked at: a change within the same tick of the
// file system's clock would leave its times as they were.

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

// Which file a name led to, and how it was then.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {}, changed = {};

    static FileStamp Of(const struct stat& info);
    bool operator==(const FileStamp& o) const;
    // Last changed long enough before `asked` that any later change gets other times.
    bool SettledBefore(const struct timespec& asked) const;
};

// The wall clock the file system stamps files with.
struct timespec FileClockNow();

// Pages known to have no script, so that a request for one does not look through its folder for
// a script page and read the whole page for a SERVER block each time. A verdict holds while the
// page and its folder are as they were (same file, size and times, and no entry added to or
// removed from the folder).
class PlainPages
{
public:
    // True when `file`, found to be `page`, is known to be a plain page as it is now.
    bool Known(const std::string& file, const FileStamp& page);
    // Notes that `file` was found a plain page by a look that began at `asked`.
    void Note(const std::string& file, const struct timespec& asked);

private:
    struct State
    {
        FileStamp page, folder;
        bool operator==(const State& o) const { return page == o.page && folder == o.folder; }
    };

    // Many workers look, few note: looking takes the lock shared.
    std::shared_mutex m_mutex;
    std::unordered_map<std::string, State> m_known;
};

// The bytes of files sent from memory, so that the next request for an unchanged file is answered
// without reading it again.
class KeptFiles
{
public:
    // The bytes of `file` when they were read while it was as `now` says; null otherwise.
    std::shared_ptr<const std::string> Find(const std::string& file, const FileStamp& now);
    // Keeps `bytes`, read whole from `file` while it was as `read` says (taken before reading,
    // which began at `asked`).
    void Keep(const std::string& file, const FileStamp& read, const struct timespec& asked, const std::string& bytes);

private:
    struct Kept
    {
        FileStamp stamp;
        std::shared_ptr<const std::string> bytes;
    };

    std::shared_mutex m_mutex;
    std::unordered_map<std::string, Kept> m_kept;
    size_t m_bytes = 0;
};

// Both, as one server keeps them for its workers.
struct FileMemory
{
    PlainPages plainPages;
    KeptFiles keptFiles;
};
