/*
 * Lets page builders on several threads share menu text that is already written. Written turns a
 * run of records into a block, Keep and KeepEntry store blocks under a key, and the two lookups
 * hand them out again. Blocks are shared and constant, so a page may go on using one after the
 * lock is released, even if Keep has replaced it meanwhile.
 */
#include "site/designer/MenuBlockCache.h"

#include <iterator>
#include <mutex>

#include "tagdoc/TagPageRecords.h"
#include "tagdoc/TagSaver.h"

namespace {

// Records the saver writes the same wherever they stand: none begins a line (so the nesting of
// tables around them adds no indentation), none changes how what follows is written.
bool WrittenAlike(const CTagRecord* record)
{
    if (!record) return true;
    switch (record->GetTagId()) {
    case TAG_A:
    case TAG_IMG:
    case TAG_BR: return true;
    case TAG_TEXTCHUNK: return !static_cast<const CTagTextChunk*>(record)->m_bRaw;
    default: return false;
    }
}

} // namespace

std::shared_ptr<const CMenuBlock> CMenuBlockCache::Find(const CMenuBlockKey& key) const
{
    // Lookups hold the lock together, which is why the use counters are atomic.
    std::shared_lock<std::shared_mutex> guard(m_lock);
    const auto found = m_blocks.find(key);
    if (found == m_blocks.end()) return nullptr;
    ++m_uses;
    return found->second;
}

void CMenuBlockCache::Keep(const CMenuBlockKey& key, std::shared_ptr<const CMenuBlock> block)
{
    if (!block) return;
    std::unique_lock<std::shared_mutex> guard(m_lock);
    // The pointer is copied in, not moved, because the next line still needs the block when the
    // key was already taken.
    auto [at, added] = m_blocks.emplace(key, block);
    if (!added && block->processed && !at->second->processed) at->second = std::move(block);
}

CMenuBlockKey EntryContextOf(const CMenuBlockKey& menu)
{
    // Menus that differ only in these three fields get equal contexts and so share their entries.
    CMenuBlockKey context = menu;
    context.branch = nullptr;
    context.homeEntry = false;
    context.homeLineBreak = false;
    return context;
}

std::shared_ptr<const CMenuBlock> CMenuBlockCache::FindEntry(const CMenuBlockKey& context, HSITEITEM page,
                                                             bool highlighted) const
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    const auto entries = m_entries.find(context);
    if (entries == m_entries.end()) return nullptr;
    const auto found = entries->second.find({page, highlighted});
    if (found == entries->second.end()) return nullptr;
    ++m_entryUses;
    return found->second;
}

void CMenuBlockCache::KeepEntry(const CMenuBlockKey& context, HSITEITEM page, bool highlighted,
                                std::shared_ptr<const CMenuBlock> entry)
{
    // Stricter than Keep: an entry whose images are not yet drawn is refused, not stored for later
    // replacement.
    if (!entry || !entry->processed) return;
    std::unique_lock<std::shared_mutex> guard(m_lock);
    m_entries[context].emplace(std::make_pair(page, highlighted), std::move(entry));
}

std::shared_ptr<CMenuBlock> CMenuBlockCache::Written(CTagPageRecords& page, size_t first, size_t count)
{
    CTagRecordList& records = page.m_arRecords;
    // Compares by subtraction so that first + count cannot overflow. With 10 records, first 8 and
    // count 3, 3 is more than the 2 left and the run is refused.
    if (first > records.size() || count > records.size() - first) return nullptr;
    const auto begin = records.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    for (auto it = begin; it != end; ++it)
        if (!WrittenAlike(it->get())) return nullptr;
    // Text left at the end would be written together with what follows it on the page.
    for (auto it = end; it != begin;) {
        const CTagRecord* last = (--it)->get();
        if (!last) continue;
        if (last->GetTagId() == TAG_TEXTCHUNK) return nullptr;
        break;
    }

    auto block = std::make_shared<CMenuBlock>();
    for (auto it = begin; it != end; ++it) {
        const CTagRecord* rec = it->get();
        if (!rec || rec->GetTagId() != TAG_A || rec->m_bEnd) continue;
        CString href = static_cast<const CTagA*>(rec)->m_strHref;
        href.Trim();
        block->links.push_back(href);
    }
    if (count == 0) return block;
    // The records are lent to a page of their own for the writing and then put back.
    CTagPageRecords part(page.GetPath().c_str());
    // Until the move back the page's slots are empty, so nothing else may read the page meanwhile.
    // Putting the records back relies on the saver keeping their number and order, and happens
    // whether or not the writing succeeded.
    part.m_arRecords.assign(std::make_move_iterator(begin), std::make_move_iterator(end));
    const BOOL written = CTagSaver(part).SaveToText(block->text);
    std::move(part.m_arRecords.begin(), part.m_arRecords.end(), begin);
    part.m_arRecords.clear();
    return written ? block : nullptr;
}
