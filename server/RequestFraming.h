#pragma once
// Where a request's body ends, read from its head and, for a chunked body, from the chunks. The
// HTTP library takes the first of two Content-Length values, waits out its read time for a
// transfer coding it does not know, and takes chunk data not followed by its line end; a request
// that two readers could split differently is refused here instead.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// 0 when the head (request line, headers and the blank line) frames its body soundly, else the
// status to answer: 400 for Content-Length values that are not one decimal number (two that
// differ, a sign, a blank one), for Content-Length beside Transfer-Encoding, or for an empty
// Transfer-Encoding; 501 for a transfer coding other than "chunked" alone. `chunked` tells
// whether the body comes in chunks.
int RequestFramingStatus(std::string_view head, bool& chunked);

enum class ChunkedBody {
    Incomplete, // sound so far; more bytes are needed
    Complete,   // the last chunk and the trailer have come
    Malformed,  // a size line that is no hex number, data without its CR LF, a broken trailer
    TooLarge    // the data would pass `maxBody` bytes
};

// Reads a chunked body from the start of `bytes` (what follows the head). When Complete, `body`
// holds the data and `length` the number of bytes the chunked form took.
ChunkedBody DecodeChunkedBody(std::string_view bytes, size_t maxBody, std::string& body, size_t& length);

// The head with its Transfer-Encoding and Expect lines left out and "Content-Length: <length>"
// added: the request as it reads once its chunks are joined.
std::string HeadWithLength(std::string_view head, size_t length);

// Reads the rest of a chunked body from the socket (within `limit`, and at most `maxBody` bytes of
// data) into `received`, the connection's bytes with the request head (`headLength` bytes) at
// their start, answering "100 Continue" first when the client waits for it; then rewrites the
// request in `received` with its chunks joined and its length in the head, so that the HTTP
// library reads one framing only. 0, or the status to refuse the request with: 400 for a broken
// chunked form or a connection closed half-way, 408 when the time ran out, 413 for too much.
int JoinChunkedRequest(int sock, std::string& received, size_t headLength, size_t maxBody,
                       std::chrono::milliseconds limit);
