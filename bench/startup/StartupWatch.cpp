// startup-watch [--title TEXT] [--settle MS] [--timeout MS] [--verbose] -- PROGRAM [ARGS...]
//
// Starts PROGRAM and times, from just before its exec, when its top-level window whose title holds
// TEXT is mapped and when that window is first drawn into. It watches the X server itself: the
// root window's structure events give the map, and a damage object on every new top-level window
// gives the first drawing into it (the toolkit draws a whole frame at once, so the first damage is
// the first frame the user sees). After SETTLE milliseconds more it reads the program's peak
// resident size, asks the window to close as a window manager would (WM_DELETE_WINDOW) and times
// the program's exit.
//
// Prints one line: "map_ms=.. paint_ms=.. peak_rss_kb=.. exit_ms=..". Exit status 0 when the
// window was painted and the program ended by itself, 1 otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;

double MsSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

int IgnoreXError(Display*, XErrorEvent*)
{
    // A window may be gone before its title is read; that window is simply not ours.
    return 0;
}

std::string WindowTitle(Display* dpy, Window w)
{
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(dpy, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

long PeakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

void AskToClose(Display* dpy, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XFlush(dpy);
}

// Waits for the child to end, at most `ms`; true when it did.
bool WaitForExit(pid_t pid, int ms)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        usleep(1000);
    }
    return false;
}

int Usage()
{
    std::fprintf(stderr, "usage: startup-watch [--title TEXT] [--settle MS] [--timeout MS] [--verbose] -- PROGRAM "
                         "[ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string wanted;
    int settleMs = 1000;
    int timeoutMs = 30000;
    bool verbose = false;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "--title" && first + 1 < argc)
            wanted = argv[++first];
        else if (arg == "--settle" && first + 1 < argc)
            settleMs = std::atoi(argv[++first]);
        else if (arg == "--timeout" && first + 1 < argc)
            timeoutMs = std::atoi(argv[++first]);
        else if (arg == "--verbose")
            verbose = true;
        else
            return Usage();
    }
    if (first >= argc) return Usage();

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startup-watch: no display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup-watch: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);

    g_start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[first], argv + first);
        _exit(127);
    }
    if (pid < 0) return 1;

    std::map<Window, Damage> damages;
    Window target = None;
    double mapMs = -1, paintMs = -1;
    Clock::time_point paintedAt;
    bool ended = false;
    for (;;) {
        if (paintMs >= 0 && MsSince(paintedAt) >= settleMs) break;
        if (MsSince(g_start) > timeoutMs) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (!XPending(dpy)) {
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, 5);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        const double at = MsSince(g_start);
        if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
            // Before it is mapped, so that no drawing into it can be missed.
            damages[ev.xcreatewindow.window] = XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (ev.type == MapNotify && ev.xmap.event == root) {
            const std::string title = WindowTitle(dpy, ev.xmap.window);
            if (verbose) std::fprintf(stderr, "%8.1f map 0x%lx \"%s\"\n", at, ev.xmap.window, title.c_str());
            if (target == None && title.find(wanted) != std::string::npos) {
                target = ev.xmap.window;
                mapMs = at;
            }
        } else if (ev.type == damageEvent + XDamageNotify) {
            const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(ev);
            if (verbose)
                std::fprintf(stderr, "%8.1f damage 0x%lx %dx%d+%d+%d\n", at, de.drawable, de.area.width, de.area.height,
                             de.area.x, de.area.y);
            XDamageSubtract(dpy, de.damage, None, None);
            if (de.drawable == target && mapMs >= 0 && paintMs < 0) {
                paintMs = at;
                paintedAt = Clock::now();
            }
        }
    }

    long peakKb = ended ? -1 : PeakRssKb(pid);
    double exitMs = -1;
    if (!ended) {
        if (target != None) {
            const Clock::time_point closing = Clock::now();
            AskToClose(dpy, target);
            if (WaitForExit(pid, 10000)) {
                exitMs = MsSince(closing);
                ended = true;
            }
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    std::printf("map_ms=%.1f paint_ms=%.1f peak_rss_kb=%ld exit_ms=%.1f\n", mapMs, paintMs, peakKb, exitMs);
    XCloseDisplay(dpy);
    return paintMs >= 0 && exitMs >= 0 ? 0 : 1;
}
