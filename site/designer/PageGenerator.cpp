#include "site/designer/PageGenerator.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/imaging/ImageSurface.h"
#include "platform/core/CopyFile.h"
#include "site/designer/DesignerStrings.h"
#include "site/designer/MenuBlockCache.h"
#include "site/designer/PageRoles.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleGraphics.h"
#include "platform/html/HtmlEntities.h"
#include "site/styles/StyleRunCache.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"

namespace {

constexpr const char* kMenuBegin = "MIRVAN: MENU BEGIN";
constexpr const char* kMenuEnd = "MIRVAN: MENU END";
constexpr const char* kSubmenuBegin = "MIRVAN: SUBMENU BEGIN";
constexpr const char* kSubmenuEnd = "MIRVAN: SUBMENU END";

CString TrimmedCommentText(const CTagRecord* record)
{
    if (!record || record->GetTagId() != TAG_COMMENT) return CString();
    CString text = static_cast<const CTagComment*>(record)->m_strText;
    text.Trim();
    return text;
}

bool IsMarker(const CTagRecord* record, const char* marker)
{
    return record && record->GetTagId() == TAG_COMMENT && TrimmedCommentText(record).CompareNoCase(marker) == 0;
}

// The last comment of each marker; -1 when there is none.
void FindMarkerPair(const CTagDocument& doc, const char* beginMarker, const char* endMarker, int& begin, int& end)
{
    begin = end = -1;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (IsMarker(rec, beginMarker)) begin = i;
        if (IsMarker(rec, endMarker)) end = i;
    }
}

// A pair is usable when both markers are there in order, or neither is. An end before its begin
// would let the new entries land outside the block and pile up with every run.
bool PairIsValid(int begin, int end)
{
    if (begin == -1 && end == -1) return true;
    return begin != -1 && end != -1 && begin < end;
}

void DeleteBetween(CTagDocument& doc, int begin, int end)
{
    if (begin < 0 || end < 0 || end <= begin + 1) return;
    // One erase: record by record, a menu of n entries cost n moves of the page's tail.
    doc.m_arRecords.erase(doc.m_arRecords.begin() + begin + 1, doc.m_arRecords.begin() + end);
}

CString WithPage(UINT id, const CString& path)
{
    CString text;
    text.Format(LoadResString(id), path.c_str());
    return text;
}

// One run of the generator over one page.
class CGeneration
{
public:
    CGeneration(const CPageGenerator& owner, CTagDocument& doc, HSITEITEM item, const CPageRoles& roles, BOOL force,
                CUserResult& told)
        : m_owner(owner), m_doc(doc), m_item(item), m_page(*item->GetPage()), m_roles(roles), m_force(force != 0),
          m_web(owner.GetWebFolder()), m_told(told)
    {
    }

    bool m_bGraphicsChanged = false;
    bool m_bMenuVertical = false;
    bool m_bSubmenuVertical = false;
    bool m_bAutoBannerText = false;
    bool m_bAutoMenus = false;
    bool m_bHomeLinks = false;
    // The run's kept menus; none when every menu is to be built (outside a run).
    CMenuBlockCache* m_pMenuBlocks = nullptr;
    CString m_strPageFolder; // the folder of the page's file

    void UpdateStyleRecords(int& bannerIndex)
    {
        bannerIndex = -1;
        for (int i = 0; i < m_doc.GetRecordCount(); ++i) {
            CTagRecord* rec = m_doc.m_arRecords[static_cast<size_t>(i)].get();
            if (!rec || rec->m_bEnd) continue;
            switch (rec->GetTagId()) {
            case TAG_TITLE:
                // The title is written into the page as it stands: a "<" of the user's would end it.
                static_cast<CTagTitle*>(rec)->m_strTitle = EncodeHtmlEntities(m_page.m_strTitle);
                break;
            case TAG_BODY: {
                auto* body = static_cast<CTagBody*>(rec);
                if (m_page.m_nStyleMode == 0 && body->m_strBackground.Find("_background") >= 0)
                    body->m_strBackground = "default_background.gif";
                break;
            }
            case TAG_IMG: {
                auto* img = static_cast<CTagImg*>(rec);
                if (img->m_strSrc.Find("_banner") >= 0 || img->m_strSrc.Find("_custom") >= 0)
                    bannerIndex = i;
                else if (img->m_strSrc.Find("_ruler") >= 0)
                    img->m_strSrc = "default_ruler.gif";
                else if (img->m_strSrc.Find("_bullet") >= 0)
                    img->m_strSrc = "default_bullet.gif";
                break;
            }
            default: break;
            }
        }
    }

