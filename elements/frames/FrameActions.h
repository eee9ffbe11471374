#pragma once
// The undo actions of the frameset primitives. Each runs the same primitive without a record, so
// undoing records nothing. An action that keeps a pane or node out of the tree holds a reference
// on it (CRefPtr); deleting the action gives it back and frees the object when nothing else
// holds it.

#include "elements/UndoAction.h"
#include "elements/frames/FrameNodes.h"

class CPaneInsertBeforeAction : public CUndoAction
{
public:
    CPaneInsertBeforeAction(CFramesetNode* frameset, CFramePane* pane, CFramePane* sibling);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFramesetNode* m_pFrameset;
    CRefPtr<CFramePane> m_pPane;
    CFramePane* m_pSibling;
};

class CPaneInsertAfterAction : public CUndoAction
{
public:
    CPaneInsertAfterAction(CFramesetNode* frameset, CFramePane* pane, CFramePane* sibling);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFramesetNode* m_pFrameset;
    CRefPtr<CFramePane> m_pPane;
    CFramePane* m_pSibling;
};

class CPaneRemoveAction : public CUndoAction
{
public:
    CPaneRemoveAction(CFramesetNode* frameset, CFramePane* pane, CFramePane* before);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFramesetNode* m_pFrameset;
    CRefPtr<CFramePane> m_pPane;
    CFramePane* m_pBefore;
};

class CFrameAttributesAction : public CUndoAction
{
public:
    CFrameAttributesAction(CFramePageNode* frame, const CFrameAttributes& before, const CFrameAttributes& after)
        : m_pFrame(frame), m_before(before), m_after(after)
    {
    }
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFramePageNode* m_pFrame;
    CFrameAttributes m_before, m_after;
};

class CPaneHideAction : public CUndoAction
{
public:
    explicit CPaneHideAction(CFramePane* pane) : m_pPane(pane) {}
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFramePane* m_pPane;
};

class CPaneShowAction : public CUndoAction
{
public:
    explicit CPaneShowAction(CFramePane* pane) : m_pPane(pane) {}
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFramePane* m_pPane;
};

class CPaneSizeAction : public CUndoAction
{
public:
    CPaneSizeAction(CFramePane* pane, const CFrameSizeEntry& before, const CFrameSizeEntry& after)
        : m_pPane(pane), m_before(before), m_after(after)
    {
    }
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFramePane* m_pPane;
    CFrameSizeEntry m_before, m_after;
};

// Holds the content that is not in the pane; undo and redo swap it with the pane's content.
class CPaneContentAction : public CUndoAction
{
public:
    CPaneContentAction(CFramePane* pane, CFrameNode* stored);
    void Undo(CEditTransaction*) override { Swap(); }
    void Redo(CEditTransaction*) override { Swap(); }

private:
    void Swap();
    CFramePane* m_pPane;
    CRefPtr<CFrameNode> m_pStored;
};

class CNoFramesAttachAction : public CUndoAction
{
public:
    CNoFramesAttachAction(CFrameRootNode* root, CNoFramesNode* node);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFrameRootNode* m_pRoot;
    CRefPtr<CNoFramesNode> m_pNode;
};

class CNoFramesDetachAction : public CUndoAction
{
public:
    CNoFramesDetachAction(CFrameRootNode* root, CNoFramesNode* node);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CFrameRootNode* m_pRoot;
    CRefPtr<CNoFramesNode> m_pNode;
};
