#pragma once
// The base of every element that holds other elements. It owns an ordered child list and gives
// the program one set of child-list edits that take an optional edit transaction and record
// undo actions, the structural edits that split, merge, wrap, dissolve and replace containers,
// and the walks from a container to its first or last leaf.
//
// A "list position" is named by the child that stands there; null stands for no position.
// Invariant: every child's parent is this container.

#include "elements/HtmlNode.h"
#include "platform/core/WinTypes.h"

#include <vector>

class CComposite : public CHtmlNode
{
public:
    CComposite();
    ~CComposite() override;

    // --- Root operations --------------------------------------------------------------------
    bool CanHaveName() const override { return true; }
    bool DeleteIfMarked(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;
    bool IsMarked() const override;
    bool UnmarkFirstMarked() override;
    void ClearMark() override;
    bool IsEmpty() const override { return m_children.empty(); }
    bool CollectText(CString& text) const override;
    bool CanBeLinked() const override;
    bool IsAllFlowContent() const override;
    bool ContainsNode(const CHtmlNode* node) const override;
    void MarkDirty() override;
    void MarkDirtyFrom(Path& path) override;
    void MarkDirtyTo(Path& path) override;
    void RegisterName() override;
    void UnregisterName() override;
    void UpdateRegisteredName(const CHtmlNode& oldNode) override;
    bool GetFirstPosition(CElementPos& pos) override;
    bool GetLastPosition(CElementPos& pos) override;

    // --- Container operations ---------------------------------------------------------------
    // Deletes the whole subtree below this container (a tree being thrown away). A child that
    // an undo action still holds is only detached; the action frees it when it lets go.
    virtual void DeleteAllChildren();
    virtual bool CanContain(const CHtmlNode* node) const = 0;
    virtual void AddChild(CHtmlNode* node, CEditTransaction* transaction);
    virtual CHtmlNode* DetachLastChild(CEditTransaction* transaction);
    virtual CHtmlNode* DetachFirstChild(CEditTransaction* transaction);
    virtual void AddFirstChild(CHtmlNode* node, CEditTransaction* transaction);
    // Tree building: takes the node (wrapping inline content into a new text block, handing what
    // it cannot hold to its parent) and answers the new cursor.
    virtual CComposite* AddContent(CHtmlNode* node);
    // Wraps the node into a new text block and inserts that next to the child.
    virtual void InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int paraFormat, CElementPos* pos,
                                       CEditTransaction* transaction);
    // Inserts the children of a pasted fragment one by one next to the child, in order.
    virtual void InsertNodeList(CComposite* source, CHtmlNode* child, bool after, CElementPos* pos,
                                CEditTransaction* transaction);
    virtual void InsertNodeNextTo(CHtmlNode* node, CHtmlNode* child, bool after, CElementPos* pos,
                                  CEditTransaction* transaction);
    virtual void InsertChildNextToAndRegister(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                              CEditTransaction* transaction);
    virtual void MergeOrInsertNextTo(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                     CEditTransaction* transaction);
    virtual void ReplaceWithContainer(CComposite* newContainer, CEditTransaction* transaction);
    virtual void SplitInto(CComposite* first, CComposite* second, int index, CEditTransaction* transaction);
    virtual void MergeWithNextInto(CComposite* newContainer, CEditTransaction* transaction);

    // Containers whose last child is their own end marker split and merge around it.
    // A container whose first child is its own head marker (a list item's bullet) keeps it too.
    virtual bool KeepsHeadMarker() const { return false; }
    void SplitIntoKeepingEnds(CComposite* first, CComposite* second, int index, CEditTransaction* transaction);
    void MergeWithNextKeepingEnds(CComposite* newContainer, CEditTransaction* transaction);

