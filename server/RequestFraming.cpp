#include "server/RequestFraming.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/core/CodePage.h"

namespace {

// Calls `each(name, value, line)` for every header line of the head (the request line and the
// blank line left out); lines end in LF with or without CR.
template <typename Each> void ForEachHeader(std::string_view head, Each each)
{
    size_t start = head.find('\n');
    while (start != std::string_view::npos) {
        ++start;
        const size_t end = head.find('\n', start);
        std::string_view line = head.substr(start, end == std::string_view::npos ? end : end - start + 1);
        std::string_view text = line;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const size_t colon = text.find(':');
        if (colon != std::string_view::npos)
            each(WithoutBlanksAround(text.substr(0, colon)), WithoutBlanksAround(text.substr(colon + 1)), line);
        start = end;
    }
}

bool IsDecimal(std::string_view s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The value with its leading zeros gone, so that "05" and "5" are one length.
std::string_view WithoutLeadingZeros(std::string_view s)
{
    while (s.size() > 1 && s.front() == '0')
        s.remove_prefix(1);
    return s;
}

bool HasExpectContinue(std::string_view head)
{
    bool found = false;
    ForEachHeader(head, [&](std::string_view name, std::string_view value, std::string_view) {
        found = found || (AsciiEqualsNoCase(name, "Expect") && AsciiEqualsNoCase(value, "100-continue"));
    });
    return found;
}

// The characters of a header's name (a token): no blank, no separator, no control character.
bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// True when every header line is a name (a token, right before its colon) and a value. A blank
// before the colon, a line without one, or a line that goes on from the one before (starting with
// a blank) is read in different ways by different readers: "Transfer-Encoding : chunked" is
// chunked to one and a header of another name to the next.
bool HeaderLinesSound(std::string_view head)
{
    size_t start = head.find('\n');
    while (start != std::string_view::npos && start + 1 < head.size()) {
        ++start;
        const size_t end = head.find('\n', start);
        std::string_view text = head.substr(start, end == std::string_view::npos ? end : end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.empty()) break; // the blank line that ends the head
        const size_t colon = text.find(':');
        if (colon == 0 || colon == std::string_view::npos) return false;
        for (char c : text.substr(0, colon))
            if (!IsTokenChar(c)) return false;
        start = end;
    }
    return true;
}

// Whether the HTTP library reads a body for the request line's method. For any other method it
// would take the body for the connection's next request.
bool MethodTakesBody(std::string_view head)
{
    const std::string_view method = head.substr(0, head.find(' '));
    return method == "POST" || method == "PUT" || method == "PATCH";
}

constexpr size_t kMaxChunkLine = 1024;
constexpr size_t kMaxTrailer = 8192;

} // namespace

int RequestFramingStatus(std::string_view head, bool& chunked, size_t* bodyLength)
{
    chunked = false;
    if (bodyLength) *bodyLength = 0;
    if (!HeaderLinesSound(head)) return 400;
    bool haveLength = false, badLength = false, haveCoding = false;
    std::string length;
    std::string coding;
    ForEachHeader(head, [&](std::string_view name, std::string_view value, std::string_view) {
        if (AsciiEqualsNoCase(name, "Content-Length")) {
            // One value, or a list of the same value ("5, 5"), however many lines carry it.
            size_t start = 0;
            for (;;) {
                const size_t comma = value.find(',', start);
                std::string_view item =
                    WithoutBlanksAround(value.substr(start, comma == std::string_view::npos ? comma : comma - start));
                if (!IsDecimal(item) || (haveLength && WithoutLeadingZeros(item) != length)) badLength = true;
                length = std::string(WithoutLeadingZeros(item));
                haveLength = true;
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
        } else if (AsciiEqualsNoCase(name, "Transfer-Encoding")) {
            if (haveCoding) coding += ",";
            coding += std::string(value);
            haveCoding = true;
        }
    });
    if (badLength) return 400;
    if (!haveCoding) {
        if (!haveLength || length == "0") return 0;
        if (!MethodTakesBody(head)) return 400;
        // More digits than a size holds is more than any body may be.
        const size_t value = length.size() > 15 ? SIZE_MAX : std::stoull(length);
        if (bodyLength) *bodyLength = value;
        return 0;
    }
    if (haveLength) return 400;
    if (WithoutBlanksAround(coding).empty()) return 400;
    if (!AsciiEqualsNoCase(WithoutBlanksAround(coding), "chunked")) return 501;
    if (!MethodTakesBody(head)) return 400;
    chunked = true;
    return 0;
}

ChunkedBody DecodeChunkedBody(std::string_view bytes, size_t maxBody, std::string& body, size_t& length)
{
    body.clear();
    size_t at = 0;
    for (;;) {
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string_view::npos)
            return bytes.size() - at > kMaxChunkLine ? ChunkedBody::Malformed : ChunkedBody::Incomplete;
        if (end - at > kMaxChunkLine) return ChunkedBody::Malformed;
        // The size in hex, then perhaps ";name=value" extensions, which say nothing to us.
        std::string_view line = bytes.substr(at, end - at);
        line = WithoutBlanksAround(line.substr(0, line.find(';')));
        if (line.empty() || line.size() > 15) return ChunkedBody::Malformed;
        size_t size = 0;
        for (char c : line) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return ChunkedBody::Malformed;
            size = size * 16 + static_cast<size_t>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        }
        at = end + 2;
        if (size == 0) break;
        if (size > maxBody - body.size()) return ChunkedBody::TooLarge;
        // The data, then its CR LF; what has come of that line end must be it.
        const size_t after = at + size;
        if (bytes.size() > after && bytes[after] != '\r') return ChunkedBody::Malformed;
        if (bytes.size() > after + 1 && bytes[after + 1] != '\n') return ChunkedBody::Malformed;
        if (bytes.size() < after + 2) return ChunkedBody::Incomplete;
        body.append(bytes.substr(at, size));
        at = after + 2;
    }
    // The trailer: header lines up to a blank line. They are not used.
    const size_t trailerStart = at;
    for (;;) {
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string_view::npos)
            return bytes.size() - trailerStart > kMaxTrailer ? ChunkedBody::Malformed : ChunkedBody::Incomplete;
        if (end == at) {
            length = end + 2;
            return ChunkedBody::Complete;
        }
        if (bytes.substr(at, end - at).find(':') == std::string_view::npos || end - trailerStart > kMaxTrailer)
            return ChunkedBody::Malformed;
        at = end + 2;
    }
}

