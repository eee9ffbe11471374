/*
 * Waits on all sockets through one epoll set and hands each ready one to a worker thread, which
 * gathers bytes until a request is whole and then calls the serve callback. Add stores a
 * connection in m_open under a number that also travels in its epoll event; Handle looks that
 * number up, marks the connection busy and lets Take read and serve it outside the lock. The sweep
 * and the making of room close only connections that are not busy, under m_mutex. Stop wakes the
 * workers for good: they finish the requests in hand and return, and the destructor joins them
 * before it closes the descriptors.
 */
#include "server/ConnectionLoop.h"

#include <errno.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "server/RequestFraming.h"
#include "server/RequestPath.h"

namespace {

// A status without a case gets the text for 431, so a new status passed to Refuse needs its own
// case here.
const char* RefusalReason(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 501: return "Not Implemented";
    default: return "Request Header Fields Too Large";
    }
}

} // namespace

void ConnectionLoop::Refuse(Connection& c, int status)
{
    // A request refused for its body gets the page the library's answers have; one refused
    // for the size of its head only the status line.
    const std::string reason = RefusalReason(status);
    const std::string page = status == 414 || status == 431
                                 ? std::string()
                                 : "<html><head><title>" + reason + "</title></head><body><h1>" +
                                       std::to_string(status) + " " + reason + "</h1></body></html>\n";
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                               "\r\nContent-Length: " + std::to_string(page.size()) +
                               (page.empty() ? "" : "\r\nContent-Type: text/html") +
                               "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page;
    (void)!send(c.sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Only the sending half is closed: the client sees the end of the answer while Take can still
    // read what it sends. Closing the socket with bytes unread could reset the connection and lose
    // the answer.
    shutdown(c.sock, SHUT_WR);
    c.answered = true;
    // With nothing received and `answered` set, the connection no longer counts as in hand.
    // clear() alone would keep the buffer's memory during the drain.
    c.received.clear();
    c.received.shrink_to_fit();
    c.deadline = std::chrono::steady_clock::now() + kDrainTime;
}

ConnectionLoop::ConnectionLoop(size_t threads, ServeRequest serve, std::chrono::milliseconds headLimit,
                               std::chrono::milliseconds keepAliveLimit, size_t maxBody)
    : m_serve(std::move(serve)), m_headLimit(headLimit), m_keepAliveLimit(keepAliveLimit), m_maxBody(maxBody)
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event stop{};
    // Level-triggered, unlike the connections, and the eventfd is never read: after Stop's write
    // it stays readable, so every worker's epoll_wait reports it, not just the first one's.
    stop.events = EPOLLIN;
    stop.data.u64 = kStopId;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &stop);
    for (size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this, i] { Work(i == 0); });
}

ConnectionLoop::~ConnectionLoop()
{
    Stop();
    for (std::thread& t : m_threads)
        t.join();
    // No lock is needed: the workers are joined. What is left here had no request in hand.
    for (auto& [id, c] : m_open)
        CloseConnection(c->sock);
    close(m_wake);
    close(m_epoll);
}

void ConnectionLoop::Add(int sock, size_t requestsLeft)
{
    auto c = std::make_unique<Connection>();
    c->sock = sock;
    c->requestsLeft = requestsLeft;
    c->deadline = std::chrono::steady_clock::now() + m_headLimit;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped) {
        CloseConnection(sock);
        return;
    }
    DropOldestIfFull();
    // Numbers count up from kStopId, so the first is 1 and none means the stop. Unlike a socket
    // number, one is not given out again: a late event for a closed connection finds nothing in
    // m_open instead of a newer connection.
    const uint64_t id = ++m_lastId;
    epoll_event ev{};
    ev.events = kWakeOn;
    ev.data.u64 = id;
    // The socket may wake a worker at once, before the connection is in m_open. The lock, held
    // until emplace, makes Handle wait; otherwise it would find no entry and this edge-triggered
    // wake-up would be lost.
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, sock, &ev) != 0) {
        CloseConnection(sock);
        return;
    }
    m_open.emplace(id, std::move(c));
}

