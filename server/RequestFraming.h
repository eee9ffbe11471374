#pragma once
// Where a request's body ends, read from its head and, for a chunked body, from the chunks. The
// HTTP library takes the first of two Content-Length values, waits out its read time for a
// transfer coding it does not know, and takes chunk data not followed by its line end; a request
// that two readers could split differently is refused here instead.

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
