#include "tagdoc/BufferedFile.h"

void CBufferedFile::InitBuffer()
{
    m_pBuffer = std::make_unique<char[]>(kBufferSize);
    m_nBufferLength = kBufferSize;
    m_nReadPos = kBufferSize;
}

bool CBufferedFile::Refill()
{
    if (!m_pBuffer) return false;
    m_nReadPos = 0;
    const UINT got = Read(m_pBuffer.get(), static_cast<UINT>(m_nBufferLength));
    // After a short read the buffer keeps the shorter length: on a disk file that only
    // happens at the end, so the next refill ends the file.
    if (got < static_cast<UINT>(m_nBufferLength)) m_nBufferLength = static_cast<int>(got);
    return got > 0;
}
