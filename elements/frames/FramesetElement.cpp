/*
 * Builds the element for a page made of frames, computes where its panes lie and carries out the
 * designer's edits on them. While a page loads, the factory claims the frameset tag and a noframes
 * right after it, and the element's constructor reads both into a tree: root pane, root node, top
 * frameset, nested panes. Layout walks that tree and turns size entries into pixel rectangles;
 * dragging a bar goes the other way, from pixels to entries. Commands that change the tree collect
 * their actions in a record for the undo history, and undo and redo recompute the sizes
 * afterwards.
 */
#include "elements/frames/FramesetElement.h"

#include "elements/ElementTypes.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "platform/core/Paths.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>
#include <filesystem>

namespace {
// The page path as the frames compare it with their own locations.
CString NormalPagePath(const CString& path)
{
    // An empty path means that there is no location, and it stays empty. Others are made absolute
    // and freed of "." and ".." parts by text alone; if that fails, the path is returned as it
    // came.
    if (path.IsEmpty()) return path;
    std::error_code error;
    auto full = std::filesystem::absolute(std::filesystem::path(FsPath(path)), error).lexically_normal();
    return error ? path : PathFromFs(full.string());
}

// The panes' extents along the frameset's orientation, in a window of `extent` pixels: pixel
// entries take their size, the others their share of what the pixel entries leave, and the last
// pane whatever is left over.
std::vector<int> Extents(const CFramesetNode* frameset, int extent)
{
    // In 500 pixels, "100,50%,*" gives pixels = 100 and rest = 400, hence extents of 100, 200 and,
    // for the last pane, the remaining 200.
    const auto& panes = frameset->GetPanes();
    extent = std::max(0, extent);
    long long pixels = 0;
    for (const CFramePane* pane : panes)
        if (pane->m_entry.kind == CFrameSizeEntry::Pixels) pixels += std::max(0, pane->m_entry.size);
    const long long rest = std::max(0LL, extent - pixels);
    std::vector<int> extents;
    int at = 0;
    for (size_t i = 0; i < panes.size(); ++i) {
        const CFramePane* pane = panes[i];
        long long amount;
        // The last pane absorbs the rounding losses, so that the extents add up to the whole; its
        // own entry is not consulted.
        if (i + 1 == panes.size())
            amount = extent - at;
        else if (pane->m_entry.kind == CFrameSizeEntry::Pixels)
            amount = pane->m_entry.size;
        else
            amount = rest * pane->m_entry.size / 100;
        // A pane that asks for more than is left is cut to it, and a negative size becomes 0, so
        // no pane reaches past the window.
        amount = std::clamp(amount, 0LL, static_cast<long long>(extent - at));
        extents.push_back(static_cast<int>(amount));
        at += static_cast<int>(amount);
    }
    return extents;
}

// Adds the rectangles of one frameset and, by recursion, of the framesets nested in its panes. A
// pane is listed before the panes inside it, whose depth is one higher. Only the position and
// extent along the orientation differ between siblings; the other two values are those of the
// whole frameset.
void LayoutFrameset(const CFramesetNode* frameset, int x, int y, int width, int height, int depth,
                    std::vector<CPaneRect>& out)
{
    const auto& panes = frameset->GetPanes();
    const bool columns = frameset->m_nOrientation == 1;
    const std::vector<int> extents = Extents(frameset, columns ? width : height);
    int at = 0;
    for (size_t i = 0; i < panes.size(); ++i) {
        const CFramePane* pane = panes[i];
        CPaneRect rect{pane, depth, x, y, width, height};
        if (columns) {
            rect.x = x + at;
            rect.width = extents[i];
        } else {
            rect.y = y + at;
            rect.height = extents[i];
        }
        out.push_back(rect);
        if (pane->GetContent()->GetKind() == CFrameNode::FramesetKind)
            LayoutFrameset(static_cast<const CFramesetNode*>(pane->GetContent()), rect.x, rect.y, rect.width,
                           rect.height, depth + 1, out);
        at += extents[i];
    }
}
} // namespace

// --- Factory -------------------------------------------------------------------------------------

namespace {
// The noframes alternative right after a frameset belongs to that frameset's element.
bool FollowsFrameset(const ParseNode& node)
{
    // Without the hangsFromFirstChild test, a noframes linked to the frameset as its first child
    // would match too.
    return node.code == HC_NOFRAMES && node.link && !node.hangsFromFirstChild && node.link->code == HC_FRAMESET;
}
} // namespace