    void UpdateBanner(CTagImg& img)
    {
        const CWebIndexPage& m = *m_roles.menuOwner->GetPage();
        const CWebIndexPage& o = *m_roles.bannerOwner->GetPage();
        const CWebIndexPage* q = m_roles.parent ? m_roles.parent->GetPage() : nullptr;
        CWebIndexPage& p = m_page;

        p.m_strBannerImage = img.m_strSrc;
        img.m_strSrc = BaseNameOf(m) + "_banner.gif";
        if (m_bAutoBannerText || p.m_nBannerOptions != 0) {
            img.m_strAlt = m.m_strTitle;
            if (q && !q->m_strBannerText.IsEmpty()) img.m_strAlt = q->m_strTitle;
            if (!p.m_strBannerText.IsEmpty()) img.m_strAlt = p.m_strBannerText;
            if (!m_owner.WebFileExists(img.m_strSrc) || m_force) m_bGraphicsChanged = true;
        }
        if (!m.m_strBannerSourceFile.IsEmpty()) img.m_strSrc = BaseNameOf(m) + "_custom.gif";
        if (!o.m_strBannerSourceFile.IsEmpty()) {
            img.m_strSrc = BaseNameOf(o) + "_custom.gif";
        } else if (o.m_nBannerOptions != 0) {
            img.m_strSrc = BaseNameOf(o) + "_banner.gif";
            img.m_strAlt = o.m_strBannerText.IsEmpty() ? o.m_strTitle : o.m_strBannerText;
        }
        if (p.m_nBannerOptions != 0)
            img.m_strSrc = BaseNameOf(p) + (p.m_strBannerSourceFile.IsEmpty() ? "_banner.gif" : "_custom.gif");
        p.m_strBannerImage = img.m_strSrc;
        if (p.m_nBannerOptions != 0 && p.m_strBannerSourceFile.IsEmpty()) {
            const CString own = BaseNameOf(p) + "_banner.gif";
            CopyDefault("default_banner.gif", own);
        }
        m_owner.SetImageSizeFromFile(img);
    }

    void InsertMenus()
    {
        if (m_doc.GetRecordCount() == 0) return;
        bool preformatted = false; // as the saver will be at the record
        for (int i = 0; i < m_doc.GetRecordCount(); ++i) {
            const CTagRecord* rec = m_doc.m_arRecords[static_cast<size_t>(i)].get();
            if (rec && rec->GetTagId() == TAG_PRE) preformatted = !rec->m_bEnd;
            if (!m_page.m_bDisableMenu && IsMarker(rec, kMenuBegin)) {
                m_at = i + 1;
                // Inside preformatted text the entries' texts are written otherwise.
                PlaceMenu(m_pMenuBlocks != nullptr && !preformatted);
                i = m_at - 1;
            } else if (!m_page.m_bDisableSubmenu && IsMarker(rec, kSubmenuBegin)) {
                m_at = i + 1;
                Collected([this] { InsertSubmenu(); });
                i = m_at - 1;
            }
        }
    }

    // A page whose graphics are drawn hands every image it shows to the graphics step: a kept
    // menu whose images were not drawn in this run is built again in its place, as it would
    // have been without the cache.
    void BuildUndrawnMenus()
    {
        std::vector<UsedMenu> kept;
        for (UsedMenu& used : m_usedMenus) {
            const int at = used.block->processed ? -1 : IndexOf(used.chunk);
            if (at < 0) {
                kept.push_back(std::move(used));
                continue;
            }
            m_doc.DeleteAt(at);
            m_at = at;
            BuildMenu(true);
        }
        m_usedMenus = std::move(kept);
    }

    // The menus this page built, as the page will write them, for the other pages of the run.
    // `drawn`: the graphics step has just drawn and measured the page's images. The page itself
    // then writes the text too, rather than its records a second time.
    void KeepBuiltMenus(bool drawn)
    {
        for (const BuiltMenu& built : m_builtMenus) {
            const int at = built.count == 0 ? 0 : IndexOf(built.first);
            if (at < 0) continue;
            std::shared_ptr<CMenuBlock> block = WrittenByEntry(built, static_cast<size_t>(at), drawn);
            if (!block) continue;
            block->processed = drawn;
            if (built.count > 0) {
                const auto first = m_doc.m_arRecords.begin() + at;
                m_doc.m_arRecords.erase(first, first + static_cast<std::ptrdiff_t>(built.count));
                auto chunk = std::make_unique<CTagTextChunk>(FALSE);
                chunk->m_bRaw = TRUE;
                chunk->m_strText = block->text;
                m_doc.InsertAt(at, std::move(chunk));
            }
            m_pMenuBlocks->Keep(MenuKey(), std::move(block));
        }
        m_builtMenus.clear();
        m_writtenEntries.clear();
    }

