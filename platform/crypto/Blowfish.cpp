#include "platform/crypto/Blowfish.h"

bool CBlowfish::SetKey(const unsigned char* key, std::size_t length)
{
    m_keyed = false;
    if (!key || length == 0 || length > kMaxKeySize) return false;
    // nettle answers false for the few weak keys, whose schedule is still the published one: a
    // stored hash made under such a key must keep matching, so the answer is not a refusal.
    blowfish_set_key(&m_ctx, length, key);
    m_keyed = true;
    return true;
}

bool CBlowfish::Encrypt(const unsigned char* in, std::size_t length, unsigned char* out) const
{
    if (!m_keyed || length % kBlockSize != 0) return false;
    blowfish_encrypt(&m_ctx, length, out, in);
    return true;
}
