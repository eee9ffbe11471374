/*
 * Builds the tree of panes and content nodes from parsed records, writes it back as HTML and
 * carries out edits together with their undo. An edit that is given a record first adds an action
 * to it and then changes the tree; the action's Undo and Redo call the edit methods with a null
 * record, so that a replay records nothing. Items enter the tree through a CFrameTreePtr and are
 * marked detached when it lets go, and an action's reference keeps them alive until they are put
 * back. Parent links are raw pointers that hold nothing, so they are kept up by hand.
 */
#include "elements/frames/FrameNodes.h"

#include "elements/HTMLDoc.h"
#include "elements/frames/FrameActions.h"
#include "elements/frames/FramesetElement.h"
#include "elements/frames/NameRefList.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>

// --- Panes ---------------------------------------------------------------------------------------

CFramePane::CFramePane(CFramesetElement* element, const CFrameSizeEntry& entry, CFrameTreePtr<CFrameNode> content)
    : m_entry(entry), m_pElement(element), m_pContent(std::move(content))
{
}

void CFramePane::WriteHtml(CHtmlFormatter& out)
{
    m_pContent->WriteHtml(out);
}

// Drops the link to the parent as well. Show does not set it again; InsertPaneBefore and
// InsertPaneAfter do when they put the pane into a frameset.
void CFramePane::Hide(CFramesetUndoRecord* record)
{
    if (record) record->AddAction(std::make_unique<CPaneHideAction>(this));
    m_pContent->Hide();
    m_bShown = false;
    m_pParent = nullptr;
}

void CFramePane::Show(CFramesetUndoRecord* record)
{
    if (record) record->AddAction(std::make_unique<CPaneShowAction>(this));
    m_pContent->Show();
    m_bShown = true;
}

void CFramePane::SetSizeEntry(const CFrameSizeEntry& entry, CFramesetUndoRecord* record)
{
    // The action takes the old entry from m_entry, so it has to be made before the assignment.
    if (record) record->AddAction(std::make_unique<CPaneSizeAction>(this, m_entry, entry));
    m_entry = entry;
}

// The node must not be null, since it is used right after the move. No relayout is requested here;
// CPaneContentAction::Swap does that itself after the call.
CRefPtr<CFrameNode> CFramePane::SetContent(CFrameTreePtr<CFrameNode> node, CFramesetUndoRecord* record)
{
    CFrameNode* current = m_pContent.get();
    if (record) record->AddAction(std::make_unique<CPaneContentAction>(this, current));
    // Held before the pane lets it go, so that it is never freed on the way out.
    CRefPtr<CFrameNode> previous(current);
    current->Hide();
    m_pContent = std::move(node);
    // A node coming back from an undo action is still marked detached; left so, it would be freed
    // with the last counted reference although the pane holds it.
    m_pContent->m_bDetached = false;
    m_pContent->Show();
    if (m_pContent->GetKind() == CFrameNode::FramesetKind)
        static_cast<CFramesetNode*>(m_pContent.get())->m_pParentPane = this;
    return previous;
}

// --- Page holders -------------------------------------------------------------------------------

namespace {
// Keeps the page of a frame that no view shows.
class CPlainPageHolder : public IFramePageHolder
{
public:
    CHTMLDoc& GetPage() const override { return *m_page; }
    void SetPage(std::unique_ptr<CHTMLDoc> page) override { m_page = std::move(page); }
    // The holder's own address stays the same when SetPage replaces the page, so steps and
    // registrations made under it stay with the frame.
    const void* GetUndoOwner() const override { return this; }

private:
    std::unique_ptr<CHTMLDoc> m_page;
};
} // namespace

std::unique_ptr<CHTMLDoc> NewFramePage(CFramesetElement* element, int viewKind)
{
    auto page = std::make_unique<CHTMLDoc>();
    page->m_nViewKind = viewKind;
    if (CFramesFactory* factory = element->GetFactory())
        page->m_pFactory = factory->m_pPageFactory ? factory->m_pPageFactory : factory;
    page->InitEmpty();
    return page;
}

