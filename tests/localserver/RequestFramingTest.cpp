// Where a request's body ends: the framing headers and the chunked form, read without a socket.

#include <gtest/gtest.h>

#include "server/RequestFraming.h"

namespace {

TEST(LocalServerRequestFraming, HeadersThatFrameTheBodyOneWayOnly)
{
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        bool chunked = !c.chunked;
        const std::string head = std::string("POST /x HTTP/1.1\r\nHost: a\r\n") + c.headers + "\r\n";
        EXPECT_EQ(c.status, RequestFramingStatus(head, chunked));
        EXPECT_EQ(c.chunked, chunked);
    }
}

TEST(LocalServerRequestFraming, ChunkedBodiesAreReadStrictly)
{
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
        if (c.result == ChunkedBody::Complete) {
            EXPECT_EQ(c.body, body);
            EXPECT_EQ(c.length, length);
        }
    }
}

TEST(LocalServerRequestFraming, JoinedChunksGetTheirLengthInTheHead)
{
    const std::string head = "POST /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nExpect: 100-continue\r\n"
                             "X-Other: 1\r\n\r\n";
    const std::string joined = HeadWithLength(head, 42);
    EXPECT_EQ("POST /x HTTP/1.1\r\nHost: a\r\nX-Other: 1\r\nContent-Length: 42\r\n\r\n", joined);
    bool chunked = true;
    EXPECT_EQ(0, RequestFramingStatus(joined, chunked));
    EXPECT_FALSE(chunked);
}

} // namespace
