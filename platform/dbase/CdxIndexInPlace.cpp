// Changes to an open index file a key at a time, in place: the file marked as changing before the
// first record of a change is written, the pages the pending keys touch rewritten at a flush, and
// the unique tags' keys checked before a record is written.

#include "platform/dbase/CdxIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <set>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/CdxIndexDetail.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/FdIo.h"

using namespace CdxDetail;

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

int Compare(const std::string& a, uint32_t ra, const std::string& b, uint32_t rb, bool descending)
{
    int c = a.compare(b);
    if (c != 0) return descending ? (c > 0 ? -1 : 1) : (c < 0 ? -1 : 1);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// The pages of an open index file that an in-place change reads and writes, kept until they are
// all written at once. New pages go at the end of the file.
class PageFile
{
public:
    PageFile(int fd, uint64_t size, const std::set<uint32_t>& headers) : m_fd(fd), m_size(size), m_headers(headers) {}

    unsigned char* Page(uint32_t offset)
    {
        if (offset % kPage != 0 || offset < 2 * kPage || static_cast<uint64_t>(offset) + kPage > m_size ||
            m_headers.count(offset))
            return nullptr;
        auto it = m_pages.find(offset);
        if (it == m_pages.end()) {
            std::string page(kPage, '\0');
            if (!PreadAll(m_fd, page.data(), kPage, offset)) return nullptr;
            it = m_pages.emplace(offset, std::move(page)).first;
        }
        return reinterpret_cast<unsigned char*>(it->second.data());
    }
    void Touch(uint32_t offset) { m_dirty.insert(offset); }
    // A new page at the end of the file; 0 when the file would pass the offsets an index holds.
    uint32_t Add()
    {
        if (m_size + kPage > 0x7FFFFE00ull) return 0;
        uint32_t offset = static_cast<uint32_t>(m_size);
        m_size += kPage;
        m_pages[offset] = std::string(kPage, '\0');
        m_dirty.insert(offset);
        return offset;
    }
    bool WriteAll()
    {
        for (uint32_t offset : m_dirty)
            if (!PwriteAll(m_fd, m_pages[offset].data(), kPage, offset)) return false;
        return true;
    }
    bool Any() const { return !m_dirty.empty(); }

private:
    int m_fd;
    uint64_t m_size;
    const std::set<uint32_t>& m_headers;
    std::map<uint32_t, std::string> m_pages;
    std::set<uint32_t> m_dirty;
};

// One tag's tree, changed a key at a time. Each change that the tree cannot take simply (a key
// to remove that is not there, a leaf left empty, a page that does not read) answers false, and
// the whole file is rebuilt instead.
class TreeUpdater
{
public:
    TreeUpdater(PageFile& pages, uint32_t& root, int keyLength, char trailChar, bool descending)
        : m_pages(pages), m_root(root), m_keyLength(keyLength), m_trail(trailChar), m_descending(descending)
    {
    }

    // 1 when the tree holds the key (under any record number), 0 when not, -1 for a tree that
    // does not read.
    int Find(const std::string& key)
    {
        if (key.size() != static_cast<size_t>(m_keyLength)) return -1;
        uint32_t offset = m_root;
        std::vector<Item> items;
        for (int depth = 0;; ++depth) {
            const unsigned char* p = depth > kMaxDepth ? nullptr : m_pages.Page(offset);
            if (!p) return -1;
            if (Le16(p) & 2) break;
            if (!DecodeNode(p, m_keyLength, items)) return -1;
            size_t i = 0;
            while (i + 1 < items.size() && Compare(items[i].key, items[i].recno, key, 0, m_descending) < 0)
                ++i;
            offset = items[i].child;
        }
        if (!DecodeLeaf(m_pages.Page(offset), m_keyLength, m_trail, items)) return -1;
        size_t at = 0;
        while (at < items.size() && Compare(items[at].key, items[at].recno, key, 0, m_descending) < 0)
            ++at;
        return at < items.size() && items[at].key == key ? 1 : 0;
    }

    bool Apply(bool insert, const std::string& key, uint32_t recno)
    {
        if (key.size() != static_cast<size_t>(m_keyLength)) return false;
        // Down to the leaf, taking at each node the first child whose last key is not below the key.
        std::vector<uint32_t> nodes;
        std::vector<size_t> chosen;
        uint32_t offset = m_root;
        std::vector<Item> items;
        for (int depth = 0;; ++depth) {
            if (depth > kMaxDepth) return false;
            const unsigned char* p = m_pages.Page(offset);
            if (!p) return false;
            nodes.push_back(offset);
            if (Le16(p) & 2) break;
            if (!DecodeNode(p, m_keyLength, items)) return false;
            size_t i = 0;
            while (i + 1 < items.size() && Compare(items[i].key, items[i].recno, key, recno, m_descending) < 0)
                ++i;
            chosen.push_back(i);
            offset = items[i].child;
        }
        if (!DecodeLeaf(m_pages.Page(offset), m_keyLength, m_trail, items)) return false;
        size_t at = 0;
        while (at < items.size() && Compare(items[at].key, items[at].recno, key, recno, m_descending) < 0)
            ++at;
        const bool there = at < items.size() && items[at].key == key && items[at].recno == recno;
        if (insert) {
            if (there) return true; // another writer's rebuild took it already
            items.insert(items.begin() + static_cast<long>(at), Item{key, recno, 0});
        } else {
            if (!there) return false;
            items.erase(items.begin() + static_cast<long>(at));
            if (items.empty() && nodes.size() > 1) return false;
        }
        return Store(nodes, chosen, nodes.size() - 1, std::move(items));
    }

private:
    // Writes a node's entries back (splitting it in two when they do not fit) and carries the
    // change of its last key, or the new half, up to its parent.
    bool Store(const std::vector<uint32_t>& nodes, const std::vector<size_t>& chosen, size_t level,
               std::vector<Item> items)
    {
        for (;;) {
            const uint32_t offset = nodes[level];
            unsigned char* p = m_pages.Page(offset);
            if (!p) return false;
            const unsigned attributes = Le16(p);
            const bool leaf = (attributes & 2) != 0;
            const uint32_t left = Le32(p + 4), right = Le32(p + 8);
            std::vector<unsigned char> scratch(kPage);
            bool fits = leaf ? EncodeLeaf(items, 0, items.size(), m_keyLength, m_trail, attributes, left, right,
                                          scratch.data())
                             : items.size() <= NodeCapacity(m_keyLength);
            if (fits) {
                if (!leaf) EncodeNode(items, 0, items.size(), m_keyLength, attributes, left, right, scratch.data());
                std::memcpy(p, scratch.data(), kPage);
                m_pages.Touch(offset);
                if (level == 0 || items.empty()) return true;
                std::vector<Item> parent;
                if (!DecodeNode(m_pages.Page(nodes[level - 1]), m_keyLength, parent)) return false;
                Item& entry = parent[chosen[level - 1]];
                if (entry.key == items.back().key && entry.recno == items.back().recno) return true;
                entry.key = items.back().key;
                entry.recno = items.back().recno;
                items = std::move(parent);
                --level;
                continue;
            }
            // Two halves: the first stays, the second goes to a new page beside it.
            const uint32_t added = m_pages.Add();
            if (added == 0 || items.size() < 2) return false;
            const size_t half = items.size() / 2;
            const unsigned sibling = leaf ? 2 : 0;
            unsigned char* np = m_pages.Page(added);
            p = m_pages.Page(offset);
            if (!np || !p) return false;
            if (leaf) {
                if (!EncodeLeaf(items, 0, half, m_keyLength, m_trail, sibling, left, added, scratch.data())) return false;
                if (!EncodeLeaf(items, half, items.size(), m_keyLength, m_trail, sibling, offset, right, np))
                    return false;
            } else {
                EncodeNode(items, 0, half, m_keyLength, sibling, left, added, scratch.data());
                EncodeNode(items, half, items.size(), m_keyLength, sibling, offset, right, np);
            }
            std::memcpy(p, scratch.data(), kPage);
            m_pages.Touch(offset);
            if (right != kNone) {
                unsigned char* rp = m_pages.Page(right);
                if (!rp) return false;
                PutLe32(rp + 4, added);
                m_pages.Touch(right);
            }
            Item first{items[half - 1].key, items[half - 1].recno, offset};
            Item second{items.back().key, items.back().recno, added};
            if (level == 0) {
                const uint32_t top = m_pages.Add();
                unsigned char* tp = top ? m_pages.Page(top) : nullptr;
                if (!tp) return false;
                std::vector<Item> both{first, second};
                EncodeNode(both, 0, 2, m_keyLength, 1, kNone, kNone, tp);
                m_root = top;
                return true;
            }
            std::vector<Item> parent;
            if (!DecodeNode(m_pages.Page(nodes[level - 1]), m_keyLength, parent)) return false;
            const size_t at = chosen[level - 1];
            parent[at] = first;
            parent.insert(parent.begin() + static_cast<long>(at) + 1, second);
            items = std::move(parent);
            --level;
        }
    }

    PageFile& m_pages;
    uint32_t& m_root;
    int m_keyLength;
    char m_trail;
    bool m_descending;
};

struct TagPlace
{
    uint32_t header = 0;
    uint32_t root = 0;
};

// Where each tag's header and root are in an open index file (by the tags' names), and the
// header pages no tree may use; false unless the directory is one leaf that names exactly these
// tags with their key lengths.
bool LocateTags(int fd, uint64_t size, const unsigned char* head, const std::vector<std::unique_ptr<Tag4>>& tags,
                std::vector<TagPlace>& where, std::set<uint32_t>& headers)
{
    if (Le16(head + 12) != 10) return false;
    headers = {0, static_cast<uint32_t>(kPage)};
    const uint32_t dirRoot = Le32(head);
    unsigned char dirPage[kPage];
    if (dirRoot % kPage != 0 || dirRoot < 2 * kPage || dirRoot + kPage > size ||
        !PreadAll(fd, dirPage, kPage, dirRoot) || (Le16(dirPage) & 3) != 3)
        return false;
    std::vector<Item> names;
    if (!DecodeLeaf(dirPage, 10, ' ', names) || names.size() != tags.size()) return false;
    headers.insert(dirRoot);
    where.assign(tags.size(), TagPlace{});
    for (const Item& e : names) {
        std::string name = e.key;
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        size_t t = 0;
        while (t < tags.size() && name != tags[t]->name())
            ++t;
        if (t == tags.size() || where[t].header != 0) return false;
        if (e.recno % kPage != 0 || e.recno < 2 * kPage || e.recno + 2 * kPage > size) return false;
        unsigned char th[16];
        if (!PreadAll(fd, th, sizeof th, e.recno)) return false;
        if (static_cast<int>(Le16(th + 12)) != tags[t]->KeyLength()) return false;
        where[t] = {e.recno, Le32(th)};
        headers.insert(e.recno);
        headers.insert(e.recno + static_cast<uint32_t>(kPage));
    }
    return true;
}

char TrailOf(const Tag4& tag)
{
    return (tag.KeyType() == 'N' || tag.KeyType() == 'D') ? '\0' : ' ';
}

} // namespace

