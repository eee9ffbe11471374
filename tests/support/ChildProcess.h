#pragma once
// Outside programs a test starts (Apache, the SMTP sink, the FTP host): each in a process group
// of its own with its output in a log file, so that stopping it stops whatever it started.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// Starts `args[0]` (a full path) with the rest as its arguments; stdout and stderr go to `log`.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& log)
{
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        FILE* out = std::fopen(log.c_str(), "w");
        if (out) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Ends the program's whole group: asked politely for five seconds, then killed.
inline void StopGroup(pid_t pid)
{
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
