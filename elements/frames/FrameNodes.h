#pragma once
// The frames designer's layout tree: a frameset page holds one CFramesetElement, which owns a
// tree of panes (rectangles of the designer) and content nodes (empty container, nested
// frameset, the root, a frame with its own page, the noframes alternative). The tree knows no
// window: the page view draws the panes from the rectangles ComputePaneLayout gives and shows
// each frame's page in its region.
//
// Panes and nodes are reference counted: one taken out of the tree by an undoable edit lives on
// (detached) while an undo action holds it, and is freed when the last reference goes.

#include "elements/frames/FrameSizeList.h"
#include "platform/core/CString.h"
#include "platform/core/RefCounted.h"
#include "platform/core/WinTypes.h"

#include <memory>
#include <vector>

class CFramesetElement;
class CFramesetNode;
class CFramesetUndoRecord;
class CFrameRootNode;
class CHtmlFormatter;
class CHTMLDoc;
struct ParseNode;

// What shows the page of a frame or of the noframes alternative, and owns it: a page view on
// screen, or just the page without one. The node reaches its page only through it and replaces
// the page whole, never rebuilding it in place, so that a view never shows a half-built tree.
class IFramePageHolder
{
public:
    virtual ~IFramePageHolder() = default;
    virtual CHTMLDoc& GetPage() const = 0;
    virtual void SetPage(std::unique_ptr<CHTMLDoc> page) = 0;
    // Whose steps in the undo history the page's edits are.
    virtual const void* GetUndoOwner() const = 0;
};

// The attributes of one frame, as the properties sheet and the undo action pass them.
struct CFrameAttributes
{
    CString source;
    CString name;
    int scrolling = 0; // 0 auto, 1 yes, 2 no
    bool resizable = true;
    int marginWidth = -1; // the two further words (the frame's margins); -1 when not given
    int marginHeight = -1;
    // The frame tag's other attributes, as the page wrote them (" frameborder=0").
    CString extraAttributes;

    // Margins and other attributes do not take part: they are carried, never edited.
    bool operator==(const CFrameAttributes& other) const
    {
        return source == other.source && name == other.name && scrolling == other.scrolling &&
               resizable == other.resizable;
    }
};

// A pane or content node of the tree. The place that holds it in the tree (a frameset's pane
// list, a pane, the root, the element) keeps it until it lets it go, which marks it detached;
// undo actions count their references beside that. It is freed when both are gone.
class CFrameTreeItem : public CRefCounted
{
public:
    // The tree lets the item go: freed now unless an undo action still holds it.
    void LeaveTree()
    {
        m_bDetached = true;
        FreeIfUnreferenced();
    }

    bool m_bDetached = false;

protected:
    bool IsKeptByOwner() const override { return !m_bDetached; }
};

// The tree's own hold on an item: going, it lets the item go (LeaveTree) instead of deleting it.
struct CFrameTreeRelease
{
    void operator()(CFrameTreeItem* item) const { item->LeaveTree(); }
};
template <class T> using CFrameTreePtr = std::unique_ptr<T, CFrameTreeRelease>;
template <class T, class... Args> CFrameTreePtr<T> MakeFrameTreeItem(Args&&... args)
{
    return CFrameTreePtr<T>(new T(std::forward<Args>(args)...));
}

class CFrameNode : public CFrameTreeItem
{
public:
    enum Kind { EmptyKind, FramesetKind, RootKind, PageKind, NoFramesKind };

    explicit CFrameNode(CFramesetElement* element) : m_pElement(element) {}
    virtual ~CFrameNode() = default;
    CFrameNode(const CFrameNode&) = delete;
    CFrameNode& operator=(const CFrameNode&) = delete;

    virtual Kind GetKind() const = 0;
    virtual void RecalcSizes() {}
    virtual void WriteHtml(CHtmlFormatter& out) = 0;
    // The first frame whose page can be edited (a frame page without a fixed source).
    virtual CFrameNode* GetEditableFrame() { return nullptr; }
    virtual COLORREF GetBackgroundColor() const = 0;
    virtual void Hide() { m_bShown = false; }
    virtual void Show() { m_bShown = true; }

    bool m_bShown = true;
    CFramesetElement* m_pElement;
};

