#pragma once
// The interface through which every element reports itself while a flow is laid out, and its two
// implementations: CLineFlow builds a line list; CMeasureFlow builds nothing and measures the
// narrowest and widest width the content can take (for table cells).
//
// Elements hand over one text piece per word; the context decides only whether the pending
// pieces still fit on the current line. Join flags of a text piece: JoinPrevious = no break
// opportunity before it, JoinNext = no break opportunity after it.

#include <memory>
#include <vector>

#include "platform/gfx/GdiTypes.h"

class CCanvas;
class CHtmlNode;
class CLayoutBox;
class CLayoutLine;
class CLineList;

class CLayoutContext
{
public:
    static constexpr int JoinPrevious = 1;
    static constexpr int JoinNext = 2;

    CLayoutContext(int indentLevel, int indent, int x, int y, bool wrap, bool incremental, CCanvas* canvas)
        : m_nIndentLevel(indentLevel), m_nIndent(indent), m_startX(x), m_startY(y), m_x(x), m_y(y), m_bWrap(wrap),
          m_bDefaultWrap(wrap), m_bIncremental(incremental), m_pCanvas(canvas)
    {
    }
    virtual ~CLayoutContext() = default;
    CLayoutContext(const CLayoutContext&) = delete;
    CLayoutContext& operator=(const CLayoutContext&) = delete;

    virtual void Indent(int width, bool keepX = false);
    virtual void Outdent(int width);
    virtual int GetIndent() const { return m_nIndent; }
    virtual void SetIndent(int width) { m_nIndent = width; }
    virtual void AddLineSpacing(int) {}
    virtual void ResetAlignment() {}
    // Answers the previous alignment.
    virtual int SetAlignment(int alignment) { return alignment; }
    virtual void AddBox(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) = 0;
    virtual void AddText(CHtmlNode* element, int w, int h, int ascent, int descent, int extra, int start, int end,
                         int flags) = 0;
    virtual void AddLeftFloat(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) = 0;
    virtual void AddRightFloat(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) = 0;
    virtual int GetRightMargin() const { return 0; }
    virtual int GetLeftMargin() const { return 0; }
    // A paragraph end: a box, spacing below and the end of the line. Answers whether it did.
    virtual bool AddParagraphBreak(CHtmlNode* element, int w, int h, int ascent, int descent, int extra);
    // Adds the box to the open line; false (and nothing added) when no line is open.
    virtual bool AddBoxToOpenLine(CHtmlNode* element, int w, int h, int ascent, int descent, int extra);
    virtual int GetY() const { return m_y; }
    virtual int GetLineStartX() const { return m_x; }
    virtual void EndLine() = 0;
    virtual void Finish() = 0;
    virtual RECT GetRect() const { return RECT{}; }
    virtual bool IsMeasuring() const { return false; }
    // Whether a line is open (the current x is then on it).
    virtual bool HasOpenLine() const { return true; }

    int GetX() const { return m_x; }
    CCanvas* GetCanvas() const { return m_pCanvas; }
    bool IsIncremental() const { return m_bIncremental; }
    bool GetWrap() const { return m_bWrap; }
    void SetWrap(bool wrap) { m_bWrap = wrap; }
    bool GetDefaultWrap() const { return m_bDefaultWrap; }
    // Definition lists the page writes as tags: "dl" opens one, "dd" indents its description
    // until "/dd", the next "dt" or "dd", or "/dl" (a browser closes an open description there).
    void OpenDefinitionList();
    void CloseDefinitionList();
    void OpenDescription();
    void CloseDescription();
    static constexpr int kDescriptionIndent = 30;
    // How many open descriptions indent the flow now.
    int GetDescriptionIndents() const;
    // Or inside these definition lists (each: whether a description of it indents), when what it
    // lays out opens or closes some of them.
    void StartInsideDefinitionLists(const std::vector<bool>& lists);
    const std::vector<bool>& GetDefinitionLists() const { return m_descriptionOpen; }
    // A "center" element the page keeps as its tags: what stands between them is centred; a
    // table's cells are laid out in flows of their own and keep their own alignment, as in a
    // browser showing a page without a doctype.
    void OpenCenter();
    void CloseCenter();
    // The alignments outside the open "center" tags, innermost last; a flow that lays out part of
    // a page from the middle starts inside those open there.
    const std::vector<int>& GetCentres() const { return m_centerOuter; }
    void StartInsideCentres(const std::vector<int>& outer) { m_centerOuter = outer; }
    // Vertical space after a paragraph: half the default font's line height.
    static int GetParaBreakHeight();

protected:
    int m_nIndentLevel;
    int m_nIndent;
    int m_startX, m_startY;
    int m_x, m_y;
    bool m_bWrap, m_bDefaultWrap;
    bool m_bIncremental;
    CCanvas* m_pCanvas;

private:
    virtual void NoteTagIndent() {}
    virtual void NoteTagCentre() {}
    // The open definition lists changed.
    virtual void DefinitionListsChanged() {}
    std::vector<bool> m_descriptionOpen; // per open definition list: whether a "dd" indents now
    std::vector<int> m_centerOuter;      // per open "center": the alignment outside it
};

