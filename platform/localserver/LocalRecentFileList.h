#pragma once
// The recent-page list of the page editor. Entries may be URLs as well as files of this machine;
// a name is kept exactly as it was opened, so a URL stays a URL.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// Shortens a location for a menu to at most `maxLength` characters: the first component, "/..."
// and as many trailing components as fit ("http://host/a/b/c/page.htm" ->
// "http://host/.../c/page.htm"). When not even that fits, the file name alone; when the file
// name itself is too long, the file name if `keepFileName`, else nothing.
void AbbreviateUrl(CString& name, int maxLength, BOOL keepFileName);

class CLocalRecentFileList
{
public:
    // Entries are stored in `section` of a profile file under `entryFormat` ("File%d", from 1).
    CLocalRecentFileList(const char* section, const char* entryFormat, int size, int maxDisplayLength);

    // Puts `name` first. An entry with the same path part (compared without case) goes; the
    // others move down one place, and the last drops out when the list is full.
    void Add(const CString& name);
    int GetSize() const { return m_size; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CString& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }

    // The menu text of entry `index`: "&N " + the shortened name.
    CString GetMenuText(int index) const;
    // The menu texts of every entry, for the caller's menu.
    std::vector<CString> UpdateMenu() const;

    void ReadList(const char* profileFile);
    void WriteList(const char* profileFile) const;

private:
    CString m_section;
    CString m_entryFormat;
    int m_size;
    int m_maxDisplayLength;
    std::vector<CString> m_entries;
};