bool CFramesFactory::BuildForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state,
                                 bool& skipChildren)
{
    if (node.code == HC_FRAMESET) {
        // LoadPage keeps the location of the page being loaded on top of this stack; outside such
        // a load the element gets an empty path.
        CString pagePath = g_loadingLocations.empty() ? CString() : g_loadingLocations.back();
        auto* element = new CFramesetElement(&node, *this, pagePath);
        // The frameset stands where the body would: at the page's own level.
        cursor = &page;
        page.AppendChild(element, nullptr);
        // Messages raised during construction were stored in the element, as it stood in no page
        // yet; they are handed over once it has been appended.
        page.KeepBuildMessages(element->TakeBuildMessages());
        page.m_bFramesPage = true;
        // The element's constructor has already read the frameset's child records itself.
        skipChildren = true;
        return true;
    }
    if (FollowsFrameset(node)) {
        // The element took in this record through frameset->next, so it must not be built a second
        // time.
        skipChildren = true;
        return true;
    }
    return m_pNext && m_pNext->BuildForTag(node, page, cursor, state, skipChildren);
}

bool CFramesFactory::CloseForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state)
{
    // This must claim the same tags as BuildForTag; otherwise the next factory would be asked to
    // close a tag it was never asked to build.
    if (node.code == HC_FRAMESET || FollowsFrameset(node)) return true;
    return m_pNext && m_pNext->CloseForTag(node, page, cursor, state);
}

bool CFramesFactory::LoadPage(CHTMLDoc& page, const CString& path, CString* error, const CString* place)
{
    // A factory the page already has is kept.
    if (!page.m_pFactory) page.m_pFactory = m_pPageFactory ? m_pPageFactory : this;
    // The location goes on the stack before LoadFile, because BuildForTag reads it during the
    // load, and it comes off whether the load succeeds or not. With a stack, a load started inside
    // another covers the outer page's location only until it returns. When place is given, it
    // stands for the location instead of the path the file is read from.
    g_loadingLocations.push_back(NormalPagePath(place ? *place : path));
    bool loaded = page.LoadFile(path, error);
    g_loadingLocations.pop_back();
    return loaded;
}

// --- Element -------------------------------------------------------------------------------------

CFramesetElement::CFramesetElement(const ParseNode* frameset, CFramesFactory& factory, const CString& pagePath)
    : m_pFactory(&factory), m_strPagePath(NormalPagePath(pagePath))
{
    SetType(ElementType::FramesetRoot);
    // Without a frameset record the orientation is 0, which the layout treats as rows.
    auto* record = frameset ? dynamic_cast<const FramesetRecord*>(frameset->record) : nullptr;
    auto top = MakeFrameTreeItem<CFramesetNode>(this, record ? record->orientation : 0);
    // The raw pointers are taken before std::move empties their owners. The tree is joined up
    // before BuildFromParse runs, so GetRoot() already finds it while the frames are being built.
    CFramesetNode* builtTop = top.get();
    auto root = MakeFrameTreeItem<CFrameRootNode>(this, std::move(top));
    CFrameRootNode* builtRoot = root.get();
    m_pRootPane = MakeFrameTreeItem<CFramePane>(this, CFrameSizeEntry{}, std::move(root));
    builtTop->BuildFromParse(frameset);
    if (frameset && frameset->next && frameset->next->code == HC_NOFRAMES) {
        auto noFrames = MakeFrameTreeItem<CNoFramesNode>(this);
        noFrames->BuildFromParse(frameset->next);
        // The null record means that building the page leaves no undo action behind.
        builtRoot->AttachNoFrames(noFrames.release(), nullptr);
    }
}

CFramesetElement::CFramesetElement(int orientation, const std::vector<CFrameSizeEntry>& entries,
                                   CFramesFactory& factory, const CString& pagePath)
    : m_pFactory(&factory), m_strPagePath(NormalPagePath(pagePath))
{
    SetType(ElementType::FramesetRoot);
    auto top = MakeFrameTreeItem<CFramesetNode>(this, orientation);
    top->BuildEmpty(entries);
    m_pRootPane =
        MakeFrameTreeItem<CFramePane>(this, CFrameSizeEntry{}, MakeFrameTreeItem<CFrameRootNode>(this, std::move(top)));
    RequestRelayout();
}

// Copies the factory and the page path but not the tree: the copy has no root pane, so GetRoot()
// returns null and WriteHtml writes nothing.
CFramesetElement::CFramesetElement(const CFramesetElement& other)
    : CElement(other), m_pFactory(other.m_pFactory), m_strPagePath(other.m_strPagePath)
{
}