// Called from the member initialisers of CNoFramesNode and CFramePageNode, where the node has no
// holder yet: a host must not ask it for its page. GetKind can be used, because the base class is
// complete by then and the call already reaches the node's own class.
std::unique_ptr<IFramePageHolder> MakeFramePageHolder(CFramesetElement* element, CFrameNode& node)
{
    std::unique_ptr<IFramePageHolder> holder;
    if (IFramesHost* host = element->GetHost()) holder = host->MakePageHolder(node);
    if (!holder) holder = std::make_unique<CPlainPageHolder>();
    holder->SetPage(NewFramePage(element, node.GetKind() == CFrameNode::NoFramesKind ? CHTMLDoc::NoFramesView
                                                                                     : CHTMLDoc::FrameView));
    return holder;
}

// --- Empty container -----------------------------------------------------------------------------

void CEmptyFrameNode::WriteHtml(CHtmlFormatter& out)
{
    out.WriteString("<frame vzkcontainer>\n");
}

// --- Frameset ------------------------------------------------------------------------------------

CFramesetNode::CFramesetNode(CFramesetElement* element, int orientation)
    : CFrameNode(element), m_nOrientation(orientation == 1 ? 1 : 0)
{
}

CFramesetNode::~CFramesetNode()
{
    // In document order; a pane an undo action still holds lives on detached, without a parent.
    for (CFrameTreePtr<CFramePane>& pane : m_panes) {
        pane->m_pParent = nullptr;
        pane.reset();
    }
}

std::vector<CFramePane*> CFramesetNode::GetPanes() const
{
    std::vector<CFramePane*> panes;
    panes.reserve(m_panes.size());
    for (const CFrameTreePtr<CFramePane>& pane : m_panes)
        panes.push_back(pane.get());
    return panes;
}

// Makes one pane for each child of the parse node, in order, and descends into nested framesets. A
// null node gives a frameset without panes. Unlike BuildEmpty it does not call RecalcSizes, which
// is left to the caller.
void CFramesetNode::BuildFromParse(const ParseNode* frameset)
{
    auto* record = frameset ? dynamic_cast<const FramesetRecord*>(frameset->record) : nullptr;
    CFrameSizeList sizes(record && record->sizes ? CString(record->sizes) : CString(), frameset);
    if (record && record->extraAttributes) m_strExtraAttributes = record->extraAttributes;
    int index = 0;
    // The index counts every child, also one that ends as an empty container, so the third child
    // takes sizes[2] whatever became of the first two.
    for (const ParseNode* child = frameset ? frameset->firstChild : nullptr; child; child = child->next, ++index) {
        CFrameTreePtr<CFrameNode> content;
        if (child->code == HC_FRAME) {
            auto* frame = dynamic_cast<const FrameRecord*>(child->record);
            // A frame without a frame record, or one flagged as container, leaves content null and
            // so becomes an empty container below.
            if (frame && !frame->container) {
                CFrameAttributes attributes;
                attributes.source = frame->src ? frame->src : "";
                attributes.name = frame->name ? frame->name : "";
                // The parser counts 0 no, 1 yes, 2 auto; the frame keeps 0 auto, 1 yes, 2 no.
                attributes.scrolling = frame->scrolling == 0 ? 2 : frame->scrolling == 1 ? 1 : 0;
                attributes.resizable = frame->resizable != 0;
                attributes.marginWidth = frame->marginWidth;
                attributes.marginHeight = frame->marginHeight;
                if (frame->extraAttributes) attributes.extraAttributes = frame->extraAttributes;
                auto page = MakeFrameTreeItem<CFramePageNode>(m_pElement, attributes);
                page->LoadFramePage(true);
                content = std::move(page);
            }
        } else if (child->code == HC_FRAMESET && child->firstChild) {
            auto nested = MakeFrameTreeItem<CFramesetNode>(
                m_pElement, dynamic_cast<const FramesetRecord*>(child->record)
                                ? static_cast<const FramesetRecord*>(child->record)->orientation
                                : 0);
            nested->BuildFromParse(child);
            content = std::move(nested);
        }
        // Every pane needs a content: anything else is an empty container.
        if (!content) content = MakeFrameTreeItem<CEmptyFrameNode>(m_pElement);
        CFrameNode* held = content.get();
        auto pane = MakeFrameTreeItem<CFramePane>(m_pElement, sizes[index], std::move(content));
        pane->m_pParent = this;
        if (held->GetKind() == FramesetKind) static_cast<CFramesetNode*>(held)->m_pParentPane = pane.get();
        m_panes.push_back(std::move(pane));
    }
}