std::string HeadWithLength(std::string_view head, size_t length)
{
    const size_t firstEnd = head.find('\n');
    std::string out(head.substr(0, firstEnd == std::string_view::npos ? head.size() : firstEnd + 1));
    ForEachHeader(head, [&](std::string_view name, std::string_view, std::string_view line) {
        if (!AsciiEqualsNoCase(name, "Transfer-Encoding") && !AsciiEqualsNoCase(name, "Expect") &&
            !AsciiEqualsNoCase(name, "Content-Length"))
            out += line;
    });
    out += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
    return out;
}

int TakeWholeBody(std::string& received, size_t headLength, size_t maxBody, bool& whole, bool& sendContinue)
{
    whole = false;
    sendContinue = false;
    const std::string_view head = std::string_view(received).substr(0, headLength);
    bool chunked = false;
    size_t declared = 0;
    if (const int status = RequestFramingStatus(head, chunked, &declared)) return status;
    std::string body;
    size_t taken = 0; // bytes of the body as it was sent
    if (chunked) {
        switch (DecodeChunkedBody(std::string_view(received).substr(headLength), maxBody, body, taken)) {
        case ChunkedBody::Complete: break;
        case ChunkedBody::Malformed: return 400;
        case ChunkedBody::TooLarge: return 413;
        case ChunkedBody::Incomplete:
            // Even chunks of one byte each take only six bytes a byte of data: more is no browser's.
            if (received.size() - headLength > 8 * maxBody + 4096) return 413;
            sendContinue = received.size() == headLength && HasExpectContinue(head);
            return 0;
        }
    } else {
        if (declared > maxBody) return 413;
        if (received.size() - headLength < declared) {
            sendContinue = received.size() == headLength && HasExpectContinue(head);
            return 0;
        }
        whole = true;
        // A length the client has not waited to send its body for stands as it came.
        if (!HasExpectContinue(head)) return 0;
        taken = declared;
        body = received.substr(headLength, declared);
    }
    whole = true;
    // Nothing is left to continue, and the body has one framing only.
    std::string request = HeadWithLength(head, body.size());
    request += body;
    request.append(received, headLength + taken, std::string::npos);
    received = std::move(request);
    return 0;
}
