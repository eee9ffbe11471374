#pragma once
// The one-way hash that password fields of the web's tables are stored as: the MD5 digest of the
// password, enciphered with Blowfish under the program's built-in key and rendered as at most 9
// characters. Stored hashes stay comparable only while the key, block byte order and rendering
// stay exactly as they are here.

#include <cstddef>

#include "platform/core/CString.h"

// Zeroes `outSize` bytes of `out` (at least 16), then writes the 16-byte digest at its start.
// Returns 16, or 0 when the buffer is too small.
int MD5Digest(const unsigned char* in, std::size_t length, unsigned char* out, std::size_t outSize);

// Enciphers `length` bytes (even; the last block is zero-padded) in 8-byte blocks whose halves are
// read and written little-endian, the right half first in the output. Returns `length`, or 0 for
// an odd length or an unusable key.
int BlowfishEncipherBuffer(const unsigned char* in, std::size_t length, const unsigned char* key, std::size_t keyLength,
                           unsigned char* out);

// The hash of a zero-terminated text: the first min(16, n) cipher bytes that are not zero, then,
// when any of them was zero, one character that tells which. `out` must hold n + 2 bytes.
void HashFieldValue(const char* text, char* out, int n);

// The stored form of a password as the record editor writes it (n = min(length, 8)).
CString HashedPassword(const CString& password);