void CFramesetNode::BuildEmpty(const std::vector<CFrameSizeEntry>& entries)
{
    for (const CFrameSizeEntry& entry : entries) {
        auto pane = MakeFrameTreeItem<CFramePane>(m_pElement, entry, MakeFrameTreeItem<CEmptyFrameNode>(m_pElement));
        pane->m_pParent = this;
        m_panes.push_back(std::move(pane));
    }
    RecalcSizes();
}

// ComputeFrameSizes gets a copy of all entries at once, because a pane's share depends on its
// siblings, and the results go back by position. Nested framesets follow, each working on its own
// entries.
void CFramesetNode::RecalcSizes()
{
    std::vector<CFrameSizeEntry> entries;
    for (const CFrameTreePtr<CFramePane>& pane : m_panes)
        entries.push_back(pane->m_entry);
    ComputeFrameSizes(entries);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i]->m_entry = entries[i];
        m_panes[i]->GetContent()->RecalcSizes();
    }
}

// Three panes give three formatted entries, with commas before the second and the third. The extra
// attributes bring their own leading space, so none is added between the closing quote and them.
void CFramesetNode::WriteHtml(CHtmlFormatter& out)
{
    CString text = m_nOrientation == 1 ? "<frameset cols=\"" : "<frameset rows=\"";
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (i) text += ",";
        text += CFrameSizeList::FormatEntry(m_panes[i]->m_entry);
    }
    text += "\"" + m_strExtraAttributes + ">\n";
    out.WriteString(text);
    for (const CFrameTreePtr<CFramePane>& pane : m_panes)
        pane->WriteHtml(out);
    out.WriteString("</frameset>\n");
}

CFrameNode* CFramesetNode::GetEditableFrame()
{
    for (const CFrameTreePtr<CFramePane>& pane : m_panes)
        if (CFrameNode* frame = pane->GetContent()->GetEditableFrame()) return frame;
    return nullptr;
}

// Goes to the contents directly and not through CFramePane::Hide, so the panes keep their own
// shown flag and parent link while the frames below release their names.
void CFramesetNode::Hide()
{
    for (const CFrameTreePtr<CFramePane>& pane : m_panes)
        pane->GetContent()->Hide();
    m_bShown = false;
}

void CFramesetNode::Show()
{
    for (const CFrameTreePtr<CFramePane>& pane : m_panes)
        pane->GetContent()->Show();
    m_bShown = true;
}

int CFramesetNode::IndexOf(const CFramePane* pane) const
{
    auto at = std::find_if(m_panes.begin(), m_panes.end(),
                           [pane](const CFrameTreePtr<CFramePane>& held) { return held.get() == pane; });
    return at == m_panes.end() ? -1 : static_cast<int>(at - m_panes.begin());
}

// Hands the pane to the tree, so no other CFrameTreePtr may hold it at that time. With the sibling
// at index 2 the pane gets index 2 and the sibling moves to 3; a sibling that is not in the list
// puts the pane at the head.
void CFramesetNode::InsertPaneBefore(CFramePane* pane, CFramePane* sibling, CFramesetUndoRecord* record)
{
    if (record) record->AddAction(std::make_unique<CPaneInsertBeforeAction>(this, pane, sibling));
    int at = IndexOf(sibling);
    m_panes.insert(m_panes.begin() + (at < 0 ? 0 : at), CFrameTreePtr<CFramePane>(pane));
    pane->m_pParent = this;
    pane->m_bDetached = false;
    m_pElement->RequestRelayout();
}

void CFramesetNode::InsertPaneAfter(CFramePane* pane, CFramePane* sibling, CFramesetUndoRecord* record)
{
    if (record) record->AddAction(std::make_unique<CPaneInsertAfterAction>(this, pane, sibling));
    // A sibling at index 2 gives position 3. A null or unknown sibling gives position 0, which is
    // how CPaneRemoveAction brings back a pane that was first.
    int at = sibling ? IndexOf(sibling) : -1;
    m_panes.insert(m_panes.begin() + (at < 0 ? 0 : at + 1), CFrameTreePtr<CFramePane>(pane));
    pane->m_pParent = this;
    pane->m_bDetached = false;
    m_pElement->RequestRelayout();
}

