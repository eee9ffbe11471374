#pragma once
// The page files of a site tree by name. The page adder asks "which page has this file?" for
// every page it adds; walking the tree for each answer makes adding the pages of a large web
// take time in the square of their number. The index answers from a table that holds for one
// change count of the tree (CPageTree::GetChangeCount): any other count, whatever code changed
// the tree, means a new walk before the next answer.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/CString.h"
#include "site/PageTree.h"

class CPageFileIndex
{
public:
    // The first item in display order whose page's file is `htmlFile`, compared as
    // CString::CompareNoCase compares it, or none: what walking `tree` finds.
    HSITEITEM Find(const CPageTree& tree, const CString& htmlFile);
    // `item` has just been inserted into `tree`, whose change count was `countBefore`: when that
    // insertion was the tree's only change since the table was made, the table takes the item
    // in instead of being made again.
    void Inserted(const CPageTree& tree, HSITEITEM item, std::uint64_t countBefore);

private:
    void Rebuild(const CPageTree& tree);
    // Names equal under CompareNoCase have the same key.
    static std::string Key(std::string_view name);

    std::unordered_map<std::string, HSITEITEM> m_items;
    const CPageTree* m_pTree = nullptr; // the tree the table was made from; none: no table
    std::uint64_t m_nChangeCount = 0;   // the tree's change count the table holds for
};
