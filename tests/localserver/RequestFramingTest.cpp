// Where a request's body ends: the framing headers and the chunked form, read without a socket.

#include <gtest/gtest.h>

#include <cstdint>

#include "server/RequestFraming.h"

namespace {

// Pins down how the server finds the end of a request body, using plain strings in place of a
// connection. RequestFramingStatus judges the head alone, giving 0 when the framing is acceptable
// and an HTTP error status when it is not. DecodeChunkedBody joins chunks under a size limit, and
// HeadWithLength rewrites a head to suit the joined body. TakeWholeBody is tested for the combined
// result: a chunked request comes out with a plain Content-Length, and bytes after the body are
// kept.
TEST(LocalServerRequestFraming, HeadersThatFrameTheBodyOneWayOnly)
{
    // A repeated length passes when the values agree as numbers, so "12, 012" is accepted and "12,
    // 13" is not. Any coding other than a single "chunked" earns 501, while an empty coding, or a
    // coding together with a length in either order, earns 400. A blank before the colon or a
    // folded line is also 400.
    const struct
    {
        const char* headers;
        int status;
        bool chunked;
    } cases[] = {
        {"", 0, false},
        {"Content-Length: 12\r\n", 0, false},
        {"Content-Length: 12\r\ncontent-length: 12\r\n", 0, false},
        {"Content-Length: 12, 012\r\n", 0, false},
        {"Content-Length: 12\r\nContent-Length: 13\r\n", 400, false},
        {"Content-Length: 12, 13\r\n", 400, false},
        {"Content-Length:\r\n", 400, false},
        {"Content-Length: -1\r\n", 400, false},
        {"Content-Length: 0x10\r\n", 400, false},
        {"Transfer-Encoding: chunked\r\n", 0, true},
        {"transfer-encoding:  CHUNKED \r\n", 0, true},
        {"Transfer-Encoding: xchunked\r\n", 501, false},
        {"Transfer-Encoding: chunked, gzip\r\n", 501, false},
        {"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", 501, false},
        {"Transfer-Encoding: \r\n", 400, false},
        {"Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", 400, false},
        {"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", 400, false},
        {"Transfer-Encoding : chunked\r\n", 400, false},
        {"Transfer-Encoding\t: chunked\r\n", 400, false},
        {"Content-Length : 5\r\n", 400, false},
        {"X-A: 1\r\n Transfer-Encoding: chunked\r\n", 400, false},
        {"Garbage\r\n", 400, false},
        {": chunked\r\n", 400, false},
        {"X(A): 1\r\n", 400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        // Starts as the opposite of the expected value, so a call that leaves the flag unset
        // fails, on refused heads too.
        bool chunked = !c.chunked;
        // Each header text brings its own line end, so the last "\r\n" here is the blank line that
        // closes the head.
        const std::string head = std::string("POST /x HTTP/1.1\r\nHost: a\r\n") + c.headers + "\r\n";
        EXPECT_EQ(c.status, RequestFramingStatus(head, chunked));
        EXPECT_EQ(c.chunked, chunked);
    }
}

// The HTTP library reads a body only for POST, PUT and PATCH: any other request with one is refused.
TEST(LocalServerRequestFraming, OnlyMethodsWithABodyMaySendOne)
{
    // A zero length counts as no body, so GET may carry "0" or "00". Lengths are decimal even with
    // leading zeros: "007" is 7. Twenty nines do not fit in 64 bits and come out as SIZE_MAX with
    // status 0, which leaves the refusal to the size limit of the caller.
    const struct
    {
        const char* head;
        int status;
        size_t length;
    } cases[] = {
        {"GET /x HTTP/1.1\r\nHost: a\r\n\r\n", 0, 0},
        {"GET /x HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 0, 0},
        {"GET /x HTTP/1.1\r\nContent-Length: 00\r\n\r\n", 0, 0},
        {"GET /x HTTP/1.1\r\nContent-Length: 3\r\n\r\n", 400, 0},
        {"GET /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 400, 0},
        {"HEAD /x HTTP/1.1\r\nContent-Length: 3\r\n\r\n", 400, 0},
        {"DELETE /x HTTP/1.1\r\nContent-Length: 3\r\n\r\n", 400, 0},
        {"OPTIONS /x HTTP/1.1\r\nContent-Length: 3\r\n\r\n", 400, 0},
        {"POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\n", 0, 3},
        {"PUT /x HTTP/1.1\r\nContent-Length: 007\r\n\r\n", 0, 7},
        {"PATCH /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 0, 0},
        {"POST /x HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 0, SIZE_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        bool chunked = false;
        // No case expects 12345, so a length that was never written shows up. For a chunked body
        // the expected length is 0.
        size_t length = 12345;
        EXPECT_EQ(c.status, RequestFramingStatus(c.head, chunked, &length));
        if (c.status == 0) {
            EXPECT_EQ(c.length, length);
        }
    }
}

// A request is served only once its body is there; until then it stays as it came.
TEST(LocalServerRequestFraming, ABodyIsTakenOnlyWhenWhole)
{
    const std::string post = "POST /x HTTP/1.1\r\nHost: a\r\n";
    const std::string expect = "Expect: 100-continue\r\n";
    // The Expect line is dropped only when the body is whole. Chunks "abc" and "de" become "abcde"
    // under "Content-Length: 5", with the "GET" of the next request still behind them. An answer
    // to Expect is wanted only while no body byte has come: a single "a" already turns
    // sendContinue off.
    const struct
    {
        const char* what;
        std::string received;
        int status;
        bool whole;
        bool sendContinue;
        std::string after; // "" when `received` is to stay as it came
    } cases[] = {
        {"a length, part of the body", post + "Content-Length: 5\r\n\r\nabc", 0, false, false, ""},
        {"a length, the body and more", post + "Content-Length: 5\r\n\r\nabcdeGET", 0, true, false, ""},
        {"a GET", "GET /x HTTP/1.1\r\nHost: a\r\n\r\nGET", 0, true, false, ""},
        {"waiting to continue", post + expect + "Content-Length: 5\r\n\r\n", 0, false, true, ""},
        {"continued, part of the body", post + expect + "Content-Length: 5\r\n\r\na", 0, false, false, ""},
        {"continued, the body", post + expect + "Content-Length: 5\r\n\r\nabcdeG", 0, true, false,
         post + "Content-Length: 5\r\n\r\nabcdeG"},
        {"chunks, whole", post + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\nGET", 0, true,
         false, post + "Content-Length: 5\r\n\r\nabcdeGET"},
        {"chunks, not yet whole", post + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", 0, false, false, ""},
        {"chunks, waiting to continue", post + expect + "Transfer-Encoding: chunked\r\n\r\n", 0, false, true, ""},
        {"chunks, broken", post + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n", 400, false, false, ""},
        {"chunks, too much", post + "Transfer-Encoding: chunked\r\n\r\n11\r\n", 413, false, false, ""},
        {"a length too large", post + "Content-Length: 17\r\n\r\n", 413, false, false, ""},
        {"a GET with a body", "GET /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 400, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string received = c.received;
        // The four bytes of the blank line belong to the head, so the body starts exactly at
        // headLength.
        const size_t headLength = received.find("\r\n\r\n") + 4;
        // Both flags start out wrong on purpose, so each call has to set them, even when it
        // returns an error.
        bool whole = !c.whole, sendContinue = !c.sendContinue;
        // The limit is 16 bytes. "Content-Length: 17" and the chunk size "11", which is
        // hexadecimal for 17, are each one too many and give 413 before any body byte has arrived.
        EXPECT_EQ(c.status, TakeWholeBody(received, headLength, 16, whole, sendContinue));
        EXPECT_EQ(c.whole, whole);
        EXPECT_EQ(c.sendContinue, sendContinue);
        EXPECT_EQ(c.after.empty() ? c.received : c.after, received);
    }
}

// Incomplete means that more bytes could still make the body valid, Malformed that none could:
// "3\r\nabc" may go on with a line end, "3\r\nabcX" may not.
TEST(LocalServerRequestFraming, ChunkedBodiesAreReadStrictly)
{
    // The length counts the encoded bytes used, not the decoded ones. "3\r\nabc\r\n0\r\n\r\n"
    // takes 3 + 5 + 3 + 2 = 13, and the "GET" behind it is left out. Chunk extensions and trailer
    // lines count towards the length but never reach the body.
    const struct
    {
        const char* bytes;
        ChunkedBody result;
        const char* body;
        size_t length;
    } cases[] = {
        {"0\r\n\r\n", ChunkedBody::Complete, "", 5},
        {"3\r\nabc\r\n0\r\n\r\nGET", ChunkedBody::Complete, "abc", 13},
        {"3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nT: 1\r\n\r\n", ChunkedBody::Complete, "abc0123456789", 38},
        {"3 \r\nabc\r\n0\r\n\r\n", ChunkedBody::Complete, "abc", 14},
        {"3\r\nabc\r\n", ChunkedBody::Incomplete, "", 0},
        {"3\r\nab", ChunkedBody::Incomplete, "", 0},
        {"3\r\nabc\r", ChunkedBody::Incomplete, "", 0},
        {"3\r\nabc\r\n0\r\n", ChunkedBody::Incomplete, "", 0},
        {"3\r\nabcd\r\n0\r\n\r\n", ChunkedBody::Malformed, "", 0},
        {"3\r\nabc\n0\r\n\r\n", ChunkedBody::Malformed, "", 0},
        {"3\r\nabc", ChunkedBody::Incomplete, "", 0},
        {"3\r\nabcX", ChunkedBody::Malformed, "", 0},
        {"\r\nabc\r\n0\r\n\r\n", ChunkedBody::Malformed, "", 0},
        {"-3\r\nabc\r\n0\r\n\r\n", ChunkedBody::Malformed, "", 0},
        {"0x3\r\nabc\r\n0\r\n\r\n", ChunkedBody::Malformed, "", 0},
        {"ffffffffffffffff\r\n", ChunkedBody::Malformed, "", 0},
        {"0\r\nno colon\r\n\r\n", ChunkedBody::Malformed, "", 0},
        {"11\r\n", ChunkedBody::TooLarge, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string body;
        size_t length = 0;
        EXPECT_EQ(c.result, DecodeChunkedBody(c.bytes, 16, body, length));
        // The body and length are compared for a complete result only; the other rows hold mere
        // placeholders.
        if (c.result == ChunkedBody::Complete) {
            EXPECT_EQ(c.body, body);
            EXPECT_EQ(c.length, length);
        }
    }
}

// The new length goes last and the unrelated headers keep their order. Transfer-Encoding has to
// go, because a head with both framings is refused with 400.
TEST(LocalServerRequestFraming, JoinedChunksGetTheirLengthInTheHead)
{
    const std::string head = "POST /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nExpect: 100-continue\r\n"
                             "X-Other: 1\r\n\r\n";
    const std::string joined = HeadWithLength(head, 42);
    EXPECT_EQ("POST /x HTTP/1.1\r\nHost: a\r\nX-Other: 1\r\nContent-Length: 42\r\n\r\n", joined);
    // Set to true first, so the check below proves that the rewritten head really reads as not
    // chunked.
    bool chunked = true;
    EXPECT_EQ(0, RequestFramingStatus(joined, chunked));
    EXPECT_FALSE(chunked);
}

} // namespace