CFramesetElement::~CFramesetElement()
{
    if (!m_pRootPane) return;
    // The designer's steps refer to panes of this element, and its frames' page edits to their
    // pages: they go with it.
    CUndoHistory& history = GetHistory();
    std::vector<const void*> owners(m_pages.begin(), m_pages.end());
    owners.push_back(this);
    // The steps are removed before the tree, while the panes they refer to still exist. Undo and
    // Redo use GetRoot() without a check and rely on this.
    for (const void* owner : owners)
        history.RemoveRecordsOf(owner);
    // The tree goes while the element's page list is still whole: its frames take their pages out.
    m_pRootPane.reset();
}

void CFramesetElement::WriteHtml(CHtmlFormatter& out)
{
    if (m_pRootPane) m_pRootPane->WriteHtml(out);
}

CFrameRootNode* CFramesetElement::GetRoot() const
{
    // The cast holds because the constructors that build a tree put a CFrameRootNode into the root
    // pane.
    return m_pRootPane ? static_cast<CFrameRootNode*>(m_pRootPane->GetContent()) : nullptr;
}

CUndoHistory& CFramesetElement::GetHistory() const
{
    // The factory's history comes first, then that of the nearest enclosing page;
    // CUndoHistory::Get() serves an element that stands in no page.
    if (m_pFactory && m_pFactory->m_pHistory) return *m_pFactory->m_pHistory;
    // The designer's steps are steps of the page the frame set stands in.
    for (CHtmlNode* node = GetParent(); node; node = node->GetParent())
        if (CHTMLDoc* page = node->AsPage()) return page->GetUndoHistory();
    return CUndoHistory::Get();
}

void CFramesetElement::RequestRelayout() const
{
    if (IFramesHost* host = GetHost()) host->RequestRelayout();
}

void CFramesetElement::KeepBuildMessages(std::vector<MessageBoxRequest> messages)
{
    if (CHTMLDoc* page = GetPage())
        page->KeepBuildMessages(std::move(messages));
    else
        for (MessageBoxRequest& message : messages)
            m_buildMessages.push_back(std::move(message));
}

void CFramesetElement::Warn(const CString& text) const
{
    if (IFramesHost* host = GetHost()) host->Warn(text);
}

CString CFramesetElement::GetWebFolder() const
{
    return m_pFactory ? m_pFactory->m_strWebFolder : CString();
}

std::vector<CPaneRect> CFramesetElement::ComputePaneLayout(int width, int height) const
{
    std::vector<CPaneRect> rects;
    CFrameRootNode* root = GetRoot();
    if (!root) return rects;
    width = std::max(0, width);
    height = std::max(0, height);
    int framesHeight = height;
    // A shown noframes part takes the lower third: of 600 pixels, the frames get 400 and it gets
    // 200.
    if (root->GetNoFrames() && root->m_bNoFramesShown) framesHeight = height * 2 / 3;
    LayoutFrameset(root->GetTop(), 0, 0, width, framesHeight, 0, rects);
    // The second test matters at height 0, where both heights are equal but the noframes rectangle
    // is still added. Its pane is null, so whoever reads the list must test for that, as
    // PaneExtents does.
    if (framesHeight != height || (root->GetNoFrames() && root->m_bNoFramesShown))
        rects.push_back(CPaneRect{nullptr, 0, 0, framesHeight, width, height - framesHeight});
    return rects;
}

// --- Designer commands ---------------------------------------------------------------------------

void CFramesetElement::Commit(std::unique_ptr<CFramesetUndoRecord> record)
{
    // The record's ownership moves to the history. Callers commit after their last recorded
    // change, so that the step holds all of them.
    GetHistory().AddRecord(std::move(record));
}

// Puts an empty pane in front of the sibling as one undo step. The relayout follows the insertion,
// because a new entry changes the shares of its neighbours.
CFramePane* CFramesetElement::InsertNewPaneBefore(CFramesetNode* frameset, CFramePane* sibling,
                                                  const CFrameSizeEntry& entry)
{
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    auto* pane = new CFramePane(this, entry, MakeFrameTreeItem<CEmptyFrameNode>(this));
    frameset->InsertPaneBefore(pane, sibling, record.get());
    frameset->RelayoutPanes();
    Commit(std::move(record));
    return pane;
}

CFramePane* CFramesetElement::InsertNewPaneAfter(CFramesetNode* frameset, CFramePane* sibling,
                                                 const CFrameSizeEntry& entry)
{
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    auto* pane = new CFramePane(this, entry, MakeFrameTreeItem<CEmptyFrameNode>(this));
    frameset->InsertPaneAfter(pane, sibling, record.get());
    frameset->RelayoutPanes();
    Commit(std::move(record));
    return pane;
}

