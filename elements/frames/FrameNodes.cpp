#include "elements/frames/FrameNodes.h"

#include "elements/Page.h"
#include "elements/frames/FrameActions.h"
#include "elements/frames/FramesetElement.h"
#include "elements/frames/NameRefList.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>

void CFrameNode::Release()
{
    if (--m_nRefCount <= 0 && m_bDetached) delete this;
}

// --- Panes ---------------------------------------------------------------------------------------

CFramePane::CFramePane(CFramesetElement* element, const CFrameSizeEntry& entry, CFrameNode* content)
    : m_entry(entry), m_pElement(element), m_pContent(content)
{
}

CFramePane::~CFramePane()
{
    // A content an undo action still holds is freed by that action's last release.
    if (m_pContent->m_nRefCount > 0)
        m_pContent->m_bDetached = true;
    else
        delete m_pContent;
}

void CFramePane::Release()
{
    if (--m_nRefCount <= 0 && m_bDetached) delete this;
}

void CFramePane::WriteHtml(CHtmlFormatter& out)
{
    m_pContent->WriteHtml(out);
}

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
    if (record) record->AddAction(std::make_unique<CPaneSizeAction>(this, m_entry, entry));
    m_entry = entry;
}

void CFramePane::SetContent(CFrameNode*& node, CFramesetUndoRecord* record)
{
    CFrameNode* current = m_pContent;
    if (record)
        record->AddAction(std::make_unique<CPaneContentAction>(this, current));
    else
        current->AddRef(); // it now lives in the calling action
    current->Hide();
    current->m_bDetached = true;
    m_pContent = node;
    node = current;
    m_pContent->m_bDetached = false;
    if (!record) --m_pContent->m_nRefCount; // it left the calling action, which no longer frees it
    m_pContent->Show();
    if (m_pContent->GetKind() == CFrameNode::FramesetKind)
        static_cast<CFramesetNode*>(m_pContent)->m_pParentPane = this;
}

// --- Page holders -------------------------------------------------------------------------------

namespace {
// Keeps the page of a frame that no view shows.
class CPlainPageHolder : public IFramePageHolder
{
public:
    CHTMLDoc& GetPage() const override { return *m_page; }
    void SetPage(std::unique_ptr<CHTMLDoc> page) override { m_page = std::move(page); }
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
    for (CFramePane* pane : m_panes) {
        if (pane->m_nRefCount > 0) {
            pane->m_bDetached = true;
            pane->m_pParent = nullptr;
        } else
            delete pane;
    }
}

void CFramesetNode::BuildFromParse(const ParseNode* frameset)
{
    auto* record = frameset ? dynamic_cast<const FramesetRecord*>(frameset->record) : nullptr;
    CFrameSizeList sizes(record && record->sizes ? CString(record->sizes) : CString(), frameset);
    int index = 0;
    for (const ParseNode* child = frameset ? frameset->firstChild : nullptr; child; child = child->next, ++index) {
        CFrameNode* content = nullptr;
        if (child->code == HC_FRAME) {
            auto* frame = dynamic_cast<const FrameRecord*>(child->record);
            if (frame && !frame->container) {
                CFrameAttributes attributes;
                attributes.source = frame->src ? frame->src : "";
                attributes.name = frame->name ? frame->name : "";
                // The parser counts 0 no, 1 yes, 2 auto; the frame keeps 0 auto, 1 yes, 2 no.
                attributes.scrolling = frame->scrolling == 0 ? 2 : frame->scrolling == 1 ? 1 : 0;
                attributes.resizable = frame->resizable != 0;
                attributes.marginWidth = frame->marginWidth;
                attributes.marginHeight = frame->marginHeight;
                auto* page = new CFramePageNode(m_pElement, attributes);
                content = page;
                page->LoadFramePage(true);
            }
        } else if (child->code == HC_FRAMESET && child->firstChild) {
            auto* nested =
                new CFramesetNode(m_pElement, dynamic_cast<const FramesetRecord*>(child->record)
                                                  ? static_cast<const FramesetRecord*>(child->record)->orientation
                                                  : 0);
            nested->BuildFromParse(child);
            content = nested;
        }
        // Every pane needs a content: anything else is an empty container.
        if (!content) content = new CEmptyFrameNode(m_pElement);
        auto* pane = new CFramePane(m_pElement, sizes[index], content);
        pane->m_pParent = this;
        if (content->GetKind() == FramesetKind) static_cast<CFramesetNode*>(content)->m_pParentPane = pane;
        m_panes.push_back(pane);
    }
}

void CFramesetNode::BuildEmpty(const std::vector<CFrameSizeEntry>& entries)
{
    for (const CFrameSizeEntry& entry : entries) {
        auto* pane = new CFramePane(m_pElement, entry, new CEmptyFrameNode(m_pElement));
        pane->m_pParent = this;
        m_panes.push_back(pane);
    }
    RecalcSizes();
}

void CFramesetNode::RecalcSizes()
{
    std::vector<CFrameSizeEntry> entries;
    for (CFramePane* pane : m_panes)
        entries.push_back(pane->m_entry);
    ComputeFrameSizes(entries);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i]->m_entry = entries[i];
        m_panes[i]->GetContent()->RecalcSizes();
    }
}

