#pragma once
// The inline elements above the core: hyperlinks (a container of linked inline content), named
// targets, unmodelled tags kept as invisible leaves, comments, and applets with their placeholder
// box.

#include "elements/Composite.h"
#include "elements/Element.h"
#include "platform/core/UserPrompt.h"

#include <memory>
#include <vector>

struct ParseNode;
struct AppletRecord;

// The link of an anchor.
struct CLinkAttributes
{
    int m_nFlags = 0;
    CString m_strExtra; // attributes of the tag that the link does not model, written back as read
    CString m_strHref, m_strTitle, m_strRel, m_strRev, m_strMethods, m_strTarget, m_strOther;
};

class CAnchor : public CComposite
{
public:
    CAnchor();
    CAnchor(const CString& href, const CString& target);
    // From a parsed "a" tag: the link when the tag has one, the name from its name attribute.
    explicit CAnchor(const ParseNode& node);
    CHtmlNode* Clone() const override { return new CAnchor(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override;
    CHtmlNode* GetNode() override;
    bool IsFlowContent() const override { return true; }
    bool CanContain(const CHtmlNode* node) const override;
    CComposite* AddContent(CHtmlNode* node) override;
    void ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                         CEditTransaction* transaction) override;
    void IncreaseIndent(CEditTransaction* transaction) override;
    bool DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override
    {
        return CHtmlNode::DecreaseIndent(transaction, pos1, pos2);
    }
    void InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int paraFormat, CElementPos* pos,
                               CEditTransaction* transaction) override;
    void InsertChildNextToAndRegister(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                      CEditTransaction* transaction) override;
    void MergeOrInsertNextTo(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                             CEditTransaction* transaction) override;

    const CLinkAttributes& GetLink() const { return m_link; }
    void SetLink(const CLinkAttributes& link) { m_link = link; }
    void SetHrefAndTarget(const CString& href, const CString& target);
    // Replaces the anchor by its children in its parent.
    void Unlink(CEditTransaction* transaction);

protected:
    CAnchor(const CAnchor& other) = default;

private:
    void WriteAnchor(CHtmlFormatter& out, bool markedOnly);
    // Splits the anchor at the child and lets the parent insert the node between the halves.
    void InsertBetweenHalves(CHtmlNode* node, CHtmlNode* child, bool after, CElementPos* pos,
                             CEditTransaction* transaction);

    CLinkAttributes m_link;
};

// Whether every element between the two positions may be put in a link.
bool IsRangeLinkable(const CElementPos& start, const CElementPos& end);

// A named place with no content ("a" with only a name).
class CTarget : public CElement
{
public:
    explicit CTarget(const CString& name = CString());
    CHtmlNode* Clone() const override { return new CTarget(*this); }
    bool CanHaveName() const override { return true; }
    void WriteHtml(CHtmlFormatter& out) override;

protected:
    CTarget(const CTarget& other) = default;
};

// A tag the editor does not model (and "lit"), kept invisible so that it is written back as read.
class CUnknown : public CElement
{
public:
    CUnknown();
    CUnknown(const CString& text, bool endTag);
    // From a parsed unlisted tag.
    explicit CUnknown(const ParseNode& node);
    CHtmlNode* Clone() const override { return new CUnknown(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    bool IsFlowContent() const override { return false; }
    bool IsAtomic() const override { return false; }

    CString m_strText; // between "<" (or "</") and ">", as read
    int m_bEndTag = 0;
    // Set for the content of a script or style element: the text is written as it stands.
    int m_bRaw = 0;

protected:
    CUnknown(const CUnknown& other) = default;
};

// Whether a comment the user deletes goes: the generator finds its sections by their comments,
// so the page may need it.
enum class DeleteComment { Keep, Delete };
class CDeleteCommentRequest final : public CUserDecision<CDeleteCommentRequest, DeleteComment>
{
public:
    CDeleteCommentRequest() : CUserDecision(DeleteComment::Keep) {}
};

// An HTML comment: plain (98) or a tag-name comment (99) that the generator's sections use.
class CComment : public CElement
{
public:
    explicit CComment(int kind = 98);
    // From a parsed comment: kind 99 when it names a tag.
    explicit CComment(const ParseNode& node);
    CHtmlNode* Clone() const override { return new CComment(*this); }
    bool CanHaveName() const override { return false; }
    void WriteHtml(CHtmlFormatter& out) override;
    // Deleting a comment asks first: the page may need it.
    bool CanDelete() override;
    void GetTooltipText(CString& out);
    // Comments whose text begins with "MIRVAN:" mark generated blocks.
    bool IsMarkerComment() const;

    int m_nKind;
    CString m_strText;
    CString m_strTagName;
    CString m_strTooltip;

protected:
    CComment(const CComment& other) = default;
};

// An applet: its parameters, the text that stood between its tags, and one placeholder box as
// its only child.
class CApplet : public CComposite
{
public:
    struct CParam
    {
        CString m_strName, m_strValue;
    };

    CApplet();
    explicit CApplet(const AppletRecord& record);
    CHtmlNode* Clone() const override { return new CApplet(*this); }
    bool CanHaveName() const override { return true; }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override { WriteHtml(out); }
    bool IsFlowContent() const override { return true; }
    bool CanContain(const CHtmlNode*) const override { return true; }

    void AddParam(const char* name, const char* value);
    // The children become the captured text; then they are deleted.
    void CaptureInnerText();
    // Deletes every child and leaves one new placeholder box.
    void ResetChildren();

    std::vector<CParam> m_params;
    CString m_strName, m_strCode, m_strCodebase, m_strAlt;
    int m_nAlign = 0; // 1 left, 2 indent, 3 right, 4 float, 5 top, 6 middle, 7 bottom, 8 decimal,
                      // 9 absmiddle, 10 texttop, 11 absbottom, 12 all
    CString m_strCaptured;
    CString m_strExtra; // kept from the parsed tag, written back as read
    int m_nHeight = 0, m_nWidth = 0, m_nHSpace = 0, m_nVSpace = 0;

protected:
    CApplet(const CApplet& other)
        : CComposite(other), m_params(other.m_params), m_strName(other.m_strName), m_strCode(other.m_strCode),
          m_strCodebase(other.m_strCodebase), m_strAlt(other.m_strAlt), m_nAlign(other.m_nAlign),
          m_strCaptured(other.m_strCaptured), m_strExtra(other.m_strExtra), m_nHeight(other.m_nHeight),
          m_nWidth(other.m_nWidth), m_nHSpace(other.m_nHSpace), m_nVSpace(other.m_nVSpace)
    {
    }
};

// The applet's placeholder, its only child.
class CAppletBox : public CElement
{
public:
    CAppletBox();
    CHtmlNode* Clone() const override { return new CAppletBox(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void InsertTextAtPosition(unsigned charCode, CElementPos& pos, int delta, CEditTransaction* transaction,
                              const CCharFormat& format) override;

protected:
    CAppletBox(const CAppletBox& other) = default;
};

// A kept text with its line ends as "\n": the page file's writer turns them into CR LF again.
CString WithLfLineEnds(const char* text);

// The parser's applet and image alignment code as the element's.
int ConvertStyleCode(int parserCode);
