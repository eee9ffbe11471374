#pragma once
// The undo actions of the element tree's edits. An action that holds a node takes a reference
// on it and gives it back when it is destroyed, so a node removed from the tree stays alive
// while the undo history can still put it back.

#include "elements/HtmlNode.h"
#include "elements/UndoAction.h"
#include "platform/core/CString.h"
#include "platform/core/RefCounted.h"

class CComposite;
class CTString;

class CInsertChildAction : public CNodeAction
{
public:
    CInsertChildAction(CComposite* container, CHtmlNode* child, int index);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CComposite* m_pContainer;
    CRefPtr<CHtmlNode> m_child;
    int m_nIndex;
};

class CRemoveChildAction : public CNodeAction
{
public:
    CRemoveChildAction(CComposite* container, CHtmlNode* child, int index);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CComposite* m_pContainer;
    CRefPtr<CHtmlNode> m_child;
    int m_nIndex;
};

class CUnregisterNameAction : public CNodeAction
{
public:
    explicit CUnregisterNameAction(CHtmlNode* node) : CNodeAction(node) {}
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;
};

class CRegisterNameAction : public CNodeAction
{
public:
    explicit CRegisterNameAction(CHtmlNode* node) : CNodeAction(node) {}
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;
};

class CDeleteTextAction : public CNodeAction
{
public:
    CDeleteTextAction(CTString* run, unsigned charCode, int offset);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    unsigned m_nCharCode;
    int m_nOffset;
};

class CInsertTextAction : public CNodeAction
{
public:
    CInsertTextAction(CTString* run, unsigned charCode, int offset);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    unsigned m_nCharCode;
    int m_nOffset;
};

// A merge of a container with its next sibling into a new container. Undoing splits the new
// container back into the two and gives the sibling back the name the merge took from it.
class CMergeContainersAction : public CNodeAction
{
public:
    CMergeContainersAction(CComposite* first, CComposite* sibling, CComposite* merged, int index, bool keepEnds);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CRefPtr<CHtmlNode> m_first, m_sibling, m_merged;
    int m_nIndex;
    bool m_bKeepEnds;
    CString m_siblingName;
};

class CSplitContainerAction : public CNodeAction
{
public:
    CSplitContainerAction(CComposite* first, CComposite* second, CComposite* old, int index, bool keepEnds);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CRefPtr<CHtmlNode> m_first, m_second, m_old;
    int m_nIndex;
    bool m_bKeepEnds;
};

class CJoinNodesAction : public CNodeAction
{
public:
    CJoinNodesAction(CHtmlNode* oldFirst, CHtmlNode* oldSecond, CHtmlNode* joined);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CRefPtr<CHtmlNode> m_oldFirst, m_oldSecond, m_joined;
};

class CSplitNodeAction : public CNodeAction
{
public:
    CSplitNodeAction(CHtmlNode* first, CHtmlNode* second, CHtmlNode* old);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CRefPtr<CHtmlNode> m_first, m_second, m_old;
};

class CReplaceChildAction : public CNodeAction
{
public:
    CReplaceChildAction(CHtmlNode* newNode, CHtmlNode* oldNode);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CRefPtr<CHtmlNode> m_new, m_old;
};

class CReplaceContainerAction : public CNodeAction
{
public:
    CReplaceContainerAction(CComposite* newContainer, CComposite* oldContainer);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CRefPtr<CHtmlNode> m_new, m_old;
};