void CFramesetNode::WriteHtml(CHtmlFormatter& out)
{
    CString text = m_nOrientation == 1 ? "<frameset cols=\"" : "<frameset rows=\"";
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (i) text += ",";
        text += CFrameSizeList::FormatEntry(m_panes[i]->m_entry);
    }
    text += "\">\n";
    out.WriteString(text);
    for (CFramePane* pane : m_panes)
        pane->WriteHtml(out);
    out.WriteString("</frameset>\n");
}

CFrameNode* CFramesetNode::GetEditableFrame()
{
    for (CFramePane* pane : m_panes)
        if (CFrameNode* frame = pane->GetContent()->GetEditableFrame()) return frame;
    return nullptr;
}

void CFramesetNode::Hide()
{
    for (CFramePane* pane : m_panes)
        pane->GetContent()->Hide();
    m_bShown = false;
}

void CFramesetNode::Show()
{
    for (CFramePane* pane : m_panes)
        pane->GetContent()->Show();
    m_bShown = true;
}

int CFramesetNode::IndexOf(const CFramePane* pane) const
{
    auto at = std::find(m_panes.begin(), m_panes.end(), pane);
    return at == m_panes.end() ? -1 : static_cast<int>(at - m_panes.begin());
}

void CFramesetNode::InsertPaneBefore(CFramePane* pane, CFramePane* sibling, CFramesetUndoRecord* record)
{
    if (record) record->AddAction(std::make_unique<CPaneInsertBeforeAction>(this, pane, sibling));
    int at = IndexOf(sibling);
    m_panes.insert(m_panes.begin() + (at < 0 ? 0 : at), pane);
    pane->m_pParent = this;
    pane->m_bDetached = false;
    m_pElement->RequestRelayout();
}

void CFramesetNode::InsertPaneAfter(CFramePane* pane, CFramePane* sibling, CFramesetUndoRecord* record)
{
    if (record) record->AddAction(std::make_unique<CPaneInsertAfterAction>(this, pane, sibling));
    int at = sibling ? IndexOf(sibling) : -1;
    m_panes.insert(m_panes.begin() + (at < 0 ? 0 : at + 1), pane);
    pane->m_pParent = this;
    pane->m_bDetached = false;
    m_pElement->RequestRelayout();
}

void CFramesetNode::RemovePane(CFramePane* pane, CFramesetUndoRecord* record)
{
    int at = IndexOf(pane);
    if (at < 0) return;
    if (record)
        record->AddAction(
            std::make_unique<CPaneRemoveAction>(this, pane, at > 0 ? m_panes[static_cast<size_t>(at) - 1] : nullptr));
    m_panes.erase(m_panes.begin() + at);
    pane->m_pParent = this;
    pane->m_bDetached = true;
}

// --- Root ----------------------------------------------------------------------------------------

CFrameRootNode::CFrameRootNode(CFramesetElement* element, CFramesetNode* top) : CFrameNode(element), m_pTop(top) {}

