/*
 * Remembers, for one run, what was learnt about files, images and styles, so that pages built side
 * by side need not look it up again. File facts, loaded pictures and drawing results lie in shards
 * chosen by the case-folded path, each with its own lock; style options and descriptions share
 * m_lock, and ready folders have a mutex. Lookups try what is known under a light lock first and
 * store new answers under an exclusive one. A drawing starts with DrawnWith and ends with
 * NoteDrawn, followed by NoteDrawnSize or Forget. The set of deferred copies has no lock, so calls
 * that use it must not overlap.
 */
#include "site/styles/StyleRunCache.h"

#include <sys/stat.h>

#include "platform/core/Paths.h"
#include "platform/imaging/ImageSurface.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleGraphics.h"

CStyleRunCache::CStyleRunCache() = default;
CStyleRunCache::~CStyleRunCache() = default;

// The key must already be case-folded. Equal keys reach the same shard, so one lock covers a
// path's facts, picture and drawing result together.
CStyleRunCache::Shard& CStyleRunCache::ShardOf(const std::string& key)
{
    return m_shards[std::hash<std::string>()(key) % kShards];
}

// May insert, so the caller must hold the shard's exclusive lock and finish with the reference
// before releasing it. "Home.gif" and "home.gif" share a bucket but have separate facts, since on
// some file systems they are different files.
CStyleRunCache::FileFacts& CStyleRunCache::Facts(Shard& shard, const std::string& key, const CString& path)
{
    auto& bucket = shard.files[key];
    for (auto& [spelling, facts] : bucket)
        if (spelling == path.view()) return facts;
    bucket.emplace_back(path.str(), FileFacts());
    return bucket.back().second;
}

// Returns a copy, which stays usable after the lock is released, and searches with find because a
// shared lock does not allow an insertion.
std::optional<CStyleRunCache::FileFacts> CStyleRunCache::Known(Shard& shard, const std::string& key,
                                                               const CString& path)
{
    std::shared_lock<std::shared_mutex> guard(shard.lock);
    const auto bucket = shard.files.find(key);
    if (bucket == shard.files.end()) return std::nullopt;
    for (const auto& [spelling, facts] : bucket->second)
        if (spelling == path.view()) return facts;
    return std::nullopt;
}

// The facts are looked up outside the exclusive lock: pages built side by side read what is
// known at once, and two measuring the same image find the same answer.
SIZE CStyleRunCache::ImageSize(const CString& path)
{
    const std::string key = CaseFoldedKey(path);
    Shard& shard = ShardOf(key);
    // Facts may be known in part: an entry made by FileExists has no size yet, and the image is
    // then measured.
    if (const auto known = Known(shard, key, path); known && known->size) return *known->size;
    SIZE size{0, 0};
    CImageSurface::GetImageFileSize(path, size);
    std::unique_lock<std::shared_mutex> guard(shard.lock);
    // Stored whatever the outcome, so a size of zero is also remembered until the path is
    // forgotten or noted anew.
    Facts(shard, key, path).size = size;
    return size;
}

bool CStyleRunCache::FileExists(const CString& path)
{
    const std::string key = CaseFoldedKey(path);
    Shard& shard = ShardOf(key);
    if (const auto known = Known(shard, key, path); known && known->exists) return *known->exists;
    // The leading "::" selects the free function; without it this method would call itself. A "no"
    // is remembered too, so a file made later must be announced through NoteDrawnSize, DeferCopy
    // or Forget.
    const bool exists = ::FileExists(path);
    std::unique_lock<std::shared_mutex> guard(shard.lock);
    Facts(shard, key, path).exists = exists;
    return exists;
}

