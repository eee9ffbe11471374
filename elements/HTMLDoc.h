#pragma once
// The page: the root container of one HTML page's element tree. It loads the page through the
// HTML parser and the tree builder, keeps what lies outside the body (HTML version, title, META
// tags, kept head comments and tags, the body attributes, the client-side image maps, the anchor
// names its elements use) and writes the whole page back as HTML.
//
// The layout engine plugs in through the node's Layout operation and the page's layout slots
// (LayoutPage and the line list it will own); the page view that shows the page is described to
// it by the view kind and the no-end-marker flag.

#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/StyleSizes.h"
#include "elements/UndoAction.h"
#include "platform/core/CodePage.h"
#include "platform/core/MessageBox.h"

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class CElementFactory;
class CImageMap;
class ILayoutHost;
class CUndoHistory;
class CUserRequests;
struct CUserResult;
struct BodyRecord;
struct HeadRecord;
struct ParseNode;

// One META tag of the head.
class CMetaTag
{
public:
    CMetaTag(CString httpEquiv, CString name, CString content, CString charset = CString())
        : m_strHttpEquiv(std::move(httpEquiv)), m_strName(std::move(name)), m_strContent(std::move(content)),
          m_strCharset(std::move(charset))
    {
    }
    CString m_strHttpEquiv, m_strName, m_strContent, m_strCharset;
    // What the page's tag had besides: a content attribute even when empty, and the attributes
    // not modelled here, as written (scripts read "<meta name=x data-root=...>").
    bool m_bHasContent = false;
    CString m_strExtra;
};

// A comment or a tag the page did not model, met in the head and written back there.
struct CHeadItem
{
    bool m_bComment = false;
    bool m_bEndTag = false;
    bool m_bHasTagName = false;
    bool m_bRaw = false;  // the content of a head script or style, written as it stands
    CString m_strText;    // the tag's text, or the comment's
    CString m_strTagName; // a tag-name comment's name
};

// A comment the page's file has before its body begins (see PageLead.h).
struct CLeadComment
{
    CString m_strText;
    bool m_bBeforeHtmlTag = false; // else between the html tag and the head
};

// The attributes of the page's "body" tag: background image and five colours (-1 = not set).
// Held by the page, never put in the tree.
class CBody : public CElement
{
public:
    static constexpr COLORREF NotSet = 0xFFFFFFFFu;