CFrameRootNode::~CFrameRootNode()
{
    delete m_pTop;
    if (m_pNoFrames) {
        if (m_pNoFrames->m_nRefCount > 0)
            m_pNoFrames->m_bDetached = true;
        else
            delete m_pNoFrames;
    }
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

void CFrameRootNode::AttachNoFrames(CNoFramesNode* node, CFramesetUndoRecord* record)
{
    if (record) record->AddAction(std::make_unique<CNoFramesAttachAction>(this, node));
    m_pNoFrames = node;
    node->m_bDetached = false;
    node->Show();
    m_bNoFramesShown = true;
}

void CFrameRootNode::DetachNoFrames(CFramesetUndoRecord* record)
{
    CNoFramesNode* node = m_pNoFrames;
    if (!node) return;
    if (record) record->AddAction(std::make_unique<CNoFramesDetachAction>(this, node));
    node->Hide();
    node->m_bDetached = true;
    m_pNoFrames = nullptr;
    m_bNoFramesShown = false;
}

// --- Noframes ------------------------------------------------------------------------------------

CNoFramesNode::CNoFramesNode(CFramesetElement* element)
    : CFrameNode(element), m_pHolder(MakeFramePageHolder(element, *this))
{
    element->RegisterPage(m_pHolder->GetUndoOwner());
}

CNoFramesNode::~CNoFramesNode()
{
    m_pElement->UnregisterPage(m_pHolder->GetUndoOwner());
}

void CNoFramesNode::BuildFromParse(const ParseNode* noframes)
{
    auto page = NewFramePage(m_pElement, CHTMLDoc::NoFramesView);
    if (noframes && noframes->firstChild) {
        page->Clear();
        CParseState state;
        CComposite* cursor = page.get();
        for (ParseNode* child = noframes->firstChild; child; child = child->next)
            BuildElementTree(child, child, *page, cursor, state);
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
    pane->AddRef();
}
void CPaneInsertBeforeAction::Undo(CEditTransaction*)
{
    m_pFrameset->RemovePane(m_pPane, nullptr);
}
void CPaneInsertBeforeAction::Redo(CEditTransaction*)
{
    m_pFrameset->InsertPaneBefore(m_pPane, m_pSibling, nullptr);
}

CPaneInsertAfterAction::CPaneInsertAfterAction(CFramesetNode* frameset, CFramePane* pane, CFramePane* sibling)
    : m_pFrameset(frameset), m_pPane(pane), m_pSibling(sibling)
{
    pane->AddRef();
}
void CPaneInsertAfterAction::Undo(CEditTransaction*)
{
    m_pFrameset->RemovePane(m_pPane, nullptr);
}
void CPaneInsertAfterAction::Redo(CEditTransaction*)
{
    m_pFrameset->InsertPaneAfter(m_pPane, m_pSibling, nullptr);
}

CPaneRemoveAction::CPaneRemoveAction(CFramesetNode* frameset, CFramePane* pane, CFramePane* before)
    : m_pFrameset(frameset), m_pPane(pane), m_pBefore(before)
{
    pane->AddRef();
}
void CPaneRemoveAction::Undo(CEditTransaction*)
{
    m_pFrameset->InsertPaneAfter(m_pPane, m_pBefore, nullptr);
}
void CPaneRemoveAction::Redo(CEditTransaction*)
{
    m_pFrameset->RemovePane(m_pPane, nullptr);
}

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

CPaneContentAction::CPaneContentAction(CFramePane* pane, CFrameNode* stored) : m_pPane(pane), m_pStored(stored)
{
    stored->AddRef();
}
void CPaneContentAction::Swap()
{
    m_pPane->SetContent(m_pStored, nullptr);
    m_pPane->m_pElement->RequestRelayout();
}

CNoFramesAttachAction::CNoFramesAttachAction(CFrameRootNode* root, CNoFramesNode* node) : m_pRoot(root), m_pNode(node)
{
    node->AddRef();
}
CNoFramesAttachAction::~CNoFramesAttachAction()
{
    m_pNode->Release();
}
void CNoFramesAttachAction::Undo(CEditTransaction*)
{
    m_pRoot->DetachNoFrames(nullptr);
}
void CNoFramesAttachAction::Redo(CEditTransaction*)
{
    m_pRoot->AttachNoFrames(m_pNode, nullptr);
}

CNoFramesDetachAction::CNoFramesDetachAction(CFrameRootNode* root, CNoFramesNode* node) : m_pRoot(root), m_pNode(node)
{
    node->AddRef();
}
CNoFramesDetachAction::~CNoFramesDetachAction()
{
    m_pNode->Release();
}
void CNoFramesDetachAction::Undo(CEditTransaction*)
{
    m_pRoot->AttachNoFrames(m_pNode, nullptr);
}
void CNoFramesDetachAction::Redo(CEditTransaction*)
{
    m_pRoot->DetachNoFrames(nullptr);
}