// One rectangle of the designer with its size entry and its content.
class CFramePane : public CFrameTreeItem
{
public:
    CFramePane(CFramesetElement* element, const CFrameSizeEntry& entry, CFrameTreePtr<CFrameNode> content);
    CFramePane(const CFramePane&) = delete;
    CFramePane& operator=(const CFramePane&) = delete;

    void WriteHtml(CHtmlFormatter& out);
    void Hide(CFramesetUndoRecord* record);
    void Show(CFramesetUndoRecord* record);
    void SetSizeEntry(const CFrameSizeEntry& entry, CFramesetUndoRecord* record);
    // Puts the node in as content and answers the previous content, detached: it lives while
    // the answer (or, with a record, the record's action) holds it.
    CRefPtr<CFrameNode> SetContent(CFrameTreePtr<CFrameNode> node, CFramesetUndoRecord* record);
    CFrameNode* GetContent() const { return m_pContent.get(); }

    CFrameSizeEntry m_entry;
    CFramesetNode* m_pParent = nullptr;
    CFramesetElement* m_pElement;
    bool m_bShown = true;

private:
    CFrameTreePtr<CFrameNode> m_pContent;
};

// A pane that holds no frame yet.
class CEmptyFrameNode : public CFrameNode
{
public:
    using CFrameNode::CFrameNode;
    Kind GetKind() const override { return EmptyKind; }
    void WriteHtml(CHtmlFormatter& out) override;
    COLORREF GetBackgroundColor() const override { return 0x808000; }
};

class CFramesetNode : public CFrameNode
{
public:
    // Orientation: 0 rows, 1 columns.
    CFramesetNode(CFramesetElement* element, int orientation);
    ~CFramesetNode() override;

    Kind GetKind() const override { return FramesetKind; }
    void RecalcSizes() override;
    void WriteHtml(CHtmlFormatter& out) override;
    CFrameNode* GetEditableFrame() override;
    COLORREF GetBackgroundColor() const override { return 0xFFFF00; }
    void Hide() override;
    void Show() override;

    // Builds the panes from a parsed frameset record.
    void BuildFromParse(const ParseNode* frameset);
    // One empty-container pane per entry.
    void BuildEmpty(const std::vector<CFrameSizeEntry>& entries);

    void InsertPaneBefore(CFramePane* pane, CFramePane* sibling, CFramesetUndoRecord* record);
    // After the sibling; at the head when the sibling is null.
    void InsertPaneAfter(CFramePane* pane, CFramePane* sibling, CFramesetUndoRecord* record);
    void RemovePane(CFramePane* pane, CFramesetUndoRecord* record);
    void RelayoutPanes() { RecalcSizes(); }

    // The panes in document order, as they stand now.
    std::vector<CFramePane*> GetPanes() const;
    int IndexOf(const CFramePane* pane) const;

    int m_nOrientation;
    CFramePane* m_pParentPane = nullptr; // the pane that holds this node; null for the top frameset
    // The frameset tag's other attributes as the page wrote them (" frameborder=0 border=0").
    CString m_strExtraAttributes;

private:
    std::vector<CFrameTreePtr<CFramePane>> m_panes; // in document order
};

// The noframes alternative: an ordinary page.
class CNoFramesNode : public CFrameNode
{
public:
    explicit CNoFramesNode(CFramesetElement* element);
    ~CNoFramesNode() override;
    Kind GetKind() const override { return NoFramesKind; }
    void WriteHtml(CHtmlFormatter& out) override;
    COLORREF GetBackgroundColor() const override { return 0xC0C0C0; }
    // The page from the noframes record's children (empty when it has none).
    void BuildFromParse(const ParseNode* noframes);
    CHTMLDoc& GetPage() { return m_pHolder->GetPage(); }
    IFramePageHolder& GetHolder() { return *m_pHolder; }

private:
    std::unique_ptr<IFramePageHolder> m_pHolder;
};

class CFrameRootNode : public CFrameNode
{
public:
    CFrameRootNode(CFramesetElement* element, CFrameTreePtr<CFramesetNode> top);
    ~CFrameRootNode() override;

    Kind GetKind() const override { return RootKind; }
    void RecalcSizes() override;
    void WriteHtml(CHtmlFormatter& out) override;
    CFrameNode* GetEditableFrame() override { return m_pTop->GetEditableFrame(); }
    COLORREF GetBackgroundColor() const override { return 0xFFFF00; }