class CLineFlow : public CLayoutContext
{
public:
    CLineFlow(CLineList& target, int x, int y, int indentLevel, int indent, bool wrap, int defaultAlignment,
              bool incremental, CCanvas* canvas);
    ~CLineFlow() override;

    void Indent(int width, bool keepX = false) override;
    void Outdent(int width) override;
    void AddLineSpacing(int height) override;
    void ResetAlignment() override { m_nAlignment = m_nDefaultAlignment; }
    int SetAlignment(int alignment) override;
    void AddBox(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) override;
    void AddText(CHtmlNode* element, int w, int h, int ascent, int descent, int extra, int start, int end,
                 int flags) override;
    void AddLeftFloat(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) override;
    void AddRightFloat(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) override;
    int GetRightMargin() const override;
    int GetLeftMargin() const override;
    bool AddParagraphBreak(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) override;
    bool AddBoxToOpenLine(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) override;
    int GetLineStartX() const override;
    void EndLine() override;
    void Finish() override;
    bool HasOpenLine() const override { return m_pLine != nullptr; }
    int GetAlignment() const { return m_nAlignment; }

private:
    void NoteTagIndent() override;
    void NoteTagCentre() override;
    void DefinitionListsChanged() override { m_pDefinitionLists.reset(); }
    void StartLine(int width);
    bool NeedsBreak(int width) const;
    void BreakLine(int width);
    void FlushPending();
    void FinishLine(bool softBreak);

    CLineList* m_pList;
    CLayoutLine* m_pLine = nullptr;
    CLayoutBox* m_pAnchor = nullptr;
    int m_nAlignment;
    int m_nDefaultAlignment;
    std::vector<std::unique_ptr<CLayoutBox>> m_pending;
    int m_nPendingWidth = 0;
    int m_nPendingStartX = 0;
    // The open definition lists as the lines record them; made again after they change.
    std::shared_ptr<const std::vector<bool>> m_pDefinitionLists;
    // The open "center" tags as the lines record them.
    std::shared_ptr<const std::vector<int>> m_pCentres;
};

class CMeasureFlow : public CLayoutContext
{
public:
    CMeasureFlow(int indentLevel, int indent, bool wrap, bool incremental, CCanvas* canvas);

    void Indent(int width, bool keepX = false) override;
    void Outdent(int width) override;
    void AddBox(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) override;
    void AddText(CHtmlNode* element, int w, int h, int ascent, int descent, int extra, int start, int end,
                 int flags) override;
    void AddLeftFloat(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) override;
    void AddRightFloat(CHtmlNode* element, int w, int h, int ascent, int descent, int extra) override;
    void EndLine() override;
    void Finish() override { EndLine(); }
    bool IsMeasuring() const override { return true; }

    int GetMinWidth() const { return m_nMinWidth; }
    int GetMaxWidth() const { return m_nMaxWidth; }

private:
    void EndRun();
    void Add(int w);

    int m_nMinWidth = 0;
    int m_nMaxWidth;
    int m_nRunWidth = 0;
    int m_nLineWidth;
};
