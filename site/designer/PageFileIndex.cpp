#include "site/designer/PageFileIndex.h"

std::string CPageFileIndex::Key(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        c = ToLower1252(c);
    return key;
}

void CPageFileIndex::Rebuild(const CPageTree& tree)
{
    m_items.clear();
    m_items.reserve(static_cast<size_t>(tree.GetCount()));
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item))
        if (const CWebIndexPage* page = item->GetPage()) m_items.try_emplace(Key(page->GetHtmlFile().view()), item);
    m_pTree = &tree;
    m_nChangeCount = tree.GetChangeCount();
}

HSITEITEM CPageFileIndex::Find(const CPageTree& tree, const CString& htmlFile)
{
    if (m_pTree != &tree || m_nChangeCount != tree.GetChangeCount()) Rebuild(tree);
    // The walk compares with the name as a C string: up to its first null byte.
    const auto found = m_items.find(Key(htmlFile.c_str()));
    return found == m_items.end() ? nullptr : found->second;
}

void CPageFileIndex::Inserted(const CPageTree& tree, HSITEITEM item, std::uint64_t countBefore)
{
    if (m_pTree != &tree || m_nChangeCount != countBefore || tree.GetChangeCount() != countBefore + 1) return;
    const CWebIndexPage* page = item ? item->GetPage() : nullptr;
    // A name the table has already would need the two items' order in the tree: the table is
    // made again instead.
    if (!page || !m_items.try_emplace(Key(page->GetHtmlFile().view()), item).second) {
        m_pTree = nullptr;
        return;
    }
    m_nChangeCount = tree.GetChangeCount();
}
