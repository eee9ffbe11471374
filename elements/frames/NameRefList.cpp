/*
 * Keeps a linked list of names with use counts: a repeated add raises the count, a release lowers
 * it and drops the entry at zero, and releasing an unlisted name changes nothing.
 */
#include "elements/frames/NameRefList.h"

CNameRefList g_frameNames;

CNameRefList::Position CNameRefList::Find(const CString& name) const
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->name == name) return it;
    return m_entries.end();
}

void CNameRefList::AddName(const CString& name)
{
    for (Entry& entry : m_entries)
        if (entry.name == name) {
            ++entry.count;
            return;
        }
    m_entries.push_back({name, 1});
}

void CNameRefList::ReleaseName(const CString& name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->name == name) {
            // The erased entry's iterator is invalid, so the loop must end here.
            if (--it->count <= 0) m_entries.erase(it);
            return;
        }
}

int CNameRefList::GetUseCount(const CString& name) const
{
    Position at = Find(name);
    return at == m_entries.end() ? 0 : at->count;
}
