#pragma once
// Where a request's body ends, read from its head and, for a chunked body, from the chunks. The
// HTTP library takes the first of two Content-Length values, waits out its read time for a
// transfer coding it does not know, and takes chunk data not followed by its line end; a request
// that two readers could split differently is refused here instead.

#include <cstddef>
#include <string>
#include <string_view>

// 0 when the head (request line, headers and the blank line) frames its body soundly, else the
// status to answer: 400 for a header line that is no name (a token right before its colon) and
// value, for Content-Length values that are not one decimal number (two that differ, a sign, a
// blank one), for Content-Length beside Transfer-Encoding, for an empty Transfer-Encoding, or for
// a body on a request other than POST, PUT or PATCH (the HTTP library reads no other's body, so it
// would be taken for the next request); 501 for a transfer coding other than "chunked" alone.
// `chunked` tells whether the body comes in chunks; `bodyLength`, when given, gets the length
// Content-Length declares (0 for none or a chunked body).
int RequestFramingStatus(std::string_view head, bool& chunked, size_t* bodyLength = nullptr);

enum class ChunkedBody {
    Incomplete, // sound so far; more bytes are needed
    Complete,   // the last chunk and the trailer have come
    Malformed,  // a size line that is no hex number, data without its CR LF, a broken trailer
    TooLarge    // the data would pass `maxBody` bytes
};

// Reads a chunked body from the start of `bytes` (what follows the head). When Complete, `body`
// holds the data and `length` the number of bytes the chunked form took.
ChunkedBody DecodeChunkedBody(std::string_view bytes, size_t maxBody, std::string& body, size_t& length);

// The head with its Transfer-Encoding, Content-Length and Expect lines left out and
// "Content-Length: <length>" added: the request as it reads once its body has come whole.
std::string HeadWithLength(std::string_view head, size_t length);

// Whether the body of the request whose head (`headLength` bytes) starts `received` has come
// whole, so that serving it never waits for the client: a client that sends its body slowly then
// holds no worker from other visitors. 0 with `whole` false while more bytes are needed
// (`sendContinue` true when the client waits for "100 Continue" before it sends any); 0 with
// `whole` true when it is there, the request in `received` then framed by its length alone (the
// chunks joined, no Expect line left); else the status to refuse the request with: those of
// RequestFramingStatus, 400 for a broken chunked form, 413 for a body over `maxBody` bytes.
int TakeWholeBody(std::string& received, size_t headLength, size_t maxBody, bool& whole, bool& sendContinue);