    void InsertBodyLinks()
    {
        int comment = -1;
        for (int i = 0; i < m_doc.GetRecordCount() && comment < 0; ++i) {
            const CString text = TrimmedCommentText(m_doc.m_arRecords[static_cast<size_t>(i)].get());
            if (text.Left(14).CompareNoCase("tagname=\"BODY\"") == 0) comment = i;
        }
        if (comment < 0) return;
        m_at = comment + 1;
        for (int c = 0; c < m_item->GetChildCount(); ++c) {
            const CWebIndexPage* child = m_item->GetChild(c)->GetPage();
            if (!child || !child->m_bBodyLink) continue;
            const CString link = LinkOf(*child, m_bHomeLinks);
            if (HasLinkFrom(comment, link)) continue;
            InsertLinkStart(link);
            auto text = std::make_unique<CTagTextChunk>(FALSE);
            text->m_strText = child->m_strTitle;
            Insert(std::move(text));
            Insert(std::make_unique<CTagA>(TRUE));
            Insert(std::make_unique<CTagBr>(FALSE));
        }
    }

    void UpdateSecurity()
    {
        int head = -1;
        CTagMeta* security = nullptr;
        CTagMeta* user = nullptr;
        CTagMeta* group = nullptr;
        CTagMeta* contentType = nullptr;
        for (int i = 0; i < m_doc.GetRecordCount();) {
            CTagRecord* rec = m_doc.m_arRecords[static_cast<size_t>(i)].get();
            const int id = rec ? rec->GetTagId() : -1;
            if ((id == TAG_HEAD && rec->m_bEnd) || id == TAG_BODY) break;
            if (id == TAG_HEAD && head < 0) head = i;
            if (id == TAG_META && !rec->m_bEnd) {
                auto* meta = static_cast<CTagMeta*>(rec);
                CString name = meta->m_strName;
                name.Trim();
                if (name.CompareNoCase("GENERATOR") == 0 || (meta->m_strName.IsEmpty() && meta->m_strEquiv.IsEmpty())) {
                    m_doc.DeleteAt(i);
                    continue;
                }
                if (name.CompareNoCase("QUIB_SECURITY") == 0) security = meta;
                if (name.CompareNoCase("QUIB_USER") == 0) user = meta;
                if (name.CompareNoCase("QUIB_GROUP") == 0) group = meta;
                if (meta->m_strEquiv.CompareNoCase("Content-Type") == 0) contentType = meta;
            }
            ++i;
        }
        if (head < 0) {
            m_told.TellString(IDS_DESIGNER_INVALID_HEADER);
            return;
        }

        CWebIndexPage& p = m_page;
        const CWebIndexPage* q = m_roles.parent ? m_roles.parent->GetPage() : nullptr;
        if (q && q->m_nSecure != 0 && p.m_nSecure != 1) {
            p.m_nSecure = 2;
            if (!q->m_strUser.IsEmpty()) p.m_strUser = q->m_strUser;
            if (!q->m_strGroup.IsEmpty()) p.m_strGroup = q->m_strGroup;
        }
        security = EnsureMeta(security, head, "QUIB_SECURITY");
        security->m_strContent = (p.m_nSecure != 0 && !p.m_bSecureDisabled) ? "On" : "Off";
        user = EnsureMeta(user, IndexOf(security), "QUIB_USER");
        user->m_strContent = p.m_strUser;
        group = EnsureMeta(group, IndexOf(user), "QUIB_GROUP");
        group->m_strContent = p.m_strGroup;
        DeclareCodePage(contentType, head);
    }

    // The page's text (its title, banner and menu texts, what the user typed in the designer) is
    // in the web's code page: a page of a web of another code page than Windows-1252, which
    // browsers take for the default, says which, unless it names another charset of its own.
    void DeclareCodePage(CTagMeta* contentType, int head)
    {
        // A declaration of a Windows code page is the generator's own, and follows the web's; a
        // page that names another charset (UTF-8, say) keeps it.
        CString declared = contentType ? contentType->m_strContent : CString();
        declared.MakeLower();
        const bool ours = declared.Find("charset=windows-") >= 0;
        if (ActiveCodePage() == PageCharset::Windows1252 && !ours) return;
        if (declared.Find("charset") >= 0 && !ours) return;
        if (!contentType) {
            auto made = std::make_unique<CTagMeta>(FALSE);
            made->m_strEquiv = "Content-Type";
            contentType = made.get();
            m_doc.InsertAt(head + 1, std::move(made));
        }
        contentType->m_strContent = CString("text/html; charset=") + CodePageCharsetName(ActiveCodePage());
    }

