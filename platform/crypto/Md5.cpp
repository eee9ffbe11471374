/*
 * Update feeds the digest in pieces and Finish closes it; the static helpers do both on a fresh
 * object.
 */
#include "platform/crypto/Md5.h"

#include "platform/crypto/HexText.h"

CMd5::CMd5()
{
    md5_init(&m_ctx);
}

void CMd5::Update(const void* data, std::size_t length)
{
    md5_update(&m_ctx, length, static_cast<const uint8_t*>(data));
}

CMd5::Digest CMd5::Finish()
{
    Digest d;
    md5_digest(&m_ctx, d.size(), d.data());
    return d;
}

CMd5::Digest CMd5::OfBytes(std::string_view bytes)
{
    CMd5 h;
    h.Update(bytes.data(), bytes.size());
    return h.Finish();
}

std::string CMd5::HexOfBytes(std::string_view bytes)
{
    const Digest d = OfBytes(bytes);
    // The leading :: reaches the free function, which the member's own name hides.
    return ::HexOfBytes(d.data(), d.size());
}
