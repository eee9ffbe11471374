#pragma once
// The root of every page element: its type code, the reference count that decides when it is
// freed, the mark and dirty flags that selection and layout use, the parent link and the
// element's name.
//
// Ownership: a container's child list owns its children; the reference count (CRefCounted)
// counts further holders (undo actions). The parent is the owner that keeps a node: a node is
// freed only at count 0 and without a parent, so a node taken out of the tree lives on while an
// undo action refers to it.

#include "elements/ElementPos.h"
#include "elements/ElementTypes.h"
#include "platform/core/CString.h"
#include "platform/core/RefCounted.h"

#include <cstdint>
#include <deque>
#include <functional>

class CCharFormat;
class CComposite;
class CEditTransaction;
class CHtmlFormatter;
class CLayoutContext;

class CHtmlNode : public CRefCounted
{
public:
    using Path = std::deque<CHtmlNode*>;

    // Bits of the flags word.
    static constexpr std::uint32_t FlagTakesCaret = 2;
    static constexpr std::uint32_t FlagContentAtStart = 8;
    static constexpr std::uint32_t DefaultFlags = 0x1F;

    CHtmlNode() = default;
    virtual ~CHtmlNode() = default;
    CHtmlNode& operator=(const CHtmlNode&) = delete;

    // --- Virtual operations ---------------------------------------------------------------
    // A new object of the same class made with the copy constructor (count 0, detached in the
    // sense that no list holds it, though it points at the source's parent until inserted).
    virtual CHtmlNode* Clone() const = 0;
    virtual bool CanHaveName() const;
    virtual void WriteHtml(CHtmlFormatter& out);
    virtual void WriteMarkedHtml(CHtmlFormatter& out);
    virtual CHtmlNode* GetNode() { return this; }
    // Deletes the node (or its marked children) as part of deleting a selection; the two
    // selection ends are kept valid.
    virtual bool DeleteIfMarked(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) = 0;
    virtual bool IsMarked() const { return m_bMark; }
    virtual bool UnmarkFirstMarked() { return true; }
    virtual bool CanDeleteWithSelection() const { return true; }
    virtual void ClearMark() { m_bMark = false; }
    virtual int GetNestingLevel() const { return 0; }
    // Indent in pixels that the node puts before its content (lists, block quotes).
    virtual int GetIndent() const { return 0; }
    // Format > Increase / Decrease Indent at this node.
    virtual void IncreaseIndent(CEditTransaction* transaction);
    virtual bool DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
    // A character-format command reaching the node through the selected containers.
    virtual void ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                                 CEditTransaction* transaction) = 0;
    virtual int GetAlignment() const;
    virtual int GetStartOffset() const { return 0; }
    virtual int GetEndOffset() const { return 1; }
    virtual bool IsEmpty() const = 0;
    virtual bool HasContentAt(const CElementPos& pos) const;
    virtual bool CanDelete() { return true; }
    virtual bool DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
    // When the position stands on this node, moves it to a place the node's removal leaves valid.
    virtual void MovePositionOff(CElementPos* pos);
    // Layout is the layout engine's: every class lays itself out into the context. The engine
    // lives above this library and installs the routine that does it.
    virtual void Layout(CLayoutContext& context);
    using LayoutRoutine = void (*)(CHtmlNode& node, CLayoutContext& context);
    static LayoutRoutine s_layoutRoutine;
    virtual int GetTextLength() const { return 0; }
    virtual bool CollectText(CString& text) const = 0;
    virtual bool CanBeLinked() const = 0;
    virtual bool IsAllFlowContent() const = 0;
    virtual bool IsFlowContent() const { return false; }
    virtual bool ContainsNode(const CHtmlNode* node) const = 0;
    virtual void MarkDirty() = 0;
    virtual void MarkDirtyFrom(Path& path) = 0;
    virtual void MarkDirtyTo(Path& path) = 0;
    virtual CHtmlNode* GetOwningForm() { return nullptr; }
    virtual void RegisterName();
    virtual void UnregisterName();
    virtual void UpdateRegisteredName(const CHtmlNode& oldNode);
    // After an edit took the node out of the tree: without an undo record nothing will put it
    // back, so it is freed unless something still refers to it.
    void FreeIfDropped(CEditTransaction* transaction);
    virtual bool GetFirstPosition(CElementPos& pos) = 0;
    virtual bool GetLastPosition(CElementPos& pos) = 0;
    // The name: a page that stands for a table cell keeps it in its cell, so it may override.
    virtual CString GetName() const;
    virtual void SetName(const CString& name);

    // --- Type -----------------------------------------------------------------------------
    std::uint32_t GetTypeCode() const { return m_nType; }
    bool IsType(std::uint32_t code) const { return ElementType::Matches(m_nType, code); }
    bool SetType(std::uint32_t code)
    {
        m_nType = ElementType::Replace(m_nType, code);
        return true;
    }
    const char* GetClassName() const { return ElementType::ClassNameOf(m_nType); }

    bool IsStructuralMarker() const;
    bool IsInlineContent() const;
    bool IsBlockLevel() const;
    bool IsLinkableLeaf() const { return IsInlineContent() && !IsType(ElementType::Anchor); }

    // --- Flags ----------------------------------------------------------------------------
    void SetMark(bool mark = true) { m_bMark = mark; }
    bool GetMarkFlag() const { return m_bMark; }
    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool dirty) { m_bDirty = dirty; }
    std::uint32_t GetFlags() const { return m_nFlags; }
    void SetFlags(std::uint32_t flags) { m_nFlags = flags; }
    bool TakesCaret() const { return (m_nFlags & FlagTakesCaret) != 0; }
    // The page had a blank right before the element, which a style sheet may show (blocks it
    // shows in one line): the element is written with a blank before it. Only set on a page with
    // a style sheet, so that a plain page is written as it always was.
    void SetBlankBefore(bool blank) { m_bBlankBefore = blank; }
    // Writes that blank (a line end) unless a blank was written last or the element stands in
    // preformatted text, where the page had none dropped.
    void WriteBlankBefore(CHtmlFormatter& out) const;

    // --- Tree -----------------------------------------------------------------------------
    CComposite* GetParent() const { return m_pParent; }
    void SetParent(CComposite* parent) { m_pParent = parent; }
    bool HasParent() const { return m_pParent != nullptr; }
    CHtmlNode* GetNextSibling() const;
    CHtmlNode* GetPrevSibling() const;
    CComposite* FindAncestor(std::uint32_t code) const;
    CComposite* GetHtmlDoc();
    bool GetEnclosingAnchor(CComposite*& anchor) const;
    bool GetImageAnchor(CComposite*& anchor) const;
    bool GetTextAnchor(CComposite*& anchor) const;
    CComposite* GetEnclosingForm() const;
    bool IsInListOfType(std::uint32_t code) const;
    int GetListDepth() const;
    int GetUnNumListDepth() const;
    CComposite* GetEnclosingListItem() const { return FindAncestor(ElementType::ListItem); }
    void MarkAncestorsBelow(const CHtmlNode* top);

    // Sets the dirty flags of everything between two nodes (in document order) and answers
    // their common ancestor.
    static CHtmlNode* MarkRangeDirty(CHtmlNode* first, CHtmlNode* last);
    // The deepest node that holds both; pathA and pathB are left holding the paths below it
    // down to each node.
    static CHtmlNode* FindCommonAncestor(CHtmlNode* a, CHtmlNode* b, Path& pathA, Path& pathB);
    static CHtmlNode* FindCommonContainer(CHtmlNode* a, CHtmlNode* b);
    // True when the callback accepted every node from the first to the last in document order.
    static bool WalkRange(CHtmlNode* first, CHtmlNode* last, const std::function<bool(CHtmlNode*)>& callback);

    CHtmlNode* GetNextLeafSkipUnknown();
    CHtmlNode* GetPrevLeafSkipUnknown();

    // --- Names ----------------------------------------------------------------------------
    void RegisterNameUndoable(CEditTransaction* transaction);
    void UnregisterNameUndoable(CEditTransaction* transaction);

    // --- Edits ----------------------------------------------------------------------------
    // Puts the new node into this node's place in the parent's list. This node is left
    // detached and is not released: whoever replaced it decides (an undo action holds it).
    void ReplaceWith(CHtmlNode* newNode, CEditTransaction* transaction);
    void DetachFromParent(CEditTransaction* transaction);
    // Tree building: hands the node to the cursor's AddContent and takes the element it answers
    // as the new cursor.
    bool AppendTo(CComposite*& cursor);
    // A new text block of the paragraph format; the element, when given, becomes its first child.
    static CComposite* WrapInTextBlock(CHtmlNode* element, int paraFormat);
    // The node as a page (only a page answers).
    virtual class CHTMLDoc* AsPage() { return nullptr; }
    // The page the node belongs to (null while detached from any page).
    class CHTMLDoc* GetPage() const;
    // The base HTML sizes of the paragraph styles for this node: its page's, or the defaults.
    const class CStyleSizes& GetStyleSizes() const;

    // Text and attribute values on their way into a page: unchanged when the stream writes a
    // script page, else entity-encoded.
    static CString EncodeForScriptPage(const CString& text, const CHtmlFormatter& out);
    // A value written between double quotes: as EncodeForScriptPage writes it, but a double quote
    // is "&quot;" on a script page too, where it would otherwise end the value early.
    static CString EncodeAttributeValue(const CString& value, const CHtmlFormatter& out);
    // A page file whose name ends in "quib" (any case) is a script page.
    static bool IsScriptPagePath(const CString& path);

protected:
    // Copies mark, dirty, the blank before, flags and parent; the count starts at 0.
    CHtmlNode(const CHtmlNode& other);
    // A node in a list belongs to that list.
    bool IsKeptByOwner() const override { return m_pParent != nullptr; }

private:
    std::uint32_t m_nType = 0;
    bool m_bMark = false;
    bool m_bDirty = false;
    bool m_bBlankBefore = false;
    std::uint32_t m_nFlags = DefaultFlags;
    // Where the node last stood in its parent's children: a page of many thousand blocks side by
    // side asks for its siblings on every key, and a look that starts here finds the node at once
    // or a few places off (the edits in between moved it). Only a guess, checked on each use.
    friend class CComposite;
    mutable int m_nIndexHint = 0;
    CComposite* m_pParent = nullptr;
    CString m_name;
};