void CFramesetNode::RemovePane(CFramePane* pane, CFramesetUndoRecord* record)
{
    int at = IndexOf(pane);
    if (at < 0) return;
    // The left neighbour marks the place: removing the second of three panes records the first
    // one, and the undo inserts after it, at index 1 again. Null stands for a pane that was first.
    if (record)
        record->AddAction(std::make_unique<CPaneRemoveAction>(
            this, pane, at > 0 ? m_panes[static_cast<size_t>(at) - 1].get() : nullptr));
    // Taken out before the erase and let go last, because the reset frees the pane when no action
    // holds a reference; the pane must not be touched afterwards.
    CFrameTreePtr<CFramePane> removed = std::move(m_panes[static_cast<size_t>(at)]);
    m_panes.erase(m_panes.begin() + at);
    pane->m_pParent = this;
    // Detached: the undo action that took it out holds it.
    removed.reset();
}

// --- Root ----------------------------------------------------------------------------------------

CFrameRootNode::CFrameRootNode(CFramesetElement* element, CFrameTreePtr<CFramesetNode> top)
    : CFrameNode(element), m_pTop(std::move(top))
{
}

CFrameRootNode::~CFrameRootNode()
{
    // The frames go before the noframes page; one an undo action still holds lives on detached.
    m_pTop.reset();
    m_pNoFrames.reset();
}

void CFrameRootNode::RecalcSizes()
{
    m_pTop->RecalcSizes();
}

void CFrameRootNode::WriteHtml(CHtmlFormatter& out)
{
    m_pTop->WriteHtml(out);
    if (m_pNoFrames) m_pNoFrames->WriteHtml(out);
}

// The node must not be null, nor the one already attached: reset would then let go of the very
// node it is meant to keep.
void CFrameRootNode::AttachNoFrames(CNoFramesNode* node, CFramesetUndoRecord* record)
{
    if (record) record->AddAction(std::make_unique<CNoFramesAttachAction>(this, node));
    m_pNoFrames.reset(node);
    node->m_bDetached = false;
    node->Show();
    m_bNoFramesShown = true;
}

void CFrameRootNode::DetachNoFrames(CFramesetUndoRecord* record)
{
    CNoFramesNode* node = m_pNoFrames.get();
    if (!node) return;
    // The action takes its reference while the root still holds the node. Without a record the
    // reset below may free it, so Hide comes first.
    if (record) record->AddAction(std::make_unique<CNoFramesDetachAction>(this, node));
    node->Hide();
    // Detached: the undo action that took it out holds it.
    m_pNoFrames.reset();
    m_bNoFramesShown = false;
}

// --- Noframes ------------------------------------------------------------------------------------

CNoFramesNode::CNoFramesNode(CFramesetElement* element)
    : CFrameNode(element), m_pHolder(MakeFramePageHolder(element, *this))
{
    // Registered under the holder's undo owner for as long as the node exists, also while it is
    // detached and held by an undo action.
    element->RegisterPage(m_pHolder->GetUndoOwner());
}

CNoFramesNode::~CNoFramesNode()
{
    // Calls into the element, which therefore has to outlive the last reference to the node, those
    // of undo actions included.
    m_pElement->UnregisterPage(m_pHolder->GetUndoOwner());
}

void CNoFramesNode::BuildFromParse(const ParseNode* noframes)
{
    auto page = NewFramePage(m_pElement, CHTMLDoc::NoFramesView);
    if (noframes && noframes->firstChild) {
        page->Clear();
        CParseState state;
        CComposite* cursor = page.get();
        BuildElementTree(noframes->firstChild, *page, cursor, state);
        MarkParagraphsReadEmpty(*page);
        page->AppendChild(new CEOD(), nullptr);
        page->m_bLoaded = true;
        m_pElement->KeepBuildMessages(page->TakeBuildMessages());
    }
    m_pHolder->SetPage(std::move(page));
}

void CNoFramesNode::WriteHtml(CHtmlFormatter& out)
{
    out.WriteString("<noframes>\n");
    m_pHolder->GetPage().WriteBody(out);
    out.WriteString("\n</noframes>\n");
}

// --- Actions -------------------------------------------------------------------------------------

