#pragma once
// What one run over a web's pages learns once and uses for every page: the pixel size and the
// existence of each image file, the web's style options, the style's description of each graphic
// and which image was last drawn with which text. A run that did not keep these read every
// menu image and the style file again for every entry of every page and redrew every button
// image on every page that shows it.
//
// The cache lives only as long as its run: files the user changes between runs are read again.
// Whoever writes an image during the run tells the cache (Forget), so nothing it answers is
// stale. Paths are compared without regard to case, as the file lookups do. Pages built on
// several threads share one cache: every call may come from any thread. The files' facts and
// the drawings are kept in shards, each under its own lock, so that threads asking about
// different files (every entry of a long menu, on every page) do not all meet at one lock.

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"

class CImageSurface;
class CStyleFile;

// The style's text description of one graphic, as the graphics step draws it.
struct CGraphicDescription
{
    CString file; // the style's own image of the graphic
    RECT rect{};
    LOGFONT font{};
    int hAlign = 2;
    int vAlign = 2;
    COLORREF colour = 0;
    int shadowSize = 0;
    COLORREF shadowColour = 0;
};

// The web style's options the page generator reads for every page.
struct CWebStyleOptions
{
    bool menuVertical = false;
    bool submenuVertical = false;
    bool autoBannerText = false;
    bool autoMenus = false;
};

class CStyleRunCache
{
public:
    CStyleRunCache();
    ~CStyleRunCache();
    CStyleRunCache(const CStyleRunCache&) = delete;
    CStyleRunCache& operator=(const CStyleRunCache&) = delete;

    // The size of an image file ({0, 0} when it cannot be read), read once.
    SIZE ImageSize(const CString& path);
    // Whether a regular file exists there (found without regard to case), looked up once.
    bool FileExists(const CString& path);
    // The file was written, copied or removed: its size and existence are looked up again.
    void Forget(const CString& path);
    // Whether the folder is there (found without regard to case) or could be made, looked up
    // once: every page of a folder draws its images there.
    bool FolderReady(const CString& folder);
    // The image file was drawn with this size: it is there, and is not read back to measure it.
    void NoteDrawnSize(const CString& path, SIZE size);

    // The options of the style file at `path`, read once.
    const CWebStyleOptions& StyleOptions(const CString& path);
    // The description of the graphic `suffix` in the style file at `path`, read once.
    const CGraphicDescription& Description(const CString& path, const char* suffix);

    // Drawing an image whose file already holds what the drawing would give is skipped: the
    // image was drawn in this run from the same inputs, given as one key. Returns the result of
    // that drawing, or nothing when the image must be drawn; the caller then draws it and says
    // so with NoteDrawn, and until then every other caller takes it as drawn (1), so that pages
    // built side by side draw each image once.
    std::optional<int> DrawnWith(const CString& target, const CString& key);
    void NoteDrawn(const CString& target, const CString& key, int result);

    // A copy of the picture of an image file as CImageSurface::LoadImage reads it (or fails to),
    // read once: every button of a kind is drawn on the same default picture.
    CImageSurface LoadedImage(const CString& path);

    // Held while a default image is copied to a page's image that is missing: pages built side
    // by side then copy each image once, and never over one another's drawing.
    std::mutex& CopyLock() { return m_copyLock; }

    // A default image copied to a page's image that the page's graphics step then draws is
    // written twice, the copy only to be drawn over. The copy is put off instead (DeferCopy)
    // until the page has drawn its images; it is made (SettleCopy false) only when no drawing
    // of the image succeeded. Until then the image counts as there, with the default's size,
    // and no other page copies it. All three are called with CopyLock held.
    void DeferCopy(const CString& target, const CString& source);
    bool IsCopyDeferred(const CString& target) const;
    // Ends the deferral; true when the image was drawn in this run, so no copy is needed.
    bool SettleCopy(const CString& target);

    // Reads a style's description of a graphic without a cache.
    static CGraphicDescription ReadDescription(CStyleFile& style, const char* suffix);

private:
    struct FileFacts
    {
        std::optional<SIZE> size;
        std::optional<bool> exists;
    };
    struct Drawn
    {
        CString key;
        int result = 0;
    };
    // A picture read once; copied under its own lock, since a copy flushes the picture's surface.
    struct LoadedPicture;
    // The files and drawings whose lowered paths hash to one slot, under one lock.
    struct Shard
    {
        std::shared_mutex lock;
        std::unordered_map<std::string, std::vector<std::pair<std::string, FileFacts>>> files;
        std::unordered_map<std::string, Drawn> drawn;
        std::unordered_map<std::string, std::shared_ptr<LoadedPicture>> loaded; // by lowered path
    };
    static constexpr size_t kShards = 64;
    Shard& ShardOf(const std::string& key);
    // Facts of one spelling of a path; every spelling of a path shares one bucket, so that a
    // write through any of them forgets them all. The caller holds the shard's lock.
    static FileFacts& Facts(Shard& shard, const std::string& key, const CString& path);
    // The facts known of the path, looked up under a shared lock; none when nothing is known.
    static std::optional<FileFacts> Known(Shard& shard, const std::string& key, const CString& path);

    std::shared_mutex m_lock; // the style's options and descriptions
    std::mutex m_copyLock;
    std::unordered_set<std::string> m_deferredCopies; // lowered targets, under m_copyLock
    std::mutex m_foldersLock;
    std::unordered_set<std::string> m_readyFolders; // lowered, under m_foldersLock
    std::array<Shard, kShards> m_shards;
    std::map<std::string, CWebStyleOptions> m_options;
    std::map<std::string, CGraphicDescription> m_descriptions;
    // Each style file the run reads, read once; under m_lock.
    std::map<std::string, std::unique_ptr<CStyleFile>> m_styleFiles;
    CStyleFile& StyleFileOf(const CString& path);
};
