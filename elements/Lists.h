#pragma once
// Lists: the unordered list ("ul", also made for "menu"), the ordered list ("ol") and the
// definition list ("dl"); the list item, a flow whose first child is its bullet; and the bullet,
// which shows the item's number or bullet character and is never written.

#include "elements/Blocks.h"

struct ParseNode;

class CGenericList : public CComposite
{
public:
    bool CanHaveName() const override { return true; }
    int GetNestingLevel() const override { return 1; }
    int GetIndent() const override { return 30; }
    bool CanContain(const CHtmlNode* node) const override;
    CComposite* AddContent(CHtmlNode* node) override;
    bool DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override
    {
        return DecreaseIndentAt(this, transaction, pos1, pos2);
    }
    void IncreaseIndent(CEditTransaction* transaction) override { CHtmlNode::IncreaseIndent(transaction); }
    // Delete at the end of an item: the next item (or the list's next content) joins it.
    virtual int JoinItemWithNext(CHtmlNode* item, CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
    // Takes the item that holds the element out of the list: its content becomes ordinary blocks
    // between the list part before and the list part after it.
    virtual bool LeaveListAt(CHtmlNode* element, CElementPos* pos1, CElementPos* pos2, CEditTransaction* transaction);
    void GetFirstPositionInItem(CElementPos& pos);

    int m_nListWord = 0;
    CString m_strExtra; // attributes of the tag the list does not model, written back as read

protected:
    CGenericList();
    CGenericList(const CGenericList& other) = default;
    // The list start tag with its attributes (every list but the definition list).
    void WriteList(CHtmlFormatter& out, const char* tag, const CString& attributes, bool markedOnly);
};

class CUnNumList : public CGenericList
{
public:
    // A new list holds one new item.
    CUnNumList();
    explicit CUnNumList(const ParseNode& node);
    CHtmlNode* Clone() const override { return new CUnNumList(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override;

    int m_nFlags = 0; // 4: COMPACT
    CString m_strType;
    bool m_bHasType = false;

protected:
    CUnNumList(const CUnNumList& other) = default;
};

class COrderList : public CGenericList
{
public:
    COrderList();
    explicit COrderList(const ParseNode& node);
    CHtmlNode* Clone() const override { return new COrderList(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override;

    int m_nFlags = 0;
    int m_nType = 0; // 1 a, 2 A, 3 i, 4 I
    int m_nStart = 1;

protected:
    COrderList(const COrderList& other) = default;
};

class CDefinitionList : public CGenericList
{
public:
    CDefinitionList();
    CHtmlNode* Clone() const override { return new CDefinitionList(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override;
    bool CanContain(const CHtmlNode* node) const override;
    CComposite* AddContent(CHtmlNode*) override { return nullptr; }
    int JoinItemWithNext(CHtmlNode*, CEditTransaction*, CElementPos*, CElementPos*) override { return 0; }
    bool LeaveListAt(CHtmlNode*, CElementPos*, CElementPos*, CEditTransaction*) override { return false; }
    virtual int GetSecondWord() const { return m_nWord2; }

    CString m_strText;
    int m_nWord1 = 0;
    int m_nWord2 = 0;

protected:
    CDefinitionList(const CDefinitionList& other) = default;
};

class CBullet;

class CListItem : public CFlow
{
public:
    CListItem();
    explicit CListItem(const ParseNode& node);
    CHtmlNode* Clone() const override { return new CListItem(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override;
    CHtmlNode* GetNode() override;
    int GetNestingLevel() const override { return 1; }
    bool CanContain(const CHtmlNode* node) const override;
    CHtmlNode* DetachFirstChild(CEditTransaction* transaction) override;
    void AddFirstChild(CHtmlNode* node, CEditTransaction* transaction) override;
    void InsertNodeList(CComposite* source, CHtmlNode* child, bool after, CElementPos* pos,
                        CEditTransaction* transaction) override;
    bool KeepsHeadMarker() const override { return true; }
    bool DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override
    {
        return DecreaseIndentAt(this, transaction, pos1, pos2);
    }
    bool CanAbsorbNext() const override;
    bool AbsorbNext(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;

    // The number the item shows: its place in its list from the list's start; -1 outside one.
    int GetItemNumber() const;
    bool GetFirstPositionAfterBullet(CElementPos& pos);
    void MovePositionsOffEnds(CElementPos* pos);

    CString m_strAttributes; // the "li" tag's attributes as written
    bool m_bHasAttributes = false;
    // The item holds a list that the page put directly in its list, with no "li" of its own (as
    // browsers keep it): it is written without the item's tags.
    bool m_bWithoutTag = false;
    // The page's end tag followed the item's content with no blank between: it is written so
    // again (a list its style sheet shows in a line would show the blank).
    bool m_bTightEnd = false;

protected:
    CListItem(const CListItem& other);
};

class CBullet : public CElement
{
public:
    CBullet();
    CHtmlNode* Clone() const override { return new CBullet(*this); }
    bool CanHaveName() const override { return false; }
    CHtmlNode* GetNode() override;
    bool CanDeleteWithSelection() const override { return false; }
    bool UnmarkFirstMarked() override { return DeleteSelf(nullptr, nullptr, nullptr); }
    bool DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;
    void InsertNodeAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction) override;
    bool IsSameNode(const CHtmlNode* other) const { return other == this && m_strText == m_strPrevious; }

    // The number or bullet character the bullet shows now, from its place in the lists.
    void UpdateText();
    // The bullet character of an unordered-list depth (Symbol font).
    static char BulletCharacter(int depth);

    CString m_strPrevious;
    CString m_strText;

protected:
    CBullet(const CBullet& other);
};
