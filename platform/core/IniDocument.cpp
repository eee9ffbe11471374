/*
 * Keeps a file as a list of lines, each with its own line end, and answers every question by
 * scanning that list again. There is no index of sections or keys, so an edit has nothing else to
 * keep in step. Load fills the list and sets the path, the edits change only memory, and Save
 * joins the lines and writes them. Where a section or key name is repeated, lookups use the first
 * one.
 */
#include "platform/core/IniDocument.h"

#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

// The result is a view into the caller's text and lasts only as long as that text does.
std::string_view trim(std::string_view s)
{
    const char* blanks = " \t";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// The section name of a header line ("[name]"), or false when the line is no header.
bool headerName(const std::string& line, std::string_view& name)
{
    const std::string_view t = trim(line);
    if (t.empty() || t[0] != '[') return false;
    const size_t close = t.find(']');
    // A header without its closing bracket still counts, and text behind the bracket is ignored:
    // "[Main" and "[ Main ] x" both give "Main".
    name = trim(close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line; comments and lines without "=" are no keys.
bool keyLine(const std::string& line, std::string_view& key, std::string_view& value)
{
    const std::string_view t = trim(line);
    if (t.empty() || t[0] == ';') return false;
    // The first "=" divides the line, so "a=b=c" has the key "a" and the value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = trim(std::string_view(line).substr(0, eq));
    value = trim(std::string_view(line).substr(eq + 1));
    return true;
}

bool sameName(std::string_view a, const char* b)
{
    return CompareNoCase1252(a, b ? b : "") == 0;
}

} // namespace

CIniDocument::LoadResult CIniDocument::Load(const CString& path)
{
    // Cleared first, so a load that fails leaves none of the previous file's lines behind.
    m_lines.clear();
    // Looked up once: the read takes the file found.
    const CResolvedPath found = CResolvedPath::Existing(path);
    // Set before the checks below, because Save writes to this path even when the load found no
    // file.
    m_path = found.Path();
    if (!FileExists(m_path)) {
        // A folder of that name is reported as unreadable, not missing, so that it is not taken
        // for an empty document.
        return FolderExists(m_path) ? LoadResult::Unreadable : LoadResult::Missing;
    }
    std::string bytes;
    if (!ReadWholeFile(found, bytes)) return LoadResult::Unreadable;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", pos);
        Line line;
        if (end == std::string::npos) {
            line.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            line.text = bytes.substr(pos, end - pos);
            // The pair is tested before the single characters; otherwise "\r\n" would count as two
            // line ends and add an empty line.
            if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
                line.eol = "\r\n";
            } else {
                line.eol = bytes.substr(end, 1);
            }
            pos = end + line.eol.size();
        }
        m_lines.push_back(std::move(line));
    }
    return LoadResult::Loaded;
}

// Untouched lines come out byte for byte. After an unreadable load the list is empty, which is why
// that document must not be saved.
bool CIniDocument::Save() const
{
    std::string bytes;
    for (const Line& l : m_lines) {
        bytes += l.text;
        bytes += l.eol;
    }
    return WriteWholeFile(m_path, bytes);
}

int CIniDocument::FindSection(const char* section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name;
        if (headerName(m_lines[i].text, name) && sameName(name, section)) return static_cast<int>(i);
    }
    return -1;
}

// Gives the index one past the section's last line, which is the line count for the last section.
int CIniDocument::SectionEnd(int header) const
{
    int i = header + 1;
    std::string_view name;
    while (i < static_cast<int>(m_lines.size()) && !headerName(m_lines[static_cast<size_t>(i)].text, name))
        ++i;
    return i;
}

// The header must be a real index. With -1 the search would run through the lines ahead of the
// first header, so callers test FindSection's result first.
int CIniDocument::FindKey(int header, const char* key) const
{
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (keyLine(m_lines[static_cast<size_t>(i)].text, k, v) && sameName(k, key)) return i;
    }
    return -1;
}

std::vector<CString> CIniDocument::SectionNames() const
{
    std::vector<CString> out;
    for (const Line& l : m_lines) {
        std::string_view name;
        if (headerName(l.text, name)) out.emplace_back(name);
    }
    return out;
}

std::vector<CString> CIniDocument::KeyNames(const char* section) const
{
    std::vector<CString> out;
    const int header = FindSection(section);
    if (header < 0) return out;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (keyLine(m_lines[static_cast<size_t>(i)].text, k, v)) out.emplace_back(k);
    }
    return out;
}

bool CIniDocument::GetValue(const char* section, const char* key, CString& value) const
{
    const int header = FindSection(section);
    if (header < 0) return false;
    const int line = FindKey(header, key);
    if (line < 0) return false;
    std::string_view k, v;
    keyLine(m_lines[static_cast<size_t>(line)].text, k, v);
    // The length test keeps a lone quote as it is. Blanks inside the quotes survive, since
    // trimming came earlier: "key=' a '" gives " a ".
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    value = CString(v);
    return true;
}

void CIniDocument::SetValue(const char* section, const char* key, const char* value)
{
    // A null value is stored as an empty one ("key="), but the key itself must not be null.
    const std::string text = std::string(key) + "=" + (value ? value : "");
    int header = FindSection(section);
    if (header < 0) {
        EnsureSection(section);
        m_lines.push_back({text, "\r\n"});
        return;
    }
    const int line = FindKey(header, key);
    if (line >= 0) {
        // Only the text is replaced: the line keeps its own line end, while indentation and quotes
        // around the old value are lost.
        m_lines[static_cast<size_t>(line)].text = text;
        return;
    }
    // A new key follows the section's last non-blank line.
    int insertAt = SectionEnd(header);
    // With the header at 0, "a=1" at 1, a blank line at 2 and the next header at 3, this steps
    // from 3 back to 2, so the blank line still parts the sections. The limit keeps the key below
    // its own header.
    while (insertAt > header + 1 && trim(m_lines[static_cast<size_t>(insertAt - 1)].text).empty())
        --insertAt;
    Line& before = m_lines[static_cast<size_t>(insertAt - 1)];
    // The file's last line may have no line end, and the new key would then run on from it.
    if (before.eol.empty()) before.eol = "\r\n";
    m_lines.insert(m_lines.begin() + insertAt, Line{text, "\r\n"});
}

void CIniDocument::DeleteKey(const char* section, const char* key)
{
    const int header = FindSection(section);
    if (header < 0) return;
    const int line = FindKey(header, key);
    if (line >= 0) m_lines.erase(m_lines.begin() + line);
}

void CIniDocument::DeleteSection(const char* section)
{
    // Repeats until no section of that name is left, searching afresh because each removal moves
    // the later lines.
    for (;;) {
        const int header = FindSection(section);
        if (header < 0) return;
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionEnd(header));
    }
}

void CIniDocument::EnsureSection(const char* section)
{
    if (FindSection(section) >= 0) return;
    if (!m_lines.empty() && m_lines.back().eol.empty()) m_lines.back().eol = "\r\n";
    m_lines.push_back({std::string("[") + section + "]", "\r\n"});
}
