/*
 * Turns a user name and password into one Base64 text, joining them with a colon first.
 */
#include "platform/localserver/Credentials.h"

#include <string>

CString EncodeBase64(std::string_view bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    // One or two bytes are left over, and "=" fills the group up to four characters: "a:" gives
    // "YTo=", and ":" alone gives "Og==".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        // The casts to unsigned char keep bytes above 0x7F from being sign-extended into the
        // neighbouring bits.
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return CString(out.c_str(), static_cast<int>(out.size()));
}

CString EncodeCredentials(const char* user, const char* password)
{
    // A null name or password counts as empty, and the colon is still written.
    std::string text = user ? user : "";
    text += ':';
    text += password ? password : "";
    return EncodeBase64(text);
}
