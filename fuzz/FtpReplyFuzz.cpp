// Reply lines of an FTP host as the publishing library reads them after an upload: whether a line
// ends a reply, the size a reply to SIZE gives, and the byte count a reply to the upload states.
// The input is split into lines at "\n".
//
// A size read is never negative, comes only from a final "213" line, and reads back the same from
// the plain reply that states it; so does a byte count, from a final positive reply.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/publish/FtpReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        const bool final = IsFinalFtpReplyLine(line);
        long long counted = -1;
        if (ParseFtpTransferBytes(line, counted)) {
            if (!final || counted < 0 || line[0] != '2') __builtin_trap();
            long long again = -1;
            if (!ParseFtpTransferBytes("226 " + std::to_string(counted) + " bytes", again) || again != counted)
                __builtin_trap();
        } else if (counted != -1) {
            __builtin_trap();
        }
        long long held = -1;
        if (!ParseFtpSizeReply(line, held)) {
            if (held != -1) __builtin_trap();
            continue;
        }
        if (!final || held < 0 || line.substr(0, 4) != "213 ") __builtin_trap();
        long long again = -1;
        if (!ParseFtpSizeReply("213 " + std::to_string(held), again) || again != held) __builtin_trap();
    }
    return 0;
}
