#pragma once
// The page corpus: real pages (manuals from Debian documentation packages) and pages of the
// shipped styles, and the few with a known difference after a save.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace corpus {

// Pages with a known difference, and which checks it waives: "s" the screenshots, "f" the second
// save's bytes, "a" the attributes. Every other page must pass every check.
struct Known
{
    const char* page;
    const char* waives;
    const char* reason;
};
inline const std::vector<Known> kKnown = {};

inline const Known* KnownDifference(const std::string& page)
{
    for (const Known& k : kKnown)
        if (page == k.page) return &k;
    return nullptr;
}

inline bool Waives(const Known* known, char check)
{
    return known && std::strchr(known->waives, check) != nullptr;
}

// The corpus folder; TW_FIDELITY_PAGES names another one (ending in "/"), so that the same
// checks run on pages no one has looked at before.
inline CString CorpusFolder()
{
    const char* other = std::getenv("TW_FIDELITY_PAGES");
    return other && *other ? CString(other) : FixturePath("corpus/");
}

inline std::vector<std::string> CorpusPages()
{
    std::vector<std::string> pages;
    for (const CString& name : ListFolder(CorpusFolder(), "*.html", ListKind::Files))
        pages.push_back(name.str());
    std::sort(pages.begin(), pages.end());
    return pages;
}

// A test name from a page's file name.
inline std::string TestName(const std::string& page)
{
    std::string name = page;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

} // namespace corpus