    // Makes the copies put off by CopyDefault whose images were not drawn after all (an entry
    // shown as text, a style whose graphic names another file, a base that could not be read).
    void SettleCopies()
    {
        CStyleRunCache* cache = m_owner.GetRunCache();
        for (const DeferredCopy& copy : m_deferredCopies) {
            {
                std::lock_guard<std::mutex> guard(cache->CopyLock());
                if (cache->SettleCopy(copy.target)) continue;
                m_told.TakeNotices(CopyFileKeepStatus(copy.source, copy.target, TRUE));
            }
            cache->Forget(copy.target);
        }
        m_deferredCopies.clear();
    }

private:
    // The records of one entry of a menu being built, or the text chunk of an entry another menu
    // of the run wrote.
    struct MenuPiece
    {
        const CTagRecord* first;
        size_t count;
        HSITEITEM entry; // whose entry it is; none for the home entry
        bool highlighted;
        std::shared_ptr<const CMenuBlock> written; // the entry as another menu wrote it
    };
    struct BuiltMenu
    {
        const CTagRecord* first; // its first record; none when it has none
        size_t count;
        std::vector<MenuPiece> pieces; // in order, covering every record
    };
    struct UsedMenu
    {
        const CTagRecord* chunk; // the text chunk that stands for the entries
        std::shared_ptr<const CMenuBlock> block;
    };

    // What the top menu depends on besides the tree and the run's files.
    const CMenuBlockKey& MenuKey()
    {
        if (!m_menuKey) {
            CMenuBlockKey key;
            key.owner = m_roles.menuOwner;
            key.branch = m_roles.branch;
            key.homeEntry = m_item != m_roles.root;
            key.lineBreak = m_page.m_bVerticalMenu || m_bMenuVertical;
            const CWebIndexPage* m = m_roles.menuOwner->GetPage();
            key.homeLineBreak = (m && m->m_bVerticalMenu) || m_bMenuVertical;
            key.homeLinks = m_bHomeLinks;
            key.pageFolder = m_strPageFolder;
            const CImageSpacing& off = m_owner.m_menuSpacing;
            const CImageSpacing& on = m_owner.m_menuOnSpacing;
            key.spacing = {off.nHSpace, off.nVSpace, on.nHSpace, on.nVSpace};
            m_menuKey = key;
        }
        return *m_menuKey;
    }

    // The top menu after the marker, at m_at: the text another page of the run wrote for the
    // same menu when there is one (`keep`), else the entries built here.
    void PlaceMenu(bool keep)
    {
        if (keep) {
            if (std::shared_ptr<const CMenuBlock> block = m_pMenuBlocks->Find(MenuKey())) {
                if (block->text.empty()) return;
                auto chunk = std::make_unique<CTagTextChunk>(FALSE);
                chunk->m_bRaw = TRUE;
                chunk->m_strText = block->text;
                m_usedMenus.push_back({chunk.get(), std::move(block)});
                m_doc.InsertAt(m_at++, std::move(chunk));
                return;
            }
        }
        BuildMenu(keep);
    }

    void BuildMenu(bool keep)
    {
        const int start = m_at;
        m_bMenuImageMissing = false;
        // Entries written by other menus are written alike only where the menu itself could be kept.
        m_reuseEntries = keep;
        m_menuPieces.clear();
        Collected([this] { InsertMenu(); });
        m_reuseEntries = false;
        // A menu whose images are not all there would try to make them again on every page.
        if (!keep || m_bMenuImageMissing) return;
        const size_t count = static_cast<size_t>(m_at - start);
        m_builtMenus.push_back(
            {count ? m_doc.m_arRecords[static_cast<size_t>(start)].get() : nullptr, count, std::move(m_menuPieces)});
        m_menuPieces.clear();
    }

    // The text of a built menu whose records start at `at`, entry by entry: an entry written
    // here is kept for the other menus of its context once its images are drawn.
    std::shared_ptr<CMenuBlock> WrittenByEntry(const BuiltMenu& built, size_t at, bool drawn)
    {
        if (built.pieces.empty()) return CMenuBlockCache::Written(m_doc, at, built.count);
        const CMenuBlockKey context = EntryContextOf(MenuKey());
        auto block = std::make_shared<CMenuBlock>();
        size_t next = at;
        for (const MenuPiece& piece : built.pieces) {
            if (piece.count == 0 || next + piece.count > m_doc.m_arRecords.size() ||
                m_doc.m_arRecords[next].get() != piece.first)
                return nullptr;
            std::shared_ptr<const CMenuBlock> part = piece.written;
            if (!part) {
                std::shared_ptr<CMenuBlock> made = CMenuBlockCache::Written(m_doc, next, piece.count);
                if (!made) return nullptr;
                made->processed = drawn;
                if (piece.entry) m_pMenuBlocks->KeepEntry(context, piece.entry, piece.highlighted, made);
                part = std::move(made);
            }
            block->text += part->text;
            block->links.insert(block->links.end(), part->links.begin(), part->links.end());
            next += piece.count;
        }
        return next == at + built.count ? block : nullptr;
    }

