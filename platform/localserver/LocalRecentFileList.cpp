/*
 * Keeps a bounded list of recently opened locations, newest first, and moves it to and from a
 * profile file. Full names are stored; shortening happens on a copy when menu text is built.
 * Duplicates are judged by host and path, not by the whole name.
 */
#include "platform/localserver/LocalRecentFileList.h"

#include "platform/core/Profile.h"
#include "platform/localserver/UrlDescriptor.h"

namespace {

// Where the first component ends: after "scheme://host" for a URL, after the first folder of a
// path ("/home" of "/home/me/a.htm").
int FirstComponentEnd(const CString& name)
{
    int start = 0;
    int scheme = name.Find("://");
    if (scheme > 0)
        start = scheme + 3;
    else if (name.GetLength() > 0 && name[0] == '/')
        start = 1;
    int slash = name.Find('/', start);
    return slash < 0 ? -1 : slash;
}

// The path part by which two entries are the same document.
CString PathPart(const CString& name)
{
    UrlDescriptor descr;
    // A name that cannot be parsed is compared whole. The scheme is left out, so the http and
    // https forms of one page share an entry.
    if (!ScanUrlDescr(name, descr)) return name;
    return descr.HasHost() ? descr.host + descr.path : descr.path;
}

} // namespace

void AbbreviateUrl(CString& name, int maxLength, BOOL keepFileName)
{
    if (name.GetLength() <= maxLength) return;
    int lastSlash = name.ReverseFind('/');
    CString fileName = lastSlash < 0 ? name : name.Mid(lastSlash + 1);
    if (fileName.GetLength() > maxLength) {
        name = keepFileName ? fileName : CString();
        return;
    }
    int firstEnd = FirstComponentEnd(name);
    // Nothing lies between the first component and the file name, as in "/home/a.htm", so there is
    // nothing to replace with dots.
    if (firstEnd < 0 || firstEnd >= lastSlash) {
        name = fileName;
        return;
    }
    CString head = name.Left(firstEnd) + "/...";
    if (head.GetLength() + 1 + fileName.GetLength() > maxLength) {
        name = fileName;
        return;
    }
    // Take trailing components while they fit.
    int cut = lastSlash;
    // With a limit of 24, "/home/me/web/site/page.htm" has a 9-character head. Adding
    // "/site/page.htm" makes 23 and fits, adding "/web" makes 27 and does not, so
    // "/home/.../site/page.htm" results. The walk stops at the first component so that it is not
    // repeated.
    while (true) {
        int previous = name.Left(cut).ReverseFind('/');
        if (previous <= firstEnd) break;
        if (head.GetLength() + (name.GetLength() - previous) > maxLength) break;
        cut = previous;
    }
    name = head + name.Mid(cut);
}

CLocalRecentFileList::CLocalRecentFileList(const char* section, const char* entryFormat, int size, int maxDisplayLength)
    : m_section(section), m_entryFormat(entryFormat), m_size(size), m_maxDisplayLength(maxDisplayLength)
{
}

void CLocalRecentFileList::Add(const CString& name)
{
    CString path = PathPart(name);
    size_t same = m_entries.size();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (PathPart(m_entries[i]).CompareNoCase(path) == 0) {
            same = i;
            break;
        }
    }
    // Removing the old entry already makes room, so the last one is dropped only for a new name.
    // In a full list A, B, C, adding B gives B, A, C and adding D gives D, A, B.
    if (same < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<long>(same));
    else if (static_cast<int>(m_entries.size()) >= m_size && !m_entries.empty())
        m_entries.pop_back();
    m_entries.insert(m_entries.begin(), name);
}

CString CLocalRecentFileList::GetMenuText(int index) const
{
    // The index must lie below GetCount(), as it is not checked. Working on a copy leaves the
    // stored name whole.
    CString display = m_entries[static_cast<size_t>(index)];
    AbbreviateUrl(display, m_maxDisplayLength, TRUE);
    CString text;
    text.Format("&%d ", index + 1);
    return text + display;
}

std::vector<CString> CLocalRecentFileList::UpdateMenu() const
{
    std::vector<CString> texts;
    for (int i = 0; i < GetCount(); ++i)
        texts.push_back(GetMenuText(i));
    return texts;
}

void CLocalRecentFileList::ReadList(const char* profileFile)
{
    m_entries.clear();
    for (int i = 0; i < m_size; ++i) {
        CString key;
        key.Format(m_entryFormat, i + 1);
        CString value = GetPrivateProfileCString(m_section, key, "", profileFile);
        // Empty slots are skipped and later entries close up: with only slots 1 and 3 filled, they
        // become entries 0 and 1.
        if (!value.IsEmpty()) m_entries.push_back(value);
    }
}

void CLocalRecentFileList::WriteList(const char* profileFile) const
{
    // All slots are visited, not just the used ones. A null value deletes the key in the Windows
    // profile call, so entries of a longer earlier list do not return.
    for (int i = 0; i < m_size; ++i) {
        CString key;
        key.Format(m_entryFormat, i + 1);
        WritePrivateProfileString(m_section, key, i < GetCount() ? m_entries[static_cast<size_t>(i)].c_str() : nullptr,
                                  profileFile);
    }
}