bool CStyleRunCache::FolderReady(const CString& folder)
{
    std::string key = CaseFoldedKey(folder);
    {
        // Held only for the lookup, so that other threads need not wait for the disk work below.
        std::lock_guard<std::mutex> guard(m_foldersLock);
        if (m_readyFolders.count(key)) return true;
    }
    // Looked up once: a folder missing in every case is made as spelt.
    const CResolvedPath found = CResolvedPath::Existing(RemoveTrailingSlash(folder));
    struct stat st;
    // The stat result is looked at only when the call succeeded, and a plain file of that name
    // does not count as a folder.
    const bool there = found.Exists() && ::stat(found.Fs().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // When nothing was found, the path already resolved is used for creation, without a second
    // search. A failure is not remembered, so the next call tries again.
    if (!there && !(found.Exists() ? CreateFolder(folder) : CreateFolder(found))) return false;
    std::lock_guard<std::mutex> guard(m_foldersLock);
    m_readyFolders.insert(std::move(key));
    return true;
}

void CStyleRunCache::Forget(const CString& path)
{
    const std::string key = CaseFoldedKey(path);
    Shard& shard = ShardOf(key);
    std::unique_lock<std::shared_mutex> guard(shard.lock);
    // Drops the facts of every spelling in the bucket and the loaded picture, but not the drawing
    // result: DrawnWith still answers for this target.
    shard.files.erase(key);
    shard.loaded.erase(key);
}

void CStyleRunCache::NoteDrawnSize(const CString& path, SIZE size)
{
    // Clears the old picture and the other spellings' facts. It must come before the lock below,
    // because Forget takes the same lock and a shared_mutex cannot be taken twice by one thread.
    Forget(path);
    const std::string key = CaseFoldedKey(path);
    Shard& shard = ShardOf(key);
    std::unique_lock<std::shared_mutex> guard(shard.lock);
    FileFacts& facts = Facts(shard, key, path);
    facts.exists = true;
    facts.size = size;
}

// Held through a shared pointer, so a thread still copying the picture keeps it alive when Forget
// removes the entry.
struct CStyleRunCache::LoadedPicture
{
    std::mutex lock;
    CImageSurface surface;
};

// Returns a copy for the caller to draw on, leaving the kept picture for the next page.
CImageSurface CStyleRunCache::LoadedImage(const CString& path)
{
    const std::string key = CaseFoldedKey(path);
    Shard& shard = ShardOf(key);
    std::shared_ptr<LoadedPicture> picture;
    {
        std::shared_lock<std::shared_mutex> guard(shard.lock);
        const auto found = shard.loaded.find(key);
        if (found != shard.loaded.end()) picture = found->second;
    }
    if (!picture) {
        // Two threads may read it at once; they read the same picture.
        auto read = std::make_shared<LoadedPicture>();
        // The outcome is not tested here: a surface whose loading failed is kept like any other
        // until Forget.
        read->surface.LoadImage(path);
        std::unique_lock<std::shared_mutex> guard(shard.lock);
        // If another thread stored its picture first, that one is kept and used, and this thread's
        // reading is discarded.
        picture = shard.loaded.try_emplace(key, std::move(read)).first->second;
    }
    // Only this picture is locked while it is copied, so other paths of the shard stay available.
    std::lock_guard<std::mutex> guard(picture->lock);
    return picture->surface;
}

// The caller must hold m_lock exclusively: this may insert, and a read-once file loads itself on
// its first value. The path counts as spelt here, without case folding.
CStyleFile& CStyleRunCache::StyleFileOf(const CString& path)
{
    std::unique_ptr<CStyleFile>& file = m_styleFiles[path.str()];
    if (!file) file = std::make_unique<CStyleFile>(path, CStyleFile::kReadOnce);
    return *file;
}

// The reference is used after the lock is gone, so an entry must stay in place once it has been
// added.
const CWebStyleOptions& CStyleRunCache::StyleOptions(const CString& path)
{
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        auto found = m_options.find(path.str());
        if (found != m_options.end()) return found->second;
    }
    std::unique_lock<std::shared_mutex> guard(m_lock);
    // Looked up again, because another thread may have filled the entry between the two locks.
    auto found = m_options.find(path.str());
    if (found != m_options.end()) return found->second;
    CWebStyleOptions options;
    CStyleFile& style = StyleFileOf(path);
    int value = 0;
    style.GetOrientation("_menu", value);
    options.menuVertical = value != 0;
    style.GetOrientation("_submenu", value);
    options.submenuVertical = value != 0;
    style.GetAutomaticBannerText(value);
    options.autoBannerText = value != 0;
    style.GetAutomaticMenus(value);
    options.autoMenus = value != 0;
    return m_options.emplace(path.str(), options).first->second;
}

