#pragma once
// Passwords of the web's users as they are stored: a salted, slow one-way hash (PBKDF2 with
// HMAC-SHA256, from nettle), written as
//   "pbkdf2-sha256$<iterations>$<salt: 32 hex digits>$<derived key: 64 hex digits>"
// (118 characters at the usual count). A stolen users table gives no password back without a
// costly search per user, and two users with the same password store different texts.

#include <string>
#include <string_view>

constexpr unsigned kPasswordIterations = 600000;
// Longest password taken (bytes); longer ones are refused, not cut.
constexpr std::size_t kPasswordMaxLength = 512;

// The stored form of `password` with a fresh random salt; empty when the password is empty or
// too long, or the system gives no random bytes.
std::string PasswordHash(std::string_view password, unsigned iterations = kPasswordIterations);

// True when `stored` is a stored form (as PasswordHash writes it) of `password`. The derived keys
// are compared in constant time; a malformed stored text, or an iteration count outside 1,000 to
// 1,000,000, never matches.
bool PasswordCheck(std::string_view password, std::string_view stored);

// True when `text` has the shape of a stored form.
bool IsPasswordHash(std::string_view text);