void ConnectionLoop::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the wake-up is written, so that once a worker leaves because of it, Add
        // already refuses new connections.
        m_stopped = true;
    }
    const uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
}

void ConnectionLoop::CloseConnection(int sock)
{
    shutdown(sock, SHUT_RDWR);
    close(sock);
}

void ConnectionLoop::Work(bool sweeper)
{
    for (;;) {
        // One connection per wake-up, so that ready connections spread over the workers.
        epoll_event ev;
        int n = epoll_wait(m_epoll, &ev, 1, sweeper ? static_cast<int>(kSweepInterval.count()) : -1);
        if (n == 1 && ev.data.u64 == kStopId) {
            FinishAllInHand();
            return;
        }
        if (n == 1) Handle(ev.data.u64);
        // Any worker may sweep after its connection, so times are still checked while the sweeper
        // itself is serving a long request.
        SweepIfDue();
    }
}

void ConnectionLoop::Handle(uint64_t id)
{
    Connection* c = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_open.find(id);
        if (it == m_open.end()) return;
        // The pointer stays good after the lock is released: the map holds unique_ptrs, so growing
        // it does not move the connection, and nobody else erases a busy one.
        c = it->second.get();
        if (c->busy) {
            // The worker that has it hands it back to the set with what came.
            c->again = true;
            return;
        }
        c->busy = true;
    }
    const bool keep = Take(*c);
    bool stopped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stopped = m_stopped;
    }
    if (keep && stopped && InHand(*c)) Finish(*c);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!keep || m_stopped) {
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->sock, nullptr);
        CloseConnection(c->sock);
        m_open.erase(id);
        return;
    }
    c->busy = false;
    // Without `again` nothing needs re-arming: the socket is still in the set and the next bytes
    // raise a new edge. Bytes that come after Take's last read but before `busy` is cleared wake
    // another worker, which only sets `again`; the edge is then spent and must be raised anew.
    if (!c->again) return;
    c->again = false;
    // Re-armed under the lock (no sweep can close the socket, and its number be given to a
    // new connection, between the decision to keep it and this): the set wakes a worker
    // again for bytes that are waiting.
    epoll_event ev{};
    ev.events = kWakeOn;
    ev.data.u64 = id;
    if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, c->sock, &ev) != 0) {
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->sock, nullptr);
        CloseConnection(c->sock);
        m_open.erase(id);
    }
}

bool ConnectionLoop::Take(Connection& c)
{
    for (;;) {
        char chunk[16384];
        ssize_t n = recv(c.sock, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
            return true; // all read; waits for more
        }
        if (c.answered) {
            c.drained += static_cast<size_t>(n);
            // Exactly 4 MiB (256 full chunks) is still accepted; the read that goes past it closes
            // the connection.
            if (c.drained > kMaxDrained) return false;
            continue;
        }
        c.received.append(chunk, static_cast<size_t>(n));
        // A request that came whole with the previous one (pipelined) goes on at once.
        bool served = false;
        while (!c.answered) {
            // No browser's request head comes near the limits: one that passes them is
            // answered at once rather than held in memory.
            if (const int status = OversizedRequestStatus(c.received)) {
                Refuse(c, status);
                break;
            }
            const size_t headLength = RequestHeadLength(c.received);
            if (headLength == 0) break;
            // The body is waited for here, where waiting holds no worker.
            bool whole = false, sendContinue = false;
            if (const int status = TakeWholeBody(c.received, headLength, m_maxBody, whole, sendContinue)) {
                Refuse(c, status);
                break;
            }
            if (sendContinue) (void)!send(c.sock, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (!whole) break;
            if (!m_serve(c)) return false;
            // Bytes of an unfinished request do not move the deadline, so a client cannot stretch
            // its time by sending a little now and then.
            served = true;
        }
        // After a request the connection waits for its next one for as long as the
        // keep-alive time says.
        if (served && !c.answered)
            c.deadline = std::chrono::steady_clock::now() + std::min(m_headLimit, m_keepAliveLimit);
        // A short read took all there was: what comes next wakes the set again.
        if (static_cast<size_t>(n) < sizeof chunk) return true;
    }
}

void ConnectionLoop::SweepIfDue()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextSweep.load(std::memory_order_relaxed)) return;
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    // Checked again under the lock, since another worker may have swept in between. A worker that
    // does not get the lock moves on instead of waiting.
    if (!lock.owns_lock() || now < m_nextSweep.load(std::memory_order_relaxed)) return;
    m_nextSweep.store(now + kSweepInterval, std::memory_order_relaxed);
    for (auto it = m_open.begin(); it != m_open.end();) {
        Connection& c = *it->second;
        if (!c.busy && now >= c.deadline) {
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.sock, nullptr);
            CloseConnection(c.sock);
            it = m_open.erase(it);
        } else
            ++it;
    }
}