// Uses no cache state, so it also serves drawing without a cache. The buffers have the sizes the
// getters demand.
CGraphicDescription CStyleRunCache::ReadDescription(CStyleFile& style, const char* suffix)
{
    CGraphicDescription d;
    char file[kStyleValueSize];
    style.GetFile(suffix, file);
    d.file = file;
    style.GetRect(suffix, d.rect);
    char face[LF_FACESIZE];
    int size = 20;
    WORD attributes = 0;
    style.GetFont(suffix, face, size, attributes);
    d.font = CStyleGraphics::BuildFont(face, size, attributes);
    style.GetHorizontalAlignment(suffix, d.hAlign);
    style.GetVerticalAlignment(suffix, d.vAlign);
    style.GetColor(suffix, d.colour);
    style.GetShadowSize(suffix, d.shadowSize);
    style.GetShadowColor(suffix, d.shadowColour);
    return d;
}

const CGraphicDescription& CStyleRunCache::Description(const CString& path, const char* suffix)
{
    // The same graphic of two styles, or two graphics of one style, give different keys.
    const std::string key = path.str() + '\n' + suffix;
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        auto found = m_descriptions.find(key);
        if (found != m_descriptions.end()) return found->second;
    }
    std::unique_lock<std::shared_mutex> guard(m_lock);
    auto found = m_descriptions.find(key);
    if (found != m_descriptions.end()) return found->second;
    return m_descriptions.emplace(key, ReadDescription(StyleFileOf(path), suffix)).first->second;
}

// Only the latest key of a target is kept: after "Home" and then "Start" are drawn into one file,
// "Home" has to be drawn again.
std::optional<int> CStyleRunCache::DrawnWith(const CString& target, const CString& key)
{
    const std::string lowered = CaseFoldedKey(target);
    Shard& shard = ShardOf(lowered);
    {
        // Most images of a long run were drawn already, by an earlier page: that is answered
        // under the shared lock.
        std::shared_lock<std::shared_mutex> guard(shard.lock);
        const auto found = shard.drawn.find(lowered);
        if (found != shard.drawn.end() && found->second.key == key) return found->second.result;
    }
    std::unique_lock<std::shared_mutex> guard(shard.lock);
    auto [found, added] = shard.drawn.try_emplace(lowered);
    // Repeats the test under the exclusive lock, so that of several callers with the same key just
    // one gets the claim. The others receive the provisional 1 until NoteDrawn stores the real
    // result.
    if (!added && found->second.key == key) return found->second.result;
    // Claimed for this caller's drawing.
    found->second = Drawn{key, 1};
    return std::nullopt;
}

void CStyleRunCache::NoteDrawn(const CString& target, const CString& key, int result)
{
    const std::string lowered = CaseFoldedKey(target);
    Shard& shard = ShardOf(lowered);
    std::unique_lock<std::shared_mutex> guard(shard.lock);
    shard.drawn[lowered] = Drawn{key, result};
}

void CStyleRunCache::DeferCopy(const CString& target, const CString& source)
{
    // Measured before the target's shard is locked, since the source may lie in the same shard.
    // The target then counts as existing, with the source's size, although nothing has been copied
    // yet.
    const SIZE size = ImageSize(source);
    const std::string key = CaseFoldedKey(target);
    m_deferredCopies.insert(key);
    Shard& shard = ShardOf(key);
    std::unique_lock<std::shared_mutex> guard(shard.lock);
    FileFacts& facts = Facts(shard, key, target);
    facts.exists = true;
    facts.size = size;
}

bool CStyleRunCache::IsCopyDeferred(const CString& target) const
{
    return m_deferredCopies.count(CaseFoldedKey(target)) != 0;
}

// Takes the target off the deferred set and tells whether a drawing with a non-zero result is on
// record for it; a claim not yet reported counts as one.
bool CStyleRunCache::SettleCopy(const CString& target)
{
    const std::string key = CaseFoldedKey(target);
    m_deferredCopies.erase(key);
    Shard& shard = ShardOf(key);
    std::shared_lock<std::shared_mutex> guard(shard.lock);
    const auto found = shard.drawn.find(key);
    return found != shard.drawn.end() && found->second.result != 0;
}