    // Puts in an entry of the top menu as another menu of the run wrote it with its images
    // drawn; false when none did.
    bool InsertWrittenEntry(HSITEITEM entry, bool highlighted)
    {
        if (!m_reuseEntries || !m_pMenuBlocks) return false;
        if (!m_entryContext) m_entryContext = EntryContextOf(MenuKey());
        std::shared_ptr<const CMenuBlock> written = m_pMenuBlocks->FindEntry(*m_entryContext, entry, highlighted);
        if (!written) return false;
        auto chunk = std::make_unique<CTagTextChunk>(FALSE);
        chunk->m_bRaw = TRUE;
        chunk->m_strText = written->text;
        m_menuPieces.push_back({chunk.get(), 1, entry, highlighted, written});
        m_writtenEntries.push_back({chunk.get(), std::move(written)});
        Insert(std::move(chunk));
        return true;
    }

    void Insert(std::unique_ptr<CTagRecord> record)
    {
        if (m_collecting) {
            m_collected.push_back(std::move(record));
            ++m_at;
        } else {
            m_doc.InsertAt(m_at++, std::move(record));
        }
    }

    // Runs `insert` with its records gathered and put into the page in one step at m_at, so a
    // long menu costs one move of the page's tail instead of one per record.
    template <typename Insertion> void Collected(Insertion insert)
    {
        const int start = m_at;
        m_collecting = true;
        insert();
        m_collecting = false;
        m_doc.m_arRecords.insert(m_doc.m_arRecords.begin() + start, std::make_move_iterator(m_collected.begin()),
                                 std::make_move_iterator(m_collected.end()));
        m_collected.clear();
    }

    void InsertLinkStart(const CString& href)
    {
        auto a = std::make_unique<CTagA>(FALSE);
        a->SetHref(href);
        Insert(std::move(a));
    }

    CTagImg* InsertImage(const CString& src, const CString& alt, const CImageSpacing& spacing)
    {
        auto img = std::make_unique<CTagImg>(FALSE);
        img->m_strSrc = src;
        img->m_strAlt = alt;
        img->m_nHSpace = spacing.nHSpace;
        img->m_nVSpace = spacing.nVSpace;
        CTagImg* raw = img.get();
        Insert(std::move(img));
        return raw;
    }

    void InsertText(const CString& text)
    {
        auto chunk = std::make_unique<CTagTextChunk>(FALSE);
        chunk->m_strText = text;
        Insert(std::move(chunk));
    }

    // Copies without replacing a file; a failure is told as a notice of the page.
    bool CopyOrTell(const CString& source, const CString& target)
    {
        CUserResult copied = CopyFileKeepStatus(source, target, TRUE);
        const bool ok = copied.ok();
        m_told.TakeNotices(std::move(copied));
        return ok;
    }

    // Copies a default image of the web to a page's image when that is missing (or forced, which
    // still never replaces a file); a copy made marks the graphics for drawing.
    void CopyDefault(const CString& defaultImage, const CString& image)
    {
        const bool exists = m_owner.WebFileExists(image);
        // Forced, the copy is still tried, but it never replaces a file: one known to be there
        // need not be tried again.
        if (exists && (!m_force || m_owner.GetRunCache())) return;
        CStyleRunCache* cache = m_owner.GetRunCache();
        if (!cache) {
            if (CopyOrTell(m_web + defaultImage, m_web + image)) m_bGraphicsChanged = true;
            return;
        }
        {
            // Another page being built may have made the image since it was looked up: the copy
            // is made only when the file is still missing, so it never lands on a drawing.
            std::lock_guard<std::mutex> guard(cache->CopyLock());
            const CString target = m_web + image;
            if (cache->IsCopyDeferred(target)) return; // another page's, as good as there
            const CString source = m_web + defaultImage;
            if (!FileExists(target) && FileExists(source)) {
                // This page's graphics step draws the image next: the copy waits for it.
                cache->DeferCopy(target, source);
                m_deferredCopies.push_back({source, target});
                m_bGraphicsChanged = true;
                return;
            }
            if (CopyOrTell(source, target)) m_bGraphicsChanged = true;
        }
        cache->Forget(m_web + image);
        if (m_pMenuBlocks && !m_owner.WebFileExists(image)) m_bMenuImageMissing = true;
    }

    // One menu or submenu entry; returns whether it was an image entry.
    bool InsertEntry(const CWebIndexPage& c, const CString& href, const CString& image, const CString& defaultImage,
                     const CImageSpacing& spacing, bool lineBreak)
    {
        InsertLinkStart(href);
        CTagImg* img = nullptr;
        if (c.m_nMenuItem == 1)
            img = InsertImage(image, EntryTextOf(c), spacing);
        else
            InsertText(EntryTextOf(c));
        Insert(std::make_unique<CTagA>(TRUE));
        if (lineBreak) Insert(std::make_unique<CTagBr>(FALSE));
        CopyDefault(defaultImage, image);
        if (img) m_owner.SetImageSizeFromFile(*img);
        return img != nullptr;
    }