// Deletes the pane and, going outwards, each nested frameset that is left empty by it. If a pane
// of the top frameset holds a frameset with a single pane, deleting that inner pane commits two
// steps, one for it and one for its holder, so two undos bring everything back. Both checks at the
// start return false before this level of the tree is changed.
bool CFramesetElement::DeletePane(CFramesetNode* frameset, CFramePane* pane)
{
    if (!frameset || frameset->IndexOf(pane) < 0) return false;
    // The frame's edits are kept (or given up) before its pane goes.
    bool yesToAll = false;
    if (!SaveFramePagesOf(pane->GetContent(), yesToAll)) return false;
    RequestRelayout();
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    frameset->RemovePane(pane, record.get());
    if (frameset->GetPanes().empty()) {
        // A holder without a parent frameset marks the top frameset, which must not go.
        if (CFramePane* holder = frameset->m_pParentPane; holder && holder->m_pParent) {
            // An emptied nested frameset goes with its own pane, one step per level.
            pane->Hide(record.get());
            Commit(std::move(record));
            return DeletePane(holder->m_pParent, holder);
        }
        // The top frameset keeps one pane: an empty container in place of what was deleted. The
        // replaced content goes into the step too, so that undoing brings the frame back.
        frameset->InsertPaneAfter(pane, nullptr, record.get());
        // Removal, reinsertion and the new content share one record, so a single undo reverts them
        // together.
        pane->SetContent(MakeFrameTreeItem<CEmptyFrameNode>(this), record.get());
        frameset->RelayoutPanes();
    } else {
        frameset->RelayoutPanes();
        pane->Hide(record.get());
    }
    Commit(std::move(record));
    return true;
}

void CFramesetElement::SetPaneSize(CFramePane* pane, const CFrameSizeEntry& entry)
{
    // Only kind and value are compared: size is derived, and operator== would report a difference
    // in it alone.
    if (pane->m_entry.kind == entry.kind && pane->m_entry.value == entry.value) return;
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    CFrameSizeEntry sized = entry;
    // The size passed in by the caller is ignored. It starts out as the value, and the relayout
    // follows once the entry is in place.
    sized.size = entry.value;
    pane->SetSizeEntry(sized, record.get());
    if (pane->m_pParent) pane->m_pParent->RelayoutPanes();
    Commit(std::move(record));
    RequestRelayout();
}

CFramePageNode* CFramesetElement::ConvertToFrame(CFramePane* pane, const CFrameAttributes& attributes)
{
    auto made = MakeFrameTreeItem<CFramePageNode>(this, attributes);
    CFramePageNode* frame = made.get();
    // The page is loaded before the record is created, so the undo step covers just the exchange
    // of the pane's content.
    frame->LoadFramePage(false);
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    pane->SetContent(std::move(made), record.get());
    Commit(std::move(record));
    RequestRelayout();
    return frame;
}

CFramesetNode* CFramesetElement::ConvertToFrameset(CFramePane* pane, int orientation,
                                                   const std::vector<CFrameSizeEntry>& entries)
{
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    auto made = MakeFrameTreeItem<CFramesetNode>(this, orientation);
    CFramesetNode* frameset = made.get();
    // The inner panes are made before the frameset enters the pane, so undoing that one change of
    // content takes them out with it.
    frameset->BuildEmpty(entries);
    pane->SetContent(std::move(made), record.get());
    Commit(std::move(record));
    RequestRelayout();
    return frameset;
}

bool CFramesetElement::EditFrameProperties(CFramePageNode* frame, const CFrameAttributes& attributes)
{
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    // On false the record is destroyed uncommitted, and the history gets no empty step.
    if (!frame->SetAttributes(attributes, record.get())) return false;
    Commit(std::move(record));
    return true;
}

void CFramesetElement::AddNoFrames()
{
    CFrameRootNode* root = GetRoot();
    // The root holds one noframes part at most, so a repeated request does nothing and leaves no
    // step.
    if (!root || root->GetNoFrames()) return;
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    root->AttachNoFrames(MakeFrameTreeItem<CNoFramesNode>(this).release(), record.get());
    Commit(std::move(record));
    RequestRelayout();
}

void CFramesetElement::DeleteNoFrames()
{
    CFrameRootNode* root = GetRoot();
    if (!root || !root->GetNoFrames()) return;
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    root->DetachNoFrames(record.get());
    Commit(std::move(record));
    RequestRelayout();
}

void CFramesetElement::ShowNoFrames(bool shown)
{
    CFrameRootNode* root = GetRoot();
    if (!root || !root->GetNoFrames()) return;
    // Showing or hiding is a matter of view and makes no undo step; the flag is read by the next
    // ComputePaneLayout or PaneExtents.
    root->m_bNoFramesShown = shown;
}

