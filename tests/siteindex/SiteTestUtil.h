/*
 * Builds site trees in memory and turns them into text, so that a test compares a whole tree with
 * one string. AddPage makes a page through MakePage, hands it over to the tree and returns the new
 * item, which can be the parent in the next call.
 */
#pragma once
// Small helpers of the site index tests: the tree as text and pages made in one call.

#include <memory>
#include <string>

#include "site/SiteTree.h"

// The tree as "A(B(C),D),E": item texts, children in brackets.
inline std::string TreeShape(const CSiteTree& tree, HSITEITEM parent = nullptr)
{
    std::string out;
    const auto emit = [&](HSITEITEM item) {
        // Each recursion starts with its own empty text, so commas stand only between siblings.
        if (!out.empty()) out += ',';
        out += item->GetText().str();
        if (item->GetChildCount() > 0) out += "(" + TreeShape(tree, item) + ")";
    };
    if (!parent) {
        for (const auto& top : tree.TopItems())
            emit(top.get());
    } else {
        for (int i = 0; i < parent->GetChildCount(); ++i)
            emit(parent->GetChild(i));
    }
    return out;
}

inline std::unique_ptr<CWebIndexPage> MakePage(const char* title, int type, int level, const char* html = "",
                                               int pageNumber = -1)
{
    auto p = std::make_unique<CWebIndexPage>();
    p->m_strTitle = title;
    p->m_nPageType = type;
    p->m_nLevel = level;
    p->SetHtmlFile(html);
    p->m_nPageNumber = pageNumber;
    p->m_nMenuItem = 1;
    return p;
}

inline HSITEITEM AddPage(CSiteTree& tree, HSITEITEM parent, const char* title, int type = 1004, int level = 0,
                         const char* html = "", int pageNumber = -1)
{
    auto page = MakePage(title, type, level, html, pageNumber);
    return tree.InsertItem(title, tree.GetPageImage(type), std::move(page), parent);
}

// The first match in depth-first order wins, so titles should differ within a test; without a
// match the result is null.
inline HSITEITEM FindByText(const CSiteTree& tree, const char* text)
{
    for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
        if (i->GetText() == text) return i;
    return nullptr;
}