    void InsertMenu()
    {
        const HSITEITEM owner = m_roles.menuOwner;
        const bool lineBreak = m_page.m_bVerticalMenu || m_bMenuVertical;
        bool lastWasImage = true; // also when no entry was written
        for (int i = 0; i < owner->GetChildCount(); ++i) {
            const HSITEITEM child = owner->GetChild(i);
            const CWebIndexPage* c = child->GetPage();
            if (!c || c->m_nMenuItem == 0) continue;
            const bool on = child == m_roles.branch;
            if (InsertWrittenEntry(child, on)) {
                lastWasImage = c->m_nMenuItem == 1;
                continue;
            }
            const size_t first = m_collected.size();
            const char* suffix = on ? "_menuon.gif" : "_menu.gif";
            lastWasImage =
                InsertEntry(*c, LinkOf(*c, m_bHomeLinks), EntryNameOf(*c) + suffix, CString("default") + suffix,
                            on ? m_owner.m_menuOnSpacing : m_owner.m_menuSpacing, lineBreak);
            NoteMenuPiece(first, child, on);
        }
        if (m_item == m_roles.root) return;
        const size_t first = m_collected.size();
        InsertLinkStart("home.html");
        CTagImg* img = nullptr;
        if (lastWasImage)
            img = InsertImage("home_menu.gif", "Home", m_owner.m_menuSpacing);
        else
            InsertText("Home");
        Insert(std::make_unique<CTagA>(TRUE));
        const CWebIndexPage* m = owner->GetPage();
        if ((m && m->m_bVerticalMenu) || m_bMenuVertical) Insert(std::make_unique<CTagBr>(FALSE));
        CopyDefault("default_menu.gif", "home_menu.gif");
        if (img) m_owner.SetImageSizeFromFile(*img);
        NoteMenuPiece(first, nullptr, false);
    }

    // The records collected since `first` are one entry of the menu being built.
    void NoteMenuPiece(size_t first, HSITEITEM entry, bool highlighted)
    {
        if (!m_reuseEntries || !m_collecting || first >= m_collected.size()) return;
        m_menuPieces.push_back({m_collected[first].get(), m_collected.size() - first, entry, highlighted, nullptr});
    }

    void InsertSubmenu()
    {
        const HSITEITEM branch = m_roles.branch;
        HSITEITEM linkBack = m_roles.linkBack;
        const bool lineBreak = m_page.m_bVerticalSubmenu || m_bSubmenuVertical;
        bool lastWasImage = true;
        if (branch) {
            for (int i = 0; i < branch->GetChildCount(); ++i) {
                const HSITEITEM child = branch->GetChild(i);
                if (child == linkBack) linkBack = nullptr;
                const CWebIndexPage* c = child->GetPage();
                if (!c || c->m_nMenuItem == 0) continue;
                const bool on = IsSameOrBelow(m_item, child);
                const char* suffix = on ? "_submenuon.gif" : "_submenu.gif";
                lastWasImage = InsertEntry(*c, PlainLinkOf(*c), EntryNameOf(*c) + suffix, CString("default") + suffix,
                                           on ? m_owner.m_submenuOnSpacing : m_owner.m_submenuSpacing, lineBreak);
            }
        }
        if (!linkBack || linkBack == m_item || !linkBack->GetPage()) return;
        const CWebIndexPage& l = *linkBack->GetPage();
        InsertLinkStart(PlainLinkOf(l));
        const int dot = l.GetHtmlFile().Find('.');
        CString image = (dot < 0 ? l.GetHtmlFile() : l.GetHtmlFile().Left(dot)) + "_linkback";
        if (l.m_nPageType == PAGE_WIZARD_LINK) image.AppendFormat("%d", l.m_nPageNumber);
        const char* suffix = branch ? "_submenu.gif" : "_submenuon.gif";
        image += suffix;
        CTagImg* img = nullptr;
        if (lastWasImage)
            img = InsertImage(image, l.m_strLinkBack, branch ? m_owner.m_submenuSpacing : m_owner.m_submenuOnSpacing);
        else
            InsertText(l.m_strLinkBack);
        Insert(std::make_unique<CTagA>(TRUE));
        if (lineBreak) Insert(std::make_unique<CTagBr>(FALSE));
        CopyDefault(CString("default") + suffix, image);
        if (img) m_owner.SetImageSizeFromFile(*img);
    }

    bool HasLinkFrom(int start, const CString& link) const
    {
        for (int i = start; i < m_doc.GetRecordCount(); ++i) {
            const CTagRecord* rec = m_doc.m_arRecords[static_cast<size_t>(i)].get();
            if (rec && rec->GetTagId() == TAG_TEXTCHUNK && KeptMenuLinksTo(rec, link)) return true;
            if (!rec || rec->GetTagId() != TAG_A || rec->m_bEnd) continue;
            CString href = static_cast<const CTagA*>(rec)->m_strHref;
            href.Trim();
            if (href == link) return true;
        }
        return false;
    }