void ConnectionLoop::DropOldestIfFull()
{
    size_t waiting = 0;
    auto oldest = m_open.end();
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (it->second->busy) continue;
        ++waiting;
        if (oldest == m_open.end() || it->second->deadline < oldest->second->deadline) oldest = it;
    }
    // At 512 waiting connections one is closed, so the new one makes 512 again. Busy ones are
    // neither counted nor closed.
    if (waiting < kMaxWaiting || oldest == m_open.end()) return;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, oldest->second->sock, nullptr);
    CloseConnection(oldest->second->sock);
    m_open.erase(oldest);
}
// Looks only at the head. That the body is incomplete follows from Take, which serves every whole
// request before it returns true.
bool ConnectionLoop::InHand(const Connection& c)
{
    return !c.answered && RequestHeadLength(c.received) > 0;
}

void ConnectionLoop::Finish(Connection& c)
{
    for (;;) {
        bool whole = false, sendContinue = false;
        if (const int status =
                TakeWholeBody(c.received, RequestHeadLength(c.received), m_maxBody, whole, sendContinue)) {
            Refuse(c, status);
            return;
        }
        if (sendContinue) (void)!send(c.sock, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (whole) {
            // The serve callback of BoundedServer reads 1 as "close after this answer". Its result
            // is not needed, as both callers close the connection after Finish.
            c.requestsLeft = 1; // the last on this connection
            m_serve(c);
            return;
        }
        // Worked out afresh each round, so arriving bytes do not extend the time. A deadline
        // already past is raised to 0 below, because poll takes a negative timeout as waiting
        // forever.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - std::chrono::steady_clock::now());
        pollfd p{c.sock, POLLIN, 0};
        int ready;
        do
            ready = poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
        while (ready < 0 && errno == EINTR);
        if (ready <= 0) return;
        char chunk[16384];
        ssize_t n;
        do
            n = recv(c.sock, chunk, sizeof chunk, MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return;
        if (n > 0) c.received.append(chunk, static_cast<size_t>(n));
    }
}

void ConnectionLoop::FinishAllInHand()
{
    for (;;) {
        Connection* c = nullptr;
        uint64_t id = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Searched from the start each round, because the map may have changed while the lock
            // was released. Several workers can do this side by side: `busy`, set under the same
            // lock, keeps two from taking one connection.
            for (auto& [key, open] : m_open) {
                if (!open->busy && InHand(*open)) {
                    c = open.get();
                    id = key;
                    break;
                }
            }
            if (!c) return;
            c->busy = true;
        }
        Finish(*c);
        std::lock_guard<std::mutex> lock(m_mutex);
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->sock, nullptr);
        CloseConnection(c->sock);
        m_open.erase(id);
    }
}
