#pragma once
// The local web server's connections between their requests, and the workers that serve them.

#include <sys/epoll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// The two ends of a connection, asked of the system once per connection rather than per request.
struct ConnectionAddresses
{
    bool remoteKnown = false, localKnown = false;
    std::string remoteIp, localIp;
    int remotePort = 0, localPort = 0;
};

// A connection between requests: the bytes of its next request received so far, how many more
// requests it may make, and until when it may take to send the next one.
struct Connection
{
    int sock = -1;
    std::string received;
    size_t requestsLeft = 0;
    std::chrono::steady_clock::time_point deadline;
    // Answered already (a request too large): what the client still sends is read and dropped
    // for a moment, so that it gets to read the answer instead of a reset.
    size_t drained = 0;
    bool answered = false;
    // Taken by a worker (guarded by the loop's lock): no one else reads it, closes it or lets
    // its time run out meanwhile.
    bool busy = false;
    // Bytes arrived while it was taken (guarded by the loop's lock): it goes back to the set
    // with them waiting.
    bool again = false;
    ConnectionAddresses addresses;
};

// Every open connection waits in one epoll set; a worker takes a connection only when bytes have
// arrived on it, reads them without waiting and, once a whole request (head and body) is there,
// serves it. A client that sends its request or its body slowly, or keeps an idle connection open,
// so holds no worker, and it is closed once its time is up. A connection wakes the set when bytes
// arrive on it; only one worker ever handles it at a time, and one woken for a connection that
// another worker has leaves it to that one. A connection on which bytes arrived meanwhile goes
// back to the set after the request rather than being served on: a busy connection cannot keep a
// worker from the others. At the stop, the requests whose head has come are still answered.
class ConnectionLoop
{
public:
    // Answers a request that cannot be served (a head too large, a body whose end cannot be told)
    // with its status, and starts the drain.
    static void Refuse(Connection& c, int status);

    // Serves the request whose head is whole at the start of `received` and leaves there what
    // followed it; false when the connection is to be closed.
    using ServeRequest = std::function<bool(Connection& c)>;

    // `maxBody`: the most bytes of a body a request may send.
    ConnectionLoop(size_t threads, ServeRequest serve, std::chrono::milliseconds headLimit,
                   std::chrono::milliseconds keepAliveLimit, size_t maxBody);

    ~ConnectionLoop();

    // Takes a new connection to wait for its first request.
    void Add(int sock, size_t requestsLeft);

    void Stop();

    static void CloseConnection(int sock);

private:
    static constexpr uint64_t kStopId = 0;
    // A connection wakes the set each time bytes arrive on it, not for as long as they wait.
    static constexpr uint32_t kWakeOn = EPOLLIN | EPOLLET;
    // How long, and how many bytes, an answered connection is read on before it is closed.
    static constexpr auto kDrainTime = std::chrono::seconds(2);
    static constexpr size_t kMaxDrained = 4 * 1024 * 1024;
    static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
    // More waiting connections than this: the one whose time runs out first goes.
    static constexpr size_t kMaxWaiting = 512;
    // How often the times of waiting connections are checked.
    static constexpr auto kSweepInterval = std::chrono::milliseconds(50);

    // The `sweeper` wakes up when nothing happens, to close connections whose time is up; the
    // others sleep until there is work.
    void Work(bool sweeper);

    void Handle(uint64_t id);

    // Reads what has arrived on the connection and serves each request whose head is whole; false
    // when the connection is to be closed.
    bool Take(Connection& c);

    // Closes the connections whose time is up; one worker at a time, every kSweepInterval.
    void SweepIfDue();

    // Called with the lock held, before a new connection joins.
    void DropOldestIfFull();

    // Whether a request's head has come whole and its body not yet (guarded as `busy` is).
    static bool InHand(const Connection& c);
    // Waits for the rest of the body of a request in hand (within the connection's time) and
    // serves it: a request whose head came before the stop is answered.
    void Finish(Connection& c);
    // At the stop: finishes the requests in hand that no worker has, one after another.
    void FinishAllInHand();

    ServeRequest m_serve;
    std::chrono::milliseconds m_headLimit;
    std::chrono::milliseconds m_keepAliveLimit;
    size_t m_maxBody;
    int m_epoll = -1;
    int m_wake = -1;
    std::mutex m_mutex;
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> m_open;
    uint64_t m_lastId = kStopId;
    bool m_stopped = false;
    std::atomic<std::chrono::steady_clock::time_point> m_nextSweep{std::chrono::steady_clock::time_point()};
    std::vector<std::thread> m_threads;
};
