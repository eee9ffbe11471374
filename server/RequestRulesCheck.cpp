/*
 * Feeds arbitrary bytes, taken as the start of a request, to the path, size, framing, range and
 * host rules, and aborts the process when their answers contradict one another. No socket or file
 * is touched: the checks compare results in memory. The bytes are split once at the first line
 * end. The first line yields the target, a complete head leads on to the framing and body checks,
 * and the remaining lines are searched for Host and Range values.
 */
#include "server/RequestRulesCheck.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/RequestFraming.h"
#include "server/RequestPath.h"

namespace {

// The numbers of a "bytes=a-b" value as the HTTP library hands them over (-1 when missing).
void CheckRange(std::string_view value)
{
    size_t eq = value.find('=');
    // Without a "=" the whole value is read as the range.
    if (eq != std::string_view::npos) value.remove_prefix(eq + 1);
    size_t dash = value.find('-');
    if (dash == std::string_view::npos) return;
    auto number = [](std::string_view digits) -> long long {
        // Eighteen digits stay below 10^18, so n cannot overflow a long long; a longer number
        // counts as missing. In "0-4,6-9" the second part is "4,6-9", whose comma makes it -1, so
        // the list is read as "0-".
        if (digits.empty() || digits.size() > 18) return -1;
        long long n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    const long long first = number(value.substr(0, dash));
    const long long last = number(value.substr(dash + 1));
    // Size 0 must never yield a range, and 1 << 40 does not fit in 32 bits. For "-500" and size
    // 1048577 the answer is 1048077 to 1048576.
    for (unsigned long long size : {0ull, 1ull, 10ull, 1024ull * 1024 + 1, 1ull << 40}) {
        unsigned long long from = 0;
        unsigned long long to = 0;
        if (ResolveByteRange(first, last, size, from, to) && (from > to || to >= size)) std::abort();
    }
}

} // namespace

int CheckRequestRules(const uint8_t* data, size_t size)
{
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    if (RequestHeadLength(head) > size) std::abort();

    size_t lineEnd = head.find('\n');
    // With no line end yet, this is everything received; otherwise it keeps the CR before the LF.
    std::string_view first = head.substr(0, lineEnd);
    size_t space = first.find(' ');
    std::string_view target = space == std::string_view::npos ? first : first.substr(space + 1);
    target = target.substr(0, target.find(' '));
    std::vector<std::string> components;
    if (ClassifyRequestTarget(target, components) == PathVerdict::Serve) {
        // ResolveRequestTarget joins these parts to the root with "/", so a ".." or an inner "/"
        // here would change which folder is reached.
        for (const std::string& part : components)
            if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) std::abort();
        if (IsInDataFolder(components)) std::abort();
    }

    // A head judged by its size: within the limits only when its request line is, and the head
    // grows only worse as more of it arrives.
    const int status = OversizedRequestStatus(head);
    if (status != 0 && status != 414 && status != 431) std::abort();
    // The one extra byte is the CR, which OversizedRequestStatus leaves out of a finished line's
    // length.
    if (status == 0 && first.size() > kMaxRequestLineBytes + 1) std::abort();
    // Only an unfinished head is measured against the whole input; after a blank line the rest is
    // body.
    if (status == 0 && RequestHeadLength(head) == 0 && size > kMaxRequestHeadBytes) std::abort();
    if (status != 0 && RequestHeadLength(head) == 0 && OversizedRequestStatus(std::string(head) + "x") == 0)
        std::abort();

    // The framing: what follows the head read as a chunked body; a joined body's head frames it by
    // its length alone.
    if (const size_t headLength = RequestHeadLength(head)) {
        bool chunked = false;
        const int framing = RequestFramingStatus(head.substr(0, headLength), chunked);
        if (framing != 0 && framing != 400 && framing != 501) std::abort();
        if (framing != 0 && chunked) std::abort();
        std::string body;
        size_t length = 0;
        const std::string_view rest = head.substr(headLength);
        // The decoder stands first in the condition so that it runs on the bytes after any head,
        // even one that declares no chunks.
        if (DecodeChunkedBody(rest, 4096, body, length) == ChunkedBody::Complete && framing == 0 && chunked) {
            if (length > rest.size() || body.size() > length || body.size() > 4096) std::abort();
            const std::string joined = HeadWithLength(head.substr(0, headLength), body.size());
            // Starts true, so the check passes only if the call itself clears it.
            bool again = true;
            if (RequestHeadLength(joined) != joined.size() || RequestFramingStatus(joined, again) != 0 || again)
                std::abort();
        }
        // The whole body: refused as the framing is, left as it came while more is to come, and once
        // whole framed by a length that the bytes received hold.
        std::string received(head);
        bool whole = true, sendContinue = true;
        const int taken = TakeWholeBody(received, headLength, 4096, whole, sendContinue);
        if (framing != 0 && taken != framing) std::abort();
        if (taken != 0 && (taken != 400 && taken != 413 && taken != 501)) std::abort();
        if (taken != 0 && (whole || sendContinue)) std::abort();
        if (taken == 0 && !whole && received != head) std::abort();
        // A client that has already sent part of its body is not waiting for "100 Continue".
        if (sendContinue && received.size() != headLength) std::abort();
        // Bytes beyond the declared length are allowed. The 4096 limit is tested before the sum,
        // which therefore cannot wrap.
        if (whole) {
            const size_t newHead = RequestHeadLength(received);
            bool again = true;
            size_t declared = 0;
            if (newHead == 0 ||
                RequestFramingStatus(std::string_view(received).substr(0, newHead), again, &declared) != 0 || again ||
                declared > 4096 || received.size() < newHead + declared)
                std::abort();
        }
    }

    const std::vector<std::string> names = {"workstation"};
    while (lineEnd != std::string_view::npos) {
        size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        // The last line may lack its LF; npos as the count then takes the rest.
        std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        // The answer is not compared with anything: the call only has to get through any value.
        if (name == "Host" || name == "host")
            IsLocalHostHeader(value, 7011, names);
        else if (name == "Range" || name == "range")
            CheckRange(value);
    }
    return 0;
}
