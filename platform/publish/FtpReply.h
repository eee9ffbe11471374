#pragma once
// The few FTP replies the publishing library reads itself (libcurl reads the rest).

#include <string_view>

// True when `line` (one reply line, its line end optional) ends a reply: three digits and a blank
// or nothing after them. A line of a longer reply ("213-...") does not.
bool IsFinalFtpReplyLine(std::string_view line);
// The size a final reply to SIZE gives ("213 <digits>"); false for any other reply or a size
// that does not fit. Servers that put words before the number are read as libcurl reads them:
// the digits that end the line.
bool ParseFtpSizeReply(std::string_view line, long long& size);
// The byte count a final reply to a transfer states ("226 Transfer complete: 1,234 bytes
// received."): the whole number that stands right before the word "bytes". False for another
// reply, one that names no such count, or names two that differ.
bool ParseFtpTransferBytes(std::string_view line, long long& bytes);
