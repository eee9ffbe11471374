/*
 * Turns index text into page entries and a page tree back into index text. CIndexEntryReader::Next
 * is called until it gives null; the half-built entry, the copy block and the flags live in the
 * reader between calls, so the questions about the whole file are asked after the last call.
 * WriteSiteIndex and SiteIndexDigest share one walk over the tree, so both see the same entries in
 * the same order with the same levels.
 */
#include "site/SiteIndexFile.h"

#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/crypto/Sha256.h"

// The header's extern declaration gives this const array external linkage; without it the name
// would be local to this file.
const char kIndexMkdirPrefix[] = "MKDIR:";

namespace {

// One notice per faulty line; reading goes on afterwards.
void tellLineError(CUserResult& told, int line, int code)
{
    told.Tell(FormatIndexError(line, code));
}

} // namespace

// Copy list and both "saw" flags are kept, so they add up over several files read by one reader.
void CIndexEntryReader::Restart()
{
    m_pEntry.reset();
    m_bInCopy = false;
}

std::unique_ptr<CWebIndexPage> CIndexEntryReader::Next(CIndexLineSource& in, CUserResult& told)
{
    const bool package = m_kind == IndexFileKind::Package;
    CString text;
    while (in.NextLine(text)) {
        // Set before the line is judged, so a file of nothing but faulty lines still counts as
        // text; ReadIndex tells it from an empty file by this.
        m_bSawText = true;
        const int line = in.LineNumber();
        // The package reader must see "MKDIR db" and COPYFILE="x": its keywords also end at a
        // blank or an equals sign.
        const IndexLine l = SplitIndexLine(text, package);
        const int id = l.keyword;
        if (id == KW_BEGIN_PAGE) {
            // A second begin is reported and otherwise ignored: the open entry keeps its title and
            // takes the lines that follow.
            if (m_pEntry) {
                tellLineError(told, line, INDEX_ERR_NO_END_PAGE);
                continue;
            }
            m_pEntry = std::make_unique<CWebIndexPage>();
            m_pEntry->m_strTitle = l.value;
            // A package page is generated when it is added.
            m_pEntry->m_nDirty = package ? 1 : 0;
        } else if (IsPageKeyword(id)) {
            if (!m_pEntry) {
                tellLineError(told, line, INDEX_ERR_NO_BEGIN_PAGE);
                continue;
            }
            if (!ApplyPageKeyword(*m_pEntry, id, l.value, !package)) {
                tellLineError(told, line, INDEX_ERR_SYNTAX);
                continue;
            }
            if (!package && id == KW_PAGE_DIRTY && m_pEntry->m_nDirty != 0) m_bSawDirty = true;
        } else if (id == KW_END_PAGE) {
            if (!m_pEntry) {
                tellLineError(told, line, INDEX_ERR_NO_BEGIN_PAGE);
                continue;
            }
            // The move leaves m_pEntry null, so the next call starts outside an entry and
            // EndedInsideEntry answers false.
            return std::move(m_pEntry);
        } else if (id == KW_SELECT_PAGE && !package) {
            if (m_pEntry) tellLineError(told, line, INDEX_ERR_NO_END_PAGE);
        } else if (id == KW_BEGIN_COPY) {
            if (m_bInCopy) tellLineError(told, line, INDEX_ERR_NO_END_COPY);
            m_bInCopy = true;
        } else if (id == KW_END_COPY) {
            if (!m_bInCopy) tellLineError(told, line, INDEX_ERR_NO_BEGIN_COPY);
            m_bInCopy = false;
        } else if ((id == KW_COPYFILE || id == KW_MKDIR) && !package) {
            // A site index has its copy lines checked for their place only; nothing enters the
            // copy list.
            if (!m_bInCopy) tellLineError(told, line, INDEX_ERR_NO_BEGIN_COPY);
        } else if (id == KW_COPYFILE) {
            if (!m_bInCopy) {
                tellLineError(told, line, INDEX_ERR_NO_BEGIN_COPY);
                continue;
            }
            CString name;
            // Taken from the raw line between its first and last quote, so blanks and inner quotes
            // stay in the name: in COPYFILE="a b.gif" the quotes are at 9 and 17, which gives the
            // 7 characters from 10. A lone quote fails last > first and the split value is used.
            const int first = text.Find('"');
            const int last = text.ReverseFind('"');
            if (first >= 0 && last > first)
                name = text.Mid(first + 1, last - first - 1).Trim();
            else
                name = l.value;
            // Converted before the check, so the check judges the very spelling that goes into the
            // list.
            name = ToSlashes(name);
            if (name.IsEmpty())
                tellLineError(told, line, INDEX_ERR_NO_BEGIN_COPY);
            else if (!IsPlainRelativeName(name))
                tellLineError(told, line, INDEX_ERR_SYNTAX); // would copy or delete outside the web
            else
                m_copyList.push_back(name);
        } else if (id == KW_MKDIR) {
            if (!m_bInCopy) {
                tellLineError(told, line, INDEX_ERR_NO_BEGIN_COPY);
                continue;
            }
            const int blank = text.FindOneOf(" \t");
            const CString folder = blank >= 0 ? text.Mid(blank + 1).Trim() : l.value;
            if (folder.IsEmpty())
                tellLineError(told, line, INDEX_ERR_NO_BEGIN_COPY);
            else
                m_copyList.push_back(kIndexMkdirPrefix + folder);
        } else {
            tellLineError(told, line, INDEX_ERR_SYNTAX);
        }
    }
    // An entry still open stays in m_pEntry, which is how EndedInsideEntry knows of it.
    return nullptr;
}

