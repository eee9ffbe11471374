#pragma once
// The loader's input: a binary file read one byte at a time through a 4,000-byte buffer.

#include <memory>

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

private:
    bool Refill();

    std::unique_ptr<char[]> m_pBuffer;
    int m_nBufferLength = 0;
    int m_nReadPos = 0;
};
