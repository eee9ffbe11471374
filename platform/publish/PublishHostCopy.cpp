#include "platform/publish/PublishHostCopy.h"

#include "platform/core/Paths.h"

namespace {

bool StartsWithNoCase(const CString& text, const CString& prefix)
{
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

bool IsAbsolute(const CString& value)
{
    // A POSIX path, or one a web made on Windows carried along ("C:\...", "\\server\...").
    if (value.IsEmpty()) return false;
    if (value[0] == '/' || value[0] == '\\') return true;
    return value.GetLength() >= 3 && value[1] == ':' && (value[2] == '\\' || value[2] == '/');
}

// The value for the host, or the value itself when it names no folder of this machine.
CString HostValue(const CString& key, const CString& value, const std::vector<CString>& webFolders)
{
    if (!IsAbsolute(value)) return value;
    const CString slashed = ToSlashes(value);
    for (const CString& web : webFolders) {
        if (slashed.CompareNoCase(RemoveTrailingSlash(web)) == 0) return ".";
        if (StartsWithNoCase(slashed, web)) {
            // "/home/ann/webs/Shop//db" is the web's "db" too: a slash left in front (also behind
            // blanks, which the reader of the file trims) would make the rest a folder from the
            // root of the host.
            CString rest = slashed.Mid(web.GetLength());
            rest.TrimLeft(" \t\r\n\v\f/");
            return rest.IsEmpty() ? CString(".") : rest;
        }
    }
    if (key.CompareNoCase("DB_DIR") == 0 || key.CompareNoCase("USER_DB_DIR") == 0) return "db";
    return value;
}

} // namespace

bool NeedsHostCopy(const CString& relativePath)
{
    return relativePath.CompareNoCase("config.ini") == 0 || relativePath.CompareNoCase("security.ini") == 0;
}

std::string HostCopyOf(std::string_view bytes, const std::vector<CString>& webFolders)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        std::size_t textEnd = line.size();
        while (textEnd > 0 && (line[textEnd - 1] == '\n' || line[textEnd - 1] == '\r'))
            --textEnd;
        const std::string_view text = line.substr(0, textEnd);
        const std::size_t first = text.find_first_not_of(" \t");
        const std::size_t eq = text.find('=');
        if (first == std::string_view::npos || text[first] == ';' || text[first] == '#' || text[first] == '[' ||
            eq == std::string_view::npos || eq < first) {
            out += line;
            continue;
        }
        CString key(text.substr(first, eq - first));
        key.TrimRight();
        CString value(text.substr(eq + 1));
        value.Trim();
        bool quoted = false;
        if (value.GetLength() >= 2 && value[0] == '"' && value[value.GetLength() - 1] == '"') {
            value = value.Mid(1, value.GetLength() - 2);
            quoted = true;
        }
        const CString host = HostValue(key, value, webFolders);
        if (host == value) {
            out += line;
            continue;
        }
        const std::size_t valueStart = text.find_first_not_of(" \t", eq + 1);
        out += text.substr(0, valueStart == std::string_view::npos ? text.size() : valueStart);
        out += quoted ? "\"" + host.str() + "\"" : host.str();
        out += line.substr(textEnd);
    }
    return out;
}
