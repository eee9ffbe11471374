#pragma once
// SHA-256 of file contents: the manifest compares what is in the web with what was sent, and a
// size alone misses a page edited to the same length.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/CString.h"

class CSha256
{
public:
    CSha256();
    void Update(const void* data, std::size_t length);
    // The digest as 64 lower-case hex digits; the object is spent afterwards.
    std::string FinishHex();

    static std::string OfBytes(std::string_view bytes);
    // False when the file cannot be read.
    static bool OfFile(const CString& path, std::string& hex);

private:
    void Block(const unsigned char* block);

    uint32_t m_state[8];
    unsigned char m_buffer[64];
    std::size_t m_buffered = 0;
    uint64_t m_total = 0;
};