    // Whether the record stands for a kept menu with a link to `link`.
    bool KeptMenuLinksTo(const CTagRecord* record, const CString& link) const
    {
        for (const std::vector<UsedMenu>* kept : {&m_usedMenus, &m_writtenEntries})
            for (const UsedMenu& used : *kept)
                if (used.chunk == record)
                    return std::find(used.block->links.begin(), used.block->links.end(), link) !=
                           used.block->links.end();
        return false;
    }

    int IndexOf(const CTagRecord* record) const
    {
        for (int i = 0; i < m_doc.GetRecordCount(); ++i)
            if (m_doc.m_arRecords[static_cast<size_t>(i)].get() == record) return i;
        return -1;
    }

    CTagMeta* EnsureMeta(CTagMeta* meta, int after, const char* name)
    {
        if (meta) return meta;
        auto made = std::make_unique<CTagMeta>(FALSE);
        made->m_strName = name;
        CTagMeta* raw = made.get();
        m_doc.InsertAt(after + 1, std::move(made));
        return raw;
    }

    const CPageGenerator& m_owner;
    CTagDocument& m_doc;
    HSITEITEM m_item;
    CWebIndexPage& m_page;
    const CPageRoles& m_roles;
    bool m_force;
    CString m_web;
    CUserResult& m_told; // the copies' failures are notices of the page
    int m_at = 0;        // where the next new record goes
    bool m_collecting = false;
    std::vector<std::unique_ptr<CTagRecord>> m_collected;
    std::optional<CMenuBlockKey> m_menuKey;
    std::vector<BuiltMenu> m_builtMenus;    // menus built here that the run may keep
    std::vector<UsedMenu> m_usedMenus;      // kept menus this page shows
    std::vector<UsedMenu> m_writtenEntries; // entries of built menus as other menus wrote them
    std::vector<MenuPiece> m_menuPieces;    // the entries of the menu being built
    std::optional<CMenuBlockKey> m_entryContext;
    bool m_reuseEntries = false;      // the menu being built may take entries other menus wrote
    bool m_bMenuImageMissing = false; // an image of the menu being built is not there
    struct DeferredCopy
    {
        CString source;
        CString target;
    };
    std::vector<DeferredCopy> m_deferredCopies; // default images still to be copied, if not drawn
};

} // namespace

CPageGenerator::CPageGenerator(CSiteTree& tree, const CString& webFolder, const CString& installFolder,
                               const CString& styleName)
    : m_tree(tree), m_strWebFolder(webFolder), m_strInstallFolder(installFolder), m_strStyleName(styleName)
{
}

CPageGenerator::~CPageGenerator() = default;

void CPageGenerator::BeginRun()
{
    m_pRunCache = std::make_unique<CStyleRunCache>();
    m_pMenuBlocks = std::make_unique<CMenuBlockCache>();
    // The first page drawn would wait alone for the image library and the fonts, while the pages
    // below it wait for it: they are made ready beside the run's first steps instead.
    if (!m_preparing.valid()) {
        try {
            m_preparing = std::async(std::launch::async, PrepareImageDrawing);
        } catch (const std::system_error&) {
            // No thread to spare: the first picture loads them itself.
        }
    }
}

void CPageGenerator::EndRun()
{
    if (m_preparing.valid()) m_preparing.wait();
    m_pRunCache.reset();
    m_pMenuBlocks.reset();
}

bool CPageGenerator::WebFileExists(const CString& name) const
{
    return m_pRunCache ? m_pRunCache->FileExists(m_strWebFolder + name) : FileExists(m_strWebFolder + name);
}

void CPageGenerator::ResetSpacing()
{
    m_menuSpacing = m_menuOnSpacing = m_submenuSpacing = m_submenuOnSpacing = CImageSpacing();
}

BOOL CPageGenerator::SetImageSizeFromFile(CTagImg& img) const
{
    if (img.m_strSrc.IsEmpty()) return FALSE;
    SIZE size{0, 0};
    if (m_pRunCache)
        size = m_pRunCache->ImageSize(m_strWebFolder + img.m_strSrc);
    else
        CImageSurface::GetImageFileSize(m_strWebFolder + img.m_strSrc, size);
    img.m_nBorder = 0;
    if (size.cx == 0 || size.cy == 0) {
        // A size of nothing would hide the image even after its file is made.
        img.m_nWidth = img.m_nHeight = -1;
        return FALSE;
    }
    img.m_nWidth = size.cx;
    img.m_nHeight = size.cy;
    return TRUE;
}

