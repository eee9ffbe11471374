#pragma once
// Digests as text: two lower-case hex digits per byte, first byte first.

#include <cstddef>
#include <string>

std::string HexOfBytes(const unsigned char* bytes, std::size_t length);
