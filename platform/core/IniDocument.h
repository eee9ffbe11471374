#pragma once
// One INI-style file held as its lines, so that a change rewrites only the lines it touches and
// keeps every other byte. Shared by the private-profile functions and the registry stand-in.

#include <string>
#include <vector>

#include "platform/core/CString.h"

class CIniDocument
{
public:
    enum class LoadResult { Loaded, Missing, Unreadable };

    // Reads the file (looked up without regard to case). A missing file is an empty document;
    // an unreadable one must not be written back.
    LoadResult Load(const CString& path);
    // Writes the whole document through a temporary file and a rename.
    bool Save() const;
    const CString& Path() const { return m_path; }

    std::vector<CString> SectionNames() const;
    std::vector<CString> KeyNames(const char* section) const;
    // The raw value (blanks around it and one pair of enclosing quotes removed); false when missing.
    bool GetValue(const char* section, const char* key, CString& value) const;

    void SetValue(const char* section, const char* key, const char* value);
    void DeleteKey(const char* section, const char* key);
    void DeleteSection(const char* section);
    void EnsureSection(const char* section);

private:
    struct Line
    {
        std::string text; // without its line end
        std::string eol;  // "\r\n", "\n", "\r" or "" for the last line
    };
    // Index of the section header line, or -1; the section's lines run to the next header.
    int FindSection(const char* section) const;
    int SectionEnd(int header) const;
    int FindKey(int header, const char* key) const;

    CString m_path;
    std::vector<Line> m_lines;
};