CResult<GenerateResult> CPageGenerator::GeneratePage(HSITEITEM item, const CString& path, BOOL force,
                                                     const std::string* text)
{
    CResult<GenerateResult> told;
    const auto ended = [&told](GenerateResult result) { return std::move(told.End(result)); };
    if (!item || !item->GetPage()) return ended(GenerateResult::NoRoot);
    m_nPagesBuilt.fetch_add(1, std::memory_order_relaxed);
    CTagDocument doc(path.c_str());
    // The text as it would have been read back from the file it stands for.
    if (text) CTagLoader(doc).LoadBytes(ToCrLf(*text));
    // A page read only in part would lose its tail when saved.
    if (!text && !doc.Load(FALSE)) {
        for (const CTagDocMessage& m : doc.TakeMessages())
            told.Tell(m.text);
        return ended(GenerateResult::NotLoaded);
    }
    const CPageRoles roles = FindPageRoles(m_tree, item);
    if (!roles.root || !roles.root->GetPage()) return ended(GenerateResult::NoRoot);
    CWebIndexPage& page = *item->GetPage();

    CGeneration run(*this, doc, item, roles, force, told);
    run.m_bHomeLinks = item == roles.root;
    // While the main window follows the drawing image by image, every page hands all its
    // images to the graphics step: menus are then built page by page.
    run.m_pMenuBlocks = m_pGraphicsProgress ? nullptr : m_pMenuBlocks.get();
    run.m_strPageFolder = FolderOf(path);
    {
        CStyleRunCache once;
        CStyleRunCache& cache = m_pRunCache ? *m_pRunCache : once;
        const CWebStyleOptions& options = cache.StyleOptions(m_strWebFolder + "default.sty");
        run.m_bMenuVertical = options.menuVertical;
        run.m_bSubmenuVertical = options.submenuVertical;
        run.m_bAutoBannerText = options.autoBannerText;
        run.m_bAutoMenus = options.autoMenus;
    }

    int menuBegin, menuEnd, submenuBegin, submenuEnd;
    FindMarkerPair(doc, kMenuBegin, kMenuEnd, menuBegin, menuEnd);
    if (!PairIsValid(menuBegin, menuEnd)) {
        told.Tell(WithPage(IDS_DESIGNER_MENU_INCOMPLETE, path));
        return ended(GenerateResult::MenuIncomplete);
    }
    FindMarkerPair(doc, kSubmenuBegin, kSubmenuEnd, submenuBegin, submenuEnd);
    if (!PairIsValid(submenuBegin, submenuEnd)) {
        told.Tell(WithPage(IDS_DESIGNER_SUBMENU_INCOMPLETE, path));
        return ended(GenerateResult::MenuIncomplete);
    }

    if (run.m_bAutoMenus) {
        DeleteBetween(doc, submenuBegin, submenuEnd);
        FindMarkerPair(doc, kMenuBegin, kMenuEnd, menuBegin, menuEnd);
        DeleteBetween(doc, menuBegin, menuEnd);
    }

    int banner = -1;
    run.UpdateStyleRecords(banner);
    if (page.m_nStyleMode == 0) {
        CTagRecord* rec = banner >= 0 ? doc.m_arRecords[static_cast<size_t>(banner)].get() : nullptr;
        if (rec && rec->GetTagId() == TAG_IMG) run.UpdateBanner(*static_cast<CTagImg*>(rec));
        if (run.m_bAutoMenus) run.InsertMenus();
        run.InsertBodyLinks();
    }
    run.UpdateSecurity();

    if (run.m_bGraphicsChanged && run.m_pMenuBlocks) run.BuildUndrawnMenus();
    if (run.m_bGraphicsChanged) {
        CStyleGraphics graphics(m_strWebFolder, m_strInstallFolder, m_strStyleName);
        graphics.SetProgress(m_pGraphicsProgress);
        graphics.SetNotices(&told);
        graphics.SetRunCache(m_pRunCache.get());
        graphics.m_arPageNames.push_back(page.m_strTitle);
        graphics.m_arPageFiles.push_back(page.GetHtmlFile());
        graphics.CopyStyleGraphics(&doc);
        graphics.m_arPageNames.clear();
        graphics.m_arPageFiles.clear();
    }
    run.SettleCopies();
    // The graphics step draws the images of a page file with an extension only.
    if (run.m_pMenuBlocks) run.KeepBuiltMenus(run.m_bGraphicsChanged && page.GetHtmlFile().ReverseFind('.') >= 0);
    const BOOL saved = doc.SaveAs(path.c_str());
    if (saved) {
        for (const CTagDocMessage& m : doc.TakeMessages())
            told.Tell(m.text);
        return ended(GenerateResult::Saved);
    }
    // Why the save failed, in one text: the caller words it into its own notice.
    for (const CTagDocMessage& m : doc.TakeMessages()) {
        if (!told.reason.IsEmpty()) told.reason += "\n";
        told.reason += m.text;
    }
    return ended(GenerateResult::NotSaved);
}
