#include "platform/publish/FtpReply.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view WithoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

} // namespace

bool IsFinalFtpReplyLine(std::string_view line)
{
    line = WithoutLineEnd(line);
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return false;
    return line.size() == 3 || line[3] == ' ';
}

bool ParseFtpSizeReply(std::string_view line, long long& size)
{
    line = WithoutLineEnd(line);
    if (!IsFinalFtpReplyLine(line) || line.substr(0, 3) != "213" || line.size() < 5) return false;
    std::size_t start = line.size();
    while (start > 4 && IsDigit(line[start - 1]))
        --start;
    const std::string_view digits = line.substr(start);
    // 18 digits always fit in a long long; a file that large is not a web's.
    if (digits.empty() || digits.size() > 18) return false;
    long long value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    size = value;
    return true;
}
