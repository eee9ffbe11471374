#pragma once
// Text is kept as Windows-1252 bytes. These are the borders where it becomes Unicode:
// UTF-8 for file names and outside tools, wide characters for the user interface.

#include <string>
#include <string_view>

// The Unicode code point of a Windows-1252 byte. The five bytes that 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control points of the same value, so every
// byte survives a round trip.
char32_t CodePoint1252(unsigned char byte);

// The 1252 byte of a code point; false when 1252 has none.
bool ByteOf1252(char32_t codePoint, unsigned char& byte);

std::string Utf8From1252(std::string_view bytes1252);
// Characters that Windows-1252 cannot hold become '?'; invalid UTF-8 bytes are taken as 1252 bytes.
std::string Utf8To1252(std::string_view utf8);

std::wstring WideFrom1252(std::string_view bytes1252);
std::string WideTo1252(std::wstring_view wide);