    // What text blocks and the page tell the leaves below them; those classes answer.
    virtual int GetParaFormat() const { return 10; }
    virtual int GetParagraphStyle() const { return -1; }
    virtual COLORREF GetTextColor() const { return 0; }
    virtual COLORREF GetLinkColor() const { return 0xFF0000; }
    // Passed to every child flagged dirty (the selected blocks). Paragraph-level operations
    // (8 and 9) belong to the text blocks, which override this; here they stop.
    void ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                         CEditTransaction* transaction) override;

    void IncreaseIndent(CEditTransaction* transaction) override;
    bool DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;

    // --- Children -----------------------------------------------------------------------------
    const std::vector<CHtmlNode*>& GetChildren() const { return m_children; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CHtmlNode* GetChildAt(int index) const;
    CHtmlNode* GetFirstChild() const { return m_children.empty() ? nullptr : m_children.front(); }
    CHtmlNode* GetLastChild() const { return m_children.empty() ? nullptr : m_children.back(); }

    // --- Undoable child-list edits --------------------------------------------------------
    // Index -1 inserts at the head, any other index after the child at that index. Answers the
    // index the node now has.
    int InsertChildAtIndex(int index, CHtmlNode* node, CEditTransaction* transaction);
    // Takes the child at the index (0 = first) off the list; it is not released.
    CHtmlNode* RemoveChildAtIndex(int index, CEditTransaction* transaction);
    void InsertChildAfter(CHtmlNode* position, CHtmlNode* node, CEditTransaction* transaction);
    void AppendChild(CHtmlNode* node, CEditTransaction* transaction);
    void InsertFirstChild(CHtmlNode* node, CEditTransaction* transaction);
    void InsertChildBefore(CHtmlNode* position, CHtmlNode* node, CEditTransaction* transaction);
    void RemoveChildAt(CHtmlNode* position, CEditTransaction* transaction);
    CHtmlNode* RemoveFirstChild(CEditTransaction* transaction);
    CHtmlNode* RemoveLastChild(CEditTransaction* transaction);
    void RemoveAllChildren(CEditTransaction* transaction);
    void InsertChildAfterNode(CHtmlNode* existingChild, CHtmlNode* node, CEditTransaction* transaction);
    void InsertChildNextTo(CHtmlNode* node, CHtmlNode* child, bool after, CElementPos* pos,
                           CEditTransaction* transaction);
    // Zero-based index; -2 when the position is not a child of this container. The search starts
    // where the child last stood and widens from there, so it costs what the list changed since.
    int IndexOfChild(const CHtmlNode* position) const;
    // How many children this thread's look-ups of a child's place compared so far: the work of
    // the sibling steps, which a test counts.
    static std::uint64_t GetChildrenCompared() { return s_nChildrenCompared; }

    // --- Structural edits -----------------------------------------------------------------
    void RemoveChildAndPrune(CHtmlNode* child, CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
    void MoveChildrenFrom(CHtmlNode*& child, bool after, CComposite* source, CElementPos* pos,
                          CEditTransaction* transaction);
    void MoveChildrenTo(CComposite* other, CEditTransaction* transaction);
    void Dissolve(CEditTransaction* transaction);
    bool WrapNode(CHtmlNode* node, CEditTransaction* transaction);
    CComposite* SplitAtChildSide(CHtmlNode* child, CComposite*& second, int side, CEditTransaction* transaction);
    CComposite* SplitAtChild(CHtmlNode* child, CComposite*& second, CEditTransaction* transaction)
    {
        return SplitAtChildSide(child, second, 0, transaction);
    }
    CComposite* SplitAfterChild(CHtmlNode* child, CComposite*& second, CEditTransaction* transaction)
    {
        return SplitAtChildSide(child, second, 1, transaction);
    }
    void UnwrapRange(CHtmlNode* firstChild, CHtmlNode* lastChild, CEditTransaction* transaction);
    void SplitAround(CHtmlNode* firstChild, CHtmlNode* lastChild, CEditTransaction* transaction);

    // --- Walks and queries ------------------------------------------------------------------
    int CountContentChildren() const;
    CHtmlNode* GetNextContentSibling() const;
    void MovePositionPastChild(CElementPos* pos);
    CHtmlNode* FirstLeafSkipUnknown();
    CHtmlNode* LastLeafSkipUnknown();
    CHtmlNode* FirstLeaf();
    CHtmlNode* LastLeaf();
    CHtmlNode* FindNextFormControl(const CHtmlNode* after);
    CHtmlNode* FindChildContaining(const CHtmlNode* node) const;
    bool IsAllTextBlank() const;

    void WriteChildrenHtml(CHtmlFormatter& out);
    void WriteMarkedChildren(CHtmlFormatter& out);
    // The writer of containers that hold text: runs with the same font share one font tag, and
    // the character-attribute tags follow from leaf to leaf.
    void WriteChildrenWithFonts(CHtmlFormatter& out, bool markedOnly);

    // The subclasses' own word, copied with the container.
    int m_nExtra = 0;

protected:
    // An empty container with the source's attributes and name: a copy never copies children.
    CComposite(const CComposite& other);

    // Raw list edits that keep the parent links and record nothing.
    void PutInCellOf(CHtmlNode* oldChild, CHtmlNode* newChild);
    void InsertRawAt(int index, CHtmlNode* node);
    void AppendRaw(CHtmlNode* node);
    // The nodes [from, to) appended in their order, as AppendRaw appends one.
    void AppendRawRange(const std::vector<CHtmlNode*>& nodes, std::size_t from, std::size_t to);
    CHtmlNode* TakeLastRaw();
    CHtmlNode* TakeFirstRaw();
    void RemoveRawAt(int index);
    void OnFree() override;

private:
    friend class CHtmlNode;
    friend class CElement;
    // Takes the children off the list and frees those nothing else refers to.
    void ReleaseChildren();

    std::vector<CHtmlNode*> m_children;
    static inline thread_local std::uint64_t s_nChildrenCompared = 0;
};