CPaneInsertBeforeAction::CPaneInsertBeforeAction(CFramesetNode* frameset, CFramePane* pane, CFramePane* sibling)
    : m_pFrameset(frameset), m_pPane(pane), m_pSibling(sibling)
{
}
void CPaneInsertBeforeAction::Undo(CEditTransaction*)
{
    m_pFrameset->RemovePane(m_pPane.get(), nullptr);
}
void CPaneInsertBeforeAction::Redo(CEditTransaction*)
{
    m_pFrameset->InsertPaneBefore(m_pPane.get(), m_pSibling, nullptr);
}

CPaneInsertAfterAction::CPaneInsertAfterAction(CFramesetNode* frameset, CFramePane* pane, CFramePane* sibling)
    : m_pFrameset(frameset), m_pPane(pane), m_pSibling(sibling)
{
}
void CPaneInsertAfterAction::Undo(CEditTransaction*)
{
    m_pFrameset->RemovePane(m_pPane.get(), nullptr);
}
void CPaneInsertAfterAction::Redo(CEditTransaction*)
{
    m_pFrameset->InsertPaneAfter(m_pPane.get(), m_pSibling, nullptr);
}

CPaneRemoveAction::CPaneRemoveAction(CFramesetNode* frameset, CFramePane* pane, CFramePane* before)
    : m_pFrameset(frameset), m_pPane(pane), m_pBefore(before)
{
}
void CPaneRemoveAction::Undo(CEditTransaction*)
{
    m_pFrameset->InsertPaneAfter(m_pPane.get(), m_pBefore, nullptr);
}
void CPaneRemoveAction::Redo(CEditTransaction*)
{
    m_pFrameset->RemovePane(m_pPane.get(), nullptr);
}

// Runs the full attribute change: undoing a new source first offers the current page for saving
// and then loads the page of the earlier source.
void CFrameAttributesAction::Undo(CEditTransaction*)
{
    m_pFrame->SetAttributes(m_before, nullptr);
}
void CFrameAttributesAction::Redo(CEditTransaction*)
{
    m_pFrame->SetAttributes(m_after, nullptr);
}

void CPaneHideAction::Undo(CEditTransaction*)
{
    m_pPane->Show(nullptr);
}
void CPaneHideAction::Redo(CEditTransaction*)
{
    m_pPane->Hide(nullptr);
}

void CPaneShowAction::Undo(CEditTransaction*)
{
    m_pPane->Hide(nullptr);
}
void CPaneShowAction::Redo(CEditTransaction*)
{
    m_pPane->Show(nullptr);
}

void CPaneSizeAction::Undo(CEditTransaction*)
{
    m_pPane->SetSizeEntry(m_before, nullptr);
}
void CPaneSizeAction::Redo(CEditTransaction*)
{
    m_pPane->SetSizeEntry(m_after, nullptr);
}

CPaneContentAction::CPaneContentAction(CFramePane* pane, CFrameNode* stored) : m_pPane(pane), m_pStored(stored) {}
// Exchanges the two nodes, so the same call works both ways: with A in the pane and B stored, it
// puts B in and stores A, and the next call turns that back.
void CPaneContentAction::Swap()
{
    // The pane takes the stored node back into the tree; the action holds what it let go.
    m_pStored = m_pPane->SetContent(CFrameTreePtr<CFrameNode>(m_pStored.get()), nullptr);
    m_pPane->m_pElement->RequestRelayout();
}

CNoFramesAttachAction::CNoFramesAttachAction(CFrameRootNode* root, CNoFramesNode* node) : m_pRoot(root), m_pNode(node)
{
}
void CNoFramesAttachAction::Undo(CEditTransaction*)
{
    m_pRoot->DetachNoFrames(nullptr);
}
void CNoFramesAttachAction::Redo(CEditTransaction*)
{
    m_pRoot->AttachNoFrames(m_pNode.get(), nullptr);
}

CNoFramesDetachAction::CNoFramesDetachAction(CFrameRootNode* root, CNoFramesNode* node) : m_pRoot(root), m_pNode(node)
{
}
void CNoFramesDetachAction::Undo(CEditTransaction*)
{
    // The node comes back with the page and edits it had, because the action held the node itself
    // and not a copy.
    m_pRoot->AttachNoFrames(m_pNode.get(), nullptr);
}
void CNoFramesDetachAction::Redo(CEditTransaction*)
{
    m_pRoot->DetachNoFrames(nullptr);
}