    void AttachNoFrames(CNoFramesNode* node, CFramesetUndoRecord* record);
    void DetachNoFrames(CFramesetUndoRecord* record);

    CFramesetNode* GetTop() const { return m_pTop.get(); }
    CNoFramesNode* GetNoFrames() const { return m_pNoFrames.get(); }
    bool m_bNoFramesShown = false;

private:
    CFrameTreePtr<CFramesetNode> m_pTop;      // never null
    CFrameTreePtr<CNoFramesNode> m_pNoFrames; // while attached
};

// A frame: its attributes and its own page.
class CFramePageNode : public CFrameNode
{
public:
    CFramePageNode(CFramesetElement* element, const CFrameAttributes& attributes);
    ~CFramePageNode() override;

    Kind GetKind() const override { return PageKind; }
    void WriteHtml(CHtmlFormatter& out) override;
    CFrameNode* GetEditableFrame() override;
    COLORREF GetBackgroundColor() const override { return 0xC0C0C0; }
    void Hide() override;
    void Show() override;

    // A page whose source cannot be edited here (read only, remote or outside the web): shown,
    // never saved.
    bool HasPageSource() const { return m_bReadOnly || m_bLocked; }
    // Resolves the source and loads the page behind it.
    void LoadFramePage(bool fetch);
    // False when the user cancelled saving the page a new source replaces, or that save failed:
    // nothing changed.
    bool SetAttributes(const CFrameAttributes& attributes, CFramesetUndoRecord* record);
    const CFrameAttributes& GetAttributes() const { return m_attributes; }
    CHTMLDoc& GetPage() { return m_pHolder->GetPage(); }
    IFramePageHolder& GetHolder() { return *m_pHolder; }
    const void* GetUndoOwner() const { return m_pHolder->GetUndoOwner(); }
    // The frameset element the frame's own page holds, or null.
    CFramesetElement* GetNestedFrameset() const;

    // Whether the page differs from what was loaded or last saved.
    bool IsModified() const;
    // The bytes the page writes now.
    std::string WritePageBytes() const;

    // A chosen location for a frame that had none: the page stays as it is.
    void SetSourceForSave(const CFrameAttributes& attributes, const CString& file)
    {
        m_attributes = attributes;
        m_strLocalFile = file;
    }

    // Location flags.
    bool m_bReadOnly = false;
    bool m_bRemote = false;
    // The location may not be written from here: outside the web folder, in a missing folder, or
    // a page that is being loaded (a frame that refers back to it).
    bool m_bLocked = false;
    CString m_strLocalFile; // the resolved file ("" when none)

private:
    CFrameAttributes m_attributes;
    std::unique_ptr<IFramePageHolder> m_pHolder;
    std::string m_savedBytes;   // the page as loaded or last saved
    bool m_bNameListed = false; // the name is in g_frameNames

public:
    // After a successful save: the page as written is the page as saved.
    void NoteSaved(std::string bytes) { m_savedBytes = std::move(bytes); }
};

// The holder of a new page for a frame or noframes node of the element: the host's (a view on
// screen), else one that only keeps the page. The page it starts with is new and empty.
std::unique_ptr<IFramePageHolder> MakeFramePageHolder(CFramesetElement* element, CFrameNode& node);
// A new empty page of the element's frames (view kind FrameView or NoFramesView).
std::unique_ptr<CHTMLDoc> NewFramePage(CFramesetElement* element, int viewKind);

// Where a frame's source leads. Only a file inside the web folder is ever written; a source that
// leads elsewhere ("..", an absolute path, a symbolic link out of the web) is locked.
struct FrameLocation
{
    CString file; // the local file ("" when none)
    bool remote = false;
    bool outside = false;
    bool locked = false;
    bool folderFound = true;
    bool folderAccessible = true; // false when the folder exists but may not be read
    bool fileFound = false;
};
// `webFolder` empty: the folder of the frameset page bounds the frames.
FrameLocation ResolveFrameSource(const CString& webFolder, const CString& pagePath, const CString& source);

// A pane's place in the designer, in the window's coordinates.
struct CPaneRect
{
    const CFramePane* pane = nullptr; // null for the noframes area
    int depth = 0;                    // 0 for the top frameset's panes
    int x = 0, y = 0, width = 0, height = 0;
};