std::vector<int> CFramesetElement::PaneExtents(const CFramesetNode* frameset, int width, int height) const
{
    // The frameset's own rectangle: the top one fills the frames' area, a nested one its pane.
    for (const CPaneRect& rect : ComputePaneLayout(width, height)) {
        if (rect.pane && rect.pane->GetContent() == frameset)
            return Extents(frameset, frameset->m_nOrientation == 1 ? rect.width : rect.height);
    }
    // The top frameset is not the content of a listed pane, so the search above misses it. Its
    // height is cut by the same 2/3 as in ComputePaneLayout, and the two must stay alike. A
    // frameset outside this element's tree gives an empty list, which MoveBar rejects.
    CFrameRootNode* root = GetRoot();
    if (!root || root->GetTop() != frameset) return {};
    if (root->GetNoFrames() && root->m_bNoFramesShown) height = height * 2 / 3;
    return Extents(frameset, frameset->m_nOrientation == 1 ? width : height);
}

// Moves the bar between the panes index and index + 1 by delta pixels; what one gains the other
// loses. In 500 pixels with "100,50%,*", moving bar 1 by 40 turns the extents 200 and 200 into 240
// and 160. The rest beside the pixel pane is 400, so the middle entry becomes 60%, and the last
// pane keeps its "*". False means that nothing changed and no step was made.
bool CFramesetElement::MoveBar(CFramesetNode* frameset, int index, int delta, int width, int height)
{
    if (!frameset || index < 0 || index + 1 >= static_cast<int>(frameset->GetPanes().size()) || delta == 0)
        return false;
    const std::vector<int> extents = PaneExtents(frameset, width, height);
    if (extents.size() != frameset->GetPanes().size()) return false;
    int total = 0, pixels = 0;
    for (size_t i = 0; i < extents.size(); ++i) {
        total += extents[i];
        if (frameset->GetPanes()[i]->m_entry.kind == CFrameSizeEntry::Pixels) pixels += extents[i];
    }
    const size_t first = static_cast<size_t>(index);
    const int pair = extents[first] + extents[first + 1];
    // Neither pane disappears under the bar.
    const int least = std::min(8, pair / 2);
    // The lower bound is at most half of the pair, so the bounds cannot cross, as std::clamp
    // demands. Of 100 pixels each pane keeps at least 8, of 10 pixels at least 5.
    const int a = std::clamp(extents[first] + delta, least, pair - least);
    // A bar that is already at its limit makes no undo step.
    if (a == extents[first]) return false;
    const int rest = total - pixels;
    auto entryFor = [rest](const CFrameSizeEntry& current, int extent) {
        // Pixel entries stay in pixels. When the pixel panes leave no rest, there is nothing to
        // take a percentage of and the division below would be by zero, so the other kinds become
        // pixels too.
        if (current.kind == CFrameSizeEntry::Pixels || rest <= 0) return CFrameSizeEntry{0, extent, extent};
        // Adding half of the rest rounds to the nearest percent, and the minimum of 1 keeps a
        // narrow pane from ending up at 0%. A relative entry becomes a percent entry here.
        const int percent = static_cast<int>(std::max(1LL, (extent * 100LL + rest / 2) / rest));
        return CFrameSizeEntry{1, percent, percent};
    };
    auto record = std::make_unique<CFramesetUndoRecord>(this, nullptr);
    CFramePane* before = frameset->GetPanes()[first];
    CFramePane* after = frameset->GetPanes()[first + 1];
    before->SetSizeEntry(entryFor(before->m_entry, a), record.get());
    // The frameset's last pane gets the remainder in Extents whatever its entry says, so that
    // entry is left as it is.
    if (first + 2 < extents.size()) after->SetSizeEntry(entryFor(after->m_entry, pair - a), record.get());
    frameset->RelayoutPanes();
    Commit(std::move(record));
    RequestRelayout();
    return true;
}

// --- Undo record ---------------------------------------------------------------------------------

void CFramesetUndoRecord::Undo(CEditTransaction* transaction)
{
    // The entries have to be restored first, since the sizes are recomputed from them; the
    // relayout is requested last, when the new sizes are in place.
    UndoActions(transaction);
    m_pElement->GetRoot()->RecalcSizes();
    m_pElement->RequestRelayout();
}

void CFramesetUndoRecord::Redo(CEditTransaction* transaction)
{
    // The same order as in Undo applies, for the same reason.
    RedoActions(transaction);
    m_pElement->GetRoot()->RecalcSizes();
    m_pElement->RequestRelayout();
}
