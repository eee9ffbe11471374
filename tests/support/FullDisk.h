#pragma once
// A full disk for a test: the body runs in a child process that has a small memory file system
// mounted over a folder (in a mount namespace of its own, so nothing outside the child sees
// it), filled up to the last byte before the body starts. The body returns text that the
// parent gets back (what it saw: results, messages); the folder is empty again afterwards.
//
// Works as root and, through a user namespace, as an ordinary user where the kernel allows
// those; otherwise the result says why, and the calling test fails on it.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace fulldisk {

inline bool WriteWhole(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

inline std::string EnterMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + std::strerror(errno);
        WriteWhole("/proc/self/setgroups", "deny");
        if (!WriteWhole("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
            !WriteWhole("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
            return "no user mapping";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts not private: ") + std::strerror(errno);
    return {};
}

// Fills the file system that holds `folder` with one file; true when it is full.
inline bool Fill(const std::string& folder)
{
    const std::string path = folder + "/.filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    static const char block[4096] = {};
    int err = 0;
    for (;;) {
        if (::write(fd, block, sizeof block) < 0) {
            err = errno;
            break;
        }
    }
    // The last partial block.
    while (::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    return err == ENOSPC;
}

// Runs `body` with `folder` (an existing folder) on a full disk of `bytes`; `prepare` runs
// first on the new, empty disk (false: the run fails). Returns what the body returned, or
// "setup failed: ..." when the disk could not be made.
inline std::string Run(const std::string& folder, std::size_t bytes, const std::function<bool()>& prepare,
                       const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "setup failed: no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "setup failed: no child";
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string out = EnterMountNamespace();
        if (out.empty()) {
            const std::string options = "size=" + std::to_string(bytes);
            if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
                out = std::string("no tmpfs: ") + std::strerror(errno);
            else if (prepare && !prepare())
                out = "the disk could not be prepared";
            else if (!Fill(folder))
                out = "the disk did not fill";
        }
        out = out.empty() ? body() : "setup failed: " + out;
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(pipeFds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + result;
    return result;
}

inline std::string Run(const std::string& folder, std::size_t bytes, const std::function<std::string()>& body)
{
    return Run(folder, bytes, nullptr, body);
}

} // namespace fulldisk
