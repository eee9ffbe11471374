#pragma once
// Another program holding a web folder's write lock (as a build running in a second copy of the
// program does) for as long as the object lives: a child process takes the folder's lock and
// keeps it until the test lets it go.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class FolderHeldElsewhere
{
public:
    explicit FolderHeldElsewhere(const std::string& folder)
    {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            if (::write(ready[1], &c, 1) != 1) _exit(1);
            // Held until the parent writes or goes away.
            (void)!::read(go[0], &c, 1);
            _exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char c = 'n';
        m_held = m_child > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~FolderHeldElsewhere() { Release(); }
    FolderHeldElsewhere(const FolderHeldElsewhere&) = delete;
    FolderHeldElsewhere& operator=(const FolderHeldElsewhere&) = delete;

    bool Held() const { return m_held; }
    void Release()
    {
        if (m_go >= 0) {
            (void)!::write(m_go, "x", 1);
            ::close(m_go);
            m_go = -1;
        }
        if (m_child > 0) {
            ::waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
        m_held = false;
    }

private:
    pid_t m_child = -1;
    int m_go = -1;
    bool m_held = false;
};