namespace {

// Depth-first, as the index lists the pages; the depth of the walk is the page's level (top
// level 1), which is set on the page before it is handed on.
template <class Visit> void ForEachIndexEntry(const CPageTree& tree, Visit visit)
{
    // Each stack element is a sibling list and the position of its next item, so the stack's size
    // is the depth of the list on top.
    std::vector<std::pair<const std::vector<std::unique_ptr<CSiteTreeItem>>*, size_t>> stack;
    stack.push_back({&tree.TopItems(), 0});
    while (!stack.empty()) {
        auto& [list, pos] = stack.back();
        if (pos >= list->size()) {
            stack.pop_back();
            continue;
        }
        // The position moves on before the children are pushed, because the push may reallocate
        // the stack and leave `list` and `pos` dangling. Back in this list, the walk goes on with
        // the next sibling.
        const CSiteTreeItem* item = (*list)[pos++].get();
        // An item without a page writes nothing, but its children are still visited and it still
        // counts as a level.
        if (CWebIndexPage* page = item->GetPage()) {
            page->m_nLevel = static_cast<int>(stack.size());
            visit(*page);
        }
        if (item->GetChildCount() > 0) stack.push_back({&item->Children(), 0});
    }
}

} // namespace

bool WriteSiteIndex(const CString& path, const CPageTree& tree)
{
    CIndexWriter out;
    if (!out.Open(path)) return false;
    ForEachIndexEntry(tree, [&](const CWebIndexPage& page) { out.WritePageEntry(page); });
    return out.Close();
}

std::string SiteIndexDigest(const CPageTree& tree)
{
    CSha256 digest;
    std::string entry;
    ForEachIndexEntry(tree, [&](const CWebIndexPage& page) {
        // One buffer serves all entries; it is emptied so that each update feeds the digest a
        // single entry.
        entry.clear();
        FormatPageEntry(page, entry);
        digest.Update(entry.data(), entry.size());
    });
    return digest.FinishHex();
}

// Flags are never cleared here, so a caller that wants the answer for this tree alone passes fresh
// ones.
void NoteSiteFeatures(const CPageTree& tree, CSiteAppFlags& flags)
{
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item)) {
        const CWebIndexPage* page = item->GetPage();
        if (!page) continue;
        if (page->m_nPageType == PAGE_DISCUSSION) flags.bHasDiscussionGroups = TRUE;
        if (page->m_nPageType == PAGE_STORE) flags.bHasOnlineStore = TRUE;
        if (page->m_nPageType == PAGE_LOGON) flags.bHasLogonPage = TRUE;
    }
}
