#pragma once
// The loader's input: a binary file read one byte at a time through a 4,000-byte buffer.

#include <memory>
#include <string_view>

#include "platform/core/File.h"

class CBufferedFile : public CFile
{
public:
    static constexpr int kBufferSize = 4000;

    CBufferedFile() = default;
    ~CBufferedFile() override = default;

    // Allocates the buffer; the first read fills it.
    void InitBuffer();
    // Stores the next byte in *ch and returns n (always 1); returns 0 at the end of the file.
    // A read error throws CFileException.
    int ReadByte(char* ch, int n)
    {
        if (m_nReadPos == m_nBufferLength && !Refill()) return 0;
        *ch = m_pBuffer[m_nReadPos++];
        return n;
    }

    // The bytes read into the buffer and not yet taken (none before the first ReadByte), and
    // taking `n` of them: the loader takes a run of plain bytes at once.
    std::string_view Buffered() const
    {
        return m_pBuffer
                   ? std::string_view(m_pBuffer.get() + m_nReadPos, static_cast<size_t>(m_nBufferLength - m_nReadPos))
                   : std::string_view();
    }
    void Take(size_t n) { m_nReadPos += static_cast<int>(n); }

private:
    bool Refill();

    std::unique_ptr<char[]> m_pBuffer;
    int m_nBufferLength = 0;
    int m_nReadPos = 0;
};
