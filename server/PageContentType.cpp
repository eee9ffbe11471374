#include "server/PageContentType.h"

#include <cstring>

#include "platform/core/CharsetNames.h"
#include "platform/core/DeclaredEncoding.h"
#include "server/RequestPath.h"

std::string FileContentType(std::string_view fileName, std::string_view head)
{
    const char* type = ContentTypeFor(fileName);
    if (std::strcmp(type, "text/html") != 0) return type;
    // A head cut inside a character would not read as UTF-8: the cut character is left out.
    if (head.size() >= kPageHeadBytes) {
        size_t keep = head.size();
        for (int i = 0; i < 3 && keep > 0 && (static_cast<unsigned char>(head[keep - 1]) & 0x80) != 0; ++i) {
            --keep;
            if ((static_cast<unsigned char>(head[keep]) & 0xC0) == 0xC0) break;
        }
        head = head.substr(0, keep);
    }
    return "text/html; charset=" + std::string(PageCharsetName(DeclaredPageEncoding(head).charset));
}
