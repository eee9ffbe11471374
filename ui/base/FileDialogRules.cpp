/*
 * Holds the file dialogs' folder memory and their text rules. Begin and End bracket each dialog:
 * Begin gives the start folder and End records where the dialog finished. ConvertFileFilter splits
 * a filter into description and pattern pairs, expands each pattern for both letter cases and
 * joins the result with "|".
 */
#include "ui/base/FileDialogRules.h"

#include <cstring>
#include <vector>

#include "platform/core/Paths.h"

CString FileDialogStartFolder::Begin(const CString& openWebFolder)
{
    // With no web open the memory is left alone, so opening the same web again continues in the
    // last folder used.
    if (!openWebFolder.IsEmpty() && openWebFolder.CompareNoCase(m_rememberedWeb) != 0) {
        m_rememberedWeb = openWebFolder;
        m_lastFolder = openWebFolder;
    }
    return m_lastFolder;
}

void FileDialogStartFolder::End(const CString& chosenPath)
{
    if (!chosenPath.IsEmpty()) m_lastFolder = FolderOf(chosenPath);
}

FileDialogStartFolder& TheFileDialogStartFolder()
{
    static FileDialogStartFolder folders;
    return folders;
}

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

CString bracketBothCases(const CString& pattern)
{
    CString out;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        const char c = pattern[i];
        if (isAsciiLetter(c)) {
            // Bit 0x20 is all that separates the cases of an ASCII letter: 'G' is 0x47 and 'g' is
            // 0x67. Other bytes must not come here, hence the letter test.
            const char lower = static_cast<char>(c | 0x20);
            const char upper = static_cast<char>(c & ~0x20);
            out += '[';
            out += lower;
            out += upper;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

CString convertPatterns(const CString& patterns)
{
    CString out;
    auto add = [&out](const CString& p) {
        if (!out.IsEmpty()) out += ';';
        out += p;
    };
    int start = 0;
    while (start <= patterns.GetLength()) {
        int end = patterns.Find(';', start);
        if (end < 0) end = patterns.GetLength();
        CString p = patterns.Mid(start, end - start);
        p.Trim();
        start = end + 1;
        // Empty pieces, as in "*.gif;;*.jpg" or after a final ";", add nothing.
        if (p.IsEmpty()) continue;
        if (p == "*.*" || p == "*") {
            add("*");
            continue;
        }
        CString lower = p;
        lower.MakeLower();
        add(lower);
        const CString both = bracketBothCases(p);
        // A pattern without letters, such as "*.123", is the same in both forms and is added once.
        if (both != lower) add(both);
    }
    return out;
}

std::vector<CString> splitFilter(const char* filter)
{
    std::vector<CString> parts;
    if (!filter || !*filter) return parts;
    if (std::strchr(filter, '|')) {
        const CString text(filter);
        int start = 0;
        while (start < text.GetLength()) {
            int end = text.Find('|', start);
            if (end < 0) end = text.GetLength();
            const CString part = text.Mid(start, end - start);
            // An empty entry ends the list, so the closing "||" adds no parts.
            if (part.IsEmpty()) break;
            parts.push_back(part);
            start = end + 1;
        }
        return parts;
    }
    // Steps from string to string over the NULs until an empty one, so the caller's buffer must
    // end with two NULs.
    for (const char* p = filter; *p; p += std::strlen(p) + 1)
        parts.emplace_back(p);
    return parts;
}

} // namespace

CString ConvertFileFilter(const char* filter)
{
    const std::vector<CString> parts = splitFilter(filter);
    CString out;
    // A last description without patterns has no partner and is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const CString patterns = convertPatterns(parts[i + 1]);
        if (patterns.IsEmpty()) continue;
        CString description = parts[i];
        // "|" separates fields in the output, so one inside a description would shift every later
        // pair.
        description.Replace('|', '/');
        if (!out.IsEmpty()) out += '|';
        out += description;
        out += '|';
        out += patterns;
    }
    return out;
}

CString AddDefaultExtension(const CString& path, const char* defaultExtension)
{
    if (path.IsEmpty() || !defaultExtension || !*defaultExtension) return path;
    // An existing extension is kept, whatever it is. For "photo", both "gif" and ".gif" give
    // "photo.gif".
    if (!ExtensionOf(path).IsEmpty()) return path;
    const char* ext = defaultExtension[0] == '.' ? defaultExtension + 1 : defaultExtension;
    return path + "." + ext;
}