bool CdxIndex::BeforeChange(std::string& error)
{
    if (m_marked) return true;
    const CResolvedPath resolved = CResolvedPath::Existing(m_path);
    int fd = resolved.Exists() ? ::open(resolved.Fs().c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0) {
        // No file to mark (it went away): the next save writes a new one from the records.
        m_inStep = false;
        m_marked = true;
        return true;
    }
    unsigned char head[32];
    bool ok = LockIndex(fd, true, true) && PreadAll(fd, head, sizeof head, 0);
    if (ok) {
        // Marked by someone else: records of theirs may be on disk that the tags do not hold.
        if (HasMark(head) && head[kMarkStateAt] != 0) m_inStep = false;
        if (!HasMark(head) || head[kMarkStateAt] == 0) {
            PutMark(head, true, HasMark(head) ? Le32(head + kMarkCountAt) : 0);
            ok = PwriteAll(fd, head + kMarkAt, 12, kMarkAt) && ::fdatasync(fd) == 0;
        }
    }
    ::close(fd);
    if (!ok) {
        error = "the index file cannot be marked as changing";
        return false;
    }
    m_marked = true;
    return true;
}

int CdxIndex::SaveInPlace(DbfShared& shared, std::string& error)
{
    const CResolvedPath resolved = CResolvedPath::Existing(m_path);
    if (!resolved.Exists()) return 0;
    int fd = ::open(resolved.Fs().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return 0;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    unsigned char head[2 * kPage];
    if (!LockIndex(fd, true, true) || ::fstat(fd, &info) != 0 || info.st_size % kPage != 0 ||
        info.st_size >= 0x7FFFFE00LL || !PreadAll(fd, head, sizeof head, 0))
        return 0;
    // Still the file this object marked.
    if (!HasMark(head) || head[kMarkStateAt] != 1) return 0;
    std::set<uint32_t> headers;
    std::vector<TagPlace> where;
    if (!LocateTags(fd, static_cast<uint64_t>(info.st_size), head, m_tags, where, headers)) return 0;
    PageFile pages(fd, static_cast<uint64_t>(info.st_size), headers);
    for (size_t t = 0; t < m_tags.size(); ++t) {
        if (m_pending[t].empty()) continue;
        const Tag4& tag = *m_tags[t];
        const char trail = TrailOf(tag);
        uint32_t root = where[t].root;
        TreeUpdater tree(pages, root, tag.KeyLength(), trail, tag.m_def.descending);
        for (const PendingKey& k : m_pending[t])
            if (!tree.Apply(k.insert, k.key, k.recno)) return 0;
        where[t].root = root;
    }
    // The changed pages and the records they name reach the disk before the mark says the tags
    // agree with the table again.
    unsigned char rootBytes[4];
    bool ok = pages.WriteAll();
    for (size_t t = 0; ok && t < m_tags.size(); ++t) {
        PutLe32(rootBytes, where[t].root);
        ok = PwriteAll(fd, rootBytes, 4, where[t].header);
    }
    ok = ok && shared.SyncData() && ::fdatasync(fd) == 0;
    if (ok) {
        PutMark(head, false, shared.RecordCount());
        ok = PwriteAll(fd, head + kMarkAt, 12, kMarkAt);
    }
    if (!ok) {
        // The mark stays "changing": the next open rebuilds the file from the records.
        error = "the index file cannot be written";
        m_inStep = false;
        return e4write;
    }
    m_marked = false;
    return 1;
}

int CdxIndex::CheckUnique(DbfShared& shared, const unsigned char* before, const unsigned char* after)
{
    bool anyUnique = false;
    for (auto& t : m_tags)
        anyUnique = anyUnique || t->m_def.unique != 0;
    if (!anyUnique) return 0;
    const DbfHeader& h = shared.Header();
    // An index that agrees with the records answers from its pages (and the changes not yet
    // written to them), without reading every record.
    if (!m_keysReady && m_inStep) {
        int rc = UniqueInFile(h, before, after);
        if (rc >= 0) return rc;
    }
    CollectKeys(shared);
    for (auto& t : m_tags) {
        if (!t->m_def.unique || !t->Included(after, h)) continue;
        std::string key = t->Key(after, h);
        if (before && t->Included(before, h) && t->Key(before, h) == key) continue;
        auto it = t->m_keys.find(key);
        if (it != t->m_keys.end() && it->second > 0) return r4unique;
    }
    return 0;
}

int CdxIndex::UniqueInFile(const DbfHeader& h, const unsigned char* before, const unsigned char* after)
{
    if (m_pending.size() != m_tags.size()) ForgetPending();
    const CResolvedPath resolved = CResolvedPath::Existing(m_path);
    if (!resolved.Exists()) return -1;
    int fd = ::open(resolved.Fs().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    unsigned char head[2 * kPage];
    if (!LockIndex(fd, false, true) || ::fstat(fd, &info) != 0 || info.st_size % kPage != 0 ||
        info.st_size >= 0x7FFFFE00LL || !PreadAll(fd, head, sizeof head, 0) || !HasMark(head))
        return -1;
    std::set<uint32_t> headers;
    std::vector<TagPlace> where;
    if (!LocateTags(fd, static_cast<uint64_t>(info.st_size), head, m_tags, where, headers)) return -1;
    PageFile pages(fd, static_cast<uint64_t>(info.st_size), headers);
    for (size_t t = 0; t < m_tags.size(); ++t) {
        const Tag4& tag = *m_tags[t];
        if (!tag.m_def.unique || !tag.Included(after, h)) continue;
        std::string key = tag.Key(after, h);
        if (before && tag.Included(before, h) && tag.Key(before, h) == key) continue;
        uint32_t root = where[t].root;
        TreeUpdater tree(pages, root, tag.KeyLength(), TrailOf(tag), tag.m_def.descending);
        int holders = tree.Find(key);
        if (holders < 0) return -1;
        for (const PendingKey& k : m_pending[t])
            if (k.key == key) holders += k.insert ? 1 : -1;
        if (holders > 0) return r4unique;
    }
    return 0;
}

void CdxIndex::Written(const DbfHeader& header, uint32_t recno, const unsigned char* before,
                       const unsigned char* after)
{
    if (m_pending.size() != m_tags.size()) m_pending.assign(m_tags.size(), {});
    for (size_t i = 0; i < m_tags.size(); ++i) {
        Tag4& t = *m_tags[i];
        const bool was = before && t.Included(before, header);
        const bool is = after && t.Included(after, header);
        std::string oldKey = was ? t.Key(before, header) : std::string();
        std::string newKey = is ? t.Key(after, header) : std::string();
        if (was && is && oldKey == newKey) continue;
        bool simple = true;
        if (t.m_def.unique && m_keysReady) {
            // A unique tag holds a key for its first record only: a key that stays with other
            // records, or comes to a second one, takes the records to place. (Without the kept
            // keys, the check against the index's pages let only a key no record holds through.)
            {
                if (was) {
                    auto it = t.m_keys.find(oldKey);
                    if (it != t.m_keys.end() && --it->second <= 0)
                        t.m_keys.erase(it);
                    else
                        simple = false;
                }
                if (is && ++t.m_keys[newKey] != 1) simple = false;
            }
        }
        if (!simple) m_inStep = false;
        if (!m_inStep) continue;
        if (was) m_pending[i].push_back({false, std::move(oldKey), recno});
        if (is) m_pending[i].push_back({true, std::move(newKey), recno});
        m_pendingCount += (was ? 1 : 0) + (is ? 1 : 0);
    }
    // Past the limit the save rebuilds the file: keeping every key of a bulk append until then
    // cost more than the appends themselves. (Only appends that no tag takes could bring the
    // limit back above the count; they then get a rebuild, which is never wrong.)
    if (m_inStep && m_pendingCount > InPlaceLimit(header.recordCount)) m_inStep = false;
    if (!m_inStep) ForgetPending();
}
