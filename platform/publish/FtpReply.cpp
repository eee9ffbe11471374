/*
 * Picks numbers out of single FTP reply lines. Both parsers trim the line end, insist on a final
 * reply line with the code they expect, and then read the digits by hand. The output argument is
 * written only on success, so a caller's value survives a false result.
 */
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
    // Stopping at 4 keeps the walk out of the reply code: "213 size 1048" gives "1048", and "213
    // none" leaves no digits.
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

bool ParseFtpTransferBytes(std::string_view line, long long& bytes)
{
    line = WithoutLineEnd(line);
    if (!IsFinalFtpReplyLine(line) || line[0] != '2' || line.size() < 5) return false;
    const std::string_view text = line.substr(4);
    bool found = false;
    long long count = -1;
    for (std::size_t at = text.find("bytes"); at != std::string_view::npos; at = text.find("bytes", at + 1)) {
        // "bytes" as a word of its own: a speed such as "9.8 Kbytes per second" is no count.
        const std::size_t after = at + 5;
        if (after < text.size() &&
            ((text[after] >= 'a' && text[after] <= 'z') || (text[after] >= 'A' && text[after] <= 'Z')))
            continue;
        if (at < 2 || text[at - 1] != ' ' || !IsDigit(text[at - 2])) continue;
        // The number before it, thousands separated by commas or not; a fraction is no count.
        std::size_t start = at - 1;
        int digits = 0;
        long long value = 0, scale = 1;
        bool tooLong = false;
        while (start > 0 && (IsDigit(text[start - 1]) || text[start - 1] == ',')) {
            --start;
            // Commas are skipped without checking their grouping. The walk runs right to left, so
            // "1,234" adds 4, 30, 200 and 1000.
            if (text[start] == ',') continue;
            if (++digits > 18) {
                tooLong = true;
                break;
            }
            value += (text[start] - '0') * scale;
            scale *= 10;
        }
        // A number cut off by the digit limit, led by a comma or preceded by a point refuses the
        // whole reply: "9.8 bytes" must not be read as 8.
        if (tooLong || text[start] == ',' || (start > 0 && text[start - 1] == '.')) return false;
        // Two equal counts, such as "1,234 bytes" and "1234 bytes", agree and are accepted.
        if (found && value != count) return false;
        found = true;
        count = value;
    }
    if (found) bytes = count;
    return found;
}