    CBody() = default;
    explicit CBody(const BodyRecord* record) { SetFromRecord(record); }
    CHtmlNode* Clone() const override { return new CBody(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void SetFromRecord(const BodyRecord* record);

    CString m_strResolvedBackground; // the background as a local path (the image resolver's)
    CString m_strBackground;
    CString m_strExtra; // attributes kept from the parsed tag, written back unchanged
    COLORREF m_bgColor = NotSet, m_text = NotSet, m_link = NotSet, m_alink = NotSet, m_vlink = NotSet;

protected:
    CBody(const CBody& other) = default;
};

// The parse state of one build: open list depths, alignment, the font-attribute stack, the
// centre flag, and the elements that receive "option", "param", hidden inputs and "area".
struct CParseState
{
    int m_nReserved1 = 0;
    int m_nListWord = 0;
    int m_bInForm = 0;
    int m_bInCenter = 0;
    int m_nNoteQuote = 0;
    int m_nReserved2 = 0;
    int m_nListDepth = 0;
    int m_nUnNumListDepth = 0;
    int m_nListItemCount = 0;
    int m_nLastListKind = 0;
    int m_nLastTagCode = 0;
    int m_nAlignment = 0;
    // Newest first.
    std::vector<struct FontAttributes> m_fontStack;
    // How many tags of each character format (by attribute bit) are open, and how many were when
    // each font of the stack began: a format opened after its font stands inside it.
    std::array<int, 10> m_formatTags{};
    std::vector<std::array<int, 10>> m_formatTagsAtFont;
    // The formats whose tags closed, and those that then opened again, since the last leaf (the
    // font tag as CElement::FontTagReopened).
    std::uint32_t m_nFormatsClosed = 0;
    std::uint32_t m_nFormatsReopened = 0;
    // What receives "param" (an applet) and "area" (a map); the form elements keep their own.
    CHtmlNode* m_pOpenApplet = nullptr;
    CHtmlNode* m_pOpenForm = nullptr;
    CHtmlNode* m_pOpenSelect = nullptr;
    CImageMap* m_pOpenMap = nullptr;
    // The page has a style sheet (in its head, or met so far in its body): a paragraph it holds
    // empty may then take room in a browser, and is kept.
    bool m_bStyleSheet = false;
    // Nothing of the page's body has begun yet (set only for a page with its own html tag, never
    // for a table cell): a comment met now stands outside the body.
    bool m_bPageLead = false;
};

class CHTMLDoc : public CComposite
{
public:
    // The kinds of view that show a page.
    enum ViewKind { TopLevelView = 0, CellView = 1, FrameView = 2, NoFramesView = 3 };

    CHTMLDoc();
    ~CHTMLDoc() override;

    // --- Node operations ----------------------------------------------------------------------
    CHtmlNode* Clone() const override { return new CHTMLDoc(*this); }
    CHTMLDoc* AsPage() override { return this; }
    bool CanHaveName() const override { return IsTableCellPage(); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override { WriteMarkedChildren(out); }
    int GetAlignment() const override;
    bool IsFlowContent() const override { return true; }
    bool CanContain(const CHtmlNode* node) const override;
    COLORREF GetTextColor() const override;
    COLORREF GetLinkColor() const override;
    CComposite* AddContent(CHtmlNode* node) override;

    // --- Loading -----------------------------------------------------------------------------
    // Reads and builds the page; false with a message when the file cannot be read (the page is
    // then an empty page).
    bool LoadFile(const CString& path, CString* error = nullptr);
    // As LoadFile, from bytes in memory: in the charset they declare, or in the one given (the
    // editor's own HTML, which is UTF-8 like the element model's text).
    bool LoadBuffer(const std::string& bytes, const PageEncoding* encoding = nullptr);
    // The page's charset as it was read: its text is held as UTF-8 and written back in it.
    const PageEncoding& GetEncoding() const { return m_encoding; }
    void SetEncoding(const PageEncoding& encoding) { m_encoding = encoding; }
    // Builds the tree from a parse (null: nothing) and the head record, then ends the page with
    // its end marker unless the view forbids one. The parse nodes stay the caller's.
    void BuildFromParse(ParseNode* root, ParseNode* headItems, const HeadRecord* head);
    // `lead`: the file has its own html tag, so that a comment before the body's first content
    // stands outside the body (see PageLead.h); without one, such a comment is the body's.
    bool BuildTree(ParseNode* root, bool lead = false);
    void KeepHeadItems(const ParseNode* headItems);
    void InitEmpty();
    // Empties the page for reuse (what its builds kept to tell stays until it is told).
    void Clear();

    // --- What the build has to tell ----------------------------------------------------------
    // The tree builder keeps its messages here instead of showing them (a walk without a
    // container, a file an element could not read), each a notice with its caption, in the order
    // they arose; the pages built inside this one (table cells, frames) hand theirs up to it.
    // Whoever loaded the page tells them: telling them (as notices of the step that loaded it, which
    // the window layer shows) empties the list.
    const std::vector<MessageBoxRequest>& GetBuildMessages() const { return m_buildMessages; }
    void KeepBuildMessage(const CString& text, const CString& caption);
    // Appends another page's messages (taken from it) after this page's own.
    void KeepBuildMessages(std::vector<MessageBoxRequest> messages);
    std::vector<MessageBoxRequest> TakeBuildMessages() { return std::exchange(m_buildMessages, {}); }
    void TellBuildMessages(CUserResult& told);

    // --- Writing -----------------------------------------------------------------------------
    void WriteBody(CHtmlFormatter& out);
    // The comments the file had before its body, those before the html tag or those after it.
    void WriteLeadComments(CHtmlFormatter& out, bool beforeHtmlTag);
    // The META tag that names the page's charset (its own attribute or an http-equiv Content-Type), or null.
    const CMetaTag* FirstCharsetMeta() const;
    void WriteMeta(CHtmlFormatter& out, const CMetaTag& meta);
    void WriteChildren(CHtmlFormatter& out) { WriteChildrenHtml(out); }
    // The whole page as the bytes of its file: written, then turned into the page's charset.
    // A script page (.quib) is written without entity encoding.
    std::string WritePageBytes(bool scriptPage = false);
    // Writes the page into a file (safely: a temporary file put in place at the end).
    bool SaveFile(const CString& path, CString* error = nullptr);

    // --- Body and properties -----------------------------------------------------------------
    CBody* GetBody() const { return m_pBody.get(); }
    void SetBody(std::unique_ptr<CBody> body) { m_pBody = std::move(body); }
    // Puts the new body in place; with a recording transaction the old one goes into the undo
    // record, else it is freed.
    void SwapBody(std::unique_ptr<CBody> body, CEditTransaction* transaction);
    COLORREF GetBackgroundColor(bool white) const;

    // --- Kinds and links ---------------------------------------------------------------------
    int m_nViewKind = TopLevelView;
    bool m_bNoEndMarker = false;
    // A frames page passed through unmodelled: its frameset stands where a body would.
    bool m_bFramesPage = false;
    bool IsTableCellPage() const { return m_nViewKind == CellView; }
    // A table-cell page's cell and the table that owns it (set by the table code): the search
    // for an enclosing form and the page colours go on from there.
    CHtmlNode* m_pCell = nullptr;
    CHtmlNode* m_pOwningTable = nullptr;
    // The page of the outermost view: itself, or for a cell page the page that holds its table.
    const CHTMLDoc* GetTopLevelPage() const;
    // Whoever shows the page and answers what its layout and paint ask (pictures, faces, the
    // background switch): not owned, and null while nobody hosts the page. A cell's page without
    // one of its own answers with its top-level page's.
    void SetLayoutHost(const ILayoutHost* host) { m_pLayoutHost = host; }
    const ILayoutHost* GetLayoutHost() const;
    CHtmlNode* GetFrameset() const;
    CElement* FindFirstLeaf(CComposite* container) const;

    // --- Anchor names ------------------------------------------------------------------------
    std::list<CString>& GetNameList() { return m_names; }

    // --- Image maps --------------------------------------------------------------------------
    void AddImageMap(std::unique_ptr<CImageMap> map);
    // Takes the first map of that name (compared without case) out of the list; null when none.
    std::unique_ptr<CImageMap> RemoveImageMap(const CString& name);
    const std::vector<std::unique_ptr<CImageMap>>& GetImageMaps() const { return m_imageMaps; }

    // --- Page services -----------------------------------------------------------------------
    const CStyleSizes& GetStyleSizes() const { return m_styleSizes; }
    void SetStyleSizes(const CStyleSizes& sizes) { m_styleSizes = sizes; }
    // The builder's factory for tables, forms and framesets (null: their tags pass through as
    // unmodelled tags, their content built as any other).
    CElementFactory* m_pFactory = nullptr;
    // Who answers the questions an edit of the page puts to the user (whether a comment goes);
    // a table cell's page asks its table's page. Null where nobody edits the page: the edit
    // then goes ahead.
    CUserRequests* m_pRequests = nullptr;
    CUserRequests* GetRequests() const;

    // --- Undo --------------------------------------------------------------------------------
    // The steps of the user's edits to this page: made when first asked for and freed with the
    // page, so that two pages never share a step and a page closed or loaded again starts with
    // none. A page edited as a part of another (a frame's page inside its frameset page) files its
    // steps with that page's history, in the order they are made beside the other frames' steps;
    // `outer` answers it when asked, since the frame set may not stand in its page yet when the
    // frame's page is made.
    CUndoHistory& GetUndoHistory();
    void SetOuterUndoHistory(std::function<CUndoHistory&()> outer) { m_outerHistory = std::move(outer); }
    bool HasOwnUndoHistory() const { return !m_outerHistory; }

    PageEncoding m_encoding;
    // A page in a form that browsers do not read as HTML (UTF-32, or UTF-16 without a byte order
    // mark) shows its source as text there, so any other spelling of the same page looks
    // different: written unedited, such a page is the bytes it was read from. Empty for others.
    std::string m_readBytes;
    std::string m_readWritten; // what writing the page gave right after it was read
    CString m_strVersion;
    CString m_strDoctype; // the document type declaration as the page wrote it (empty: none)
    CString m_strHtmlTag; // the text of the page's own "html" tag when it carries attributes
    CString m_strHeadTag; // the text of its "head" tag when that carries attributes
    CString m_strTitle;
    std::vector<CHeadItem> m_headItems;
    std::vector<CLeadComment> m_leadComments;
    std::vector<std::unique_ptr<CMetaTag>> m_metaTags;
    bool m_bLoaded = false;
    // Set while a "pre" block writes its children.
    bool m_bPreformatted = false;
    int m_nControlId = 1;

protected:
    // Copies only the container part: head, body, maps and names start empty.
    CHTMLDoc(const CHTMLDoc& other);

private:
    void ClearHead();

    std::unique_ptr<CBody> m_pBody;
    std::vector<std::unique_ptr<CImageMap>> m_imageMaps;
    std::list<CString> m_names;
    CStyleSizes m_styleSizes;
    std::vector<MessageBoxRequest> m_buildMessages;
    std::unique_ptr<CUndoHistory> m_pUndoHistory;
    std::function<CUndoHistory&()> m_outerHistory;
    const ILayoutHost* m_pLayoutHost = nullptr;
};

// The page's undo history; without a page, the program's.
CUndoHistory& UndoHistoryOf(CHTMLDoc* page);

// The page's preformatted flag as a writer sees it (false outside a page).
bool IsWritingPreformatted(const CHtmlNode* node);

// Page properties: swaps the page's body with the one the action holds.
class CPagePropertiesAction : public CUndoAction
{
public:
    CPagePropertiesAction(std::unique_ptr<CBody> body, CHTMLDoc* page) : m_pBody(std::move(body)), m_pPage(page) {}
    void Undo(CEditTransaction*) override { Swap(); }
    void Redo(CEditTransaction*) override { Swap(); }

private:
    void Swap();
    std::unique_ptr<CBody> m_pBody;
    CHTMLDoc* m_pPage;
};
