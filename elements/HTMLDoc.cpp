/*
 * Loads one HTML page, holds it and writes it back. Loading turns the file's bytes into UTF-8,
 * parses them and hands the parse to BuildFromParse, which clears the page, keeps the head items,
 * builds the element tree, ends it with the end marker and copies the head record. Writing goes
 * the other way: WriteHtml puts out head, body and children as UTF-8 text, and WritePageBytes
 * turns that text into the page's charset. What a table cell's page does not hold itself, such as
 * the body colours, is looked up on the outermost page around its table.
 */
#include "elements/HTMLDoc.h"

#include "elements/Blocks.h"
#include "elements/EditTransaction.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/MemoryFormatter.h"
#include "elements/TString.h"
#include "elements/TreeBuilder.h"
#include "elements/UndoHistory.h"
#include "elements/table/Table1.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/core/DeclaredEncoding.h"
#include "platform/core/File.h"
#include "platform/core/UserPrompt.h"
#include "platform/htmlparse/Entities.h"
#include "platform/htmlparse/HtmlParser.h"

using namespace ElementType;

// --- Body ------------------------------------------------------------------------------------------

void CBody::SetFromRecord(const BodyRecord* record)
{
    // The reset comes before the null test, so a null record leaves a body without background or
    // colours.
    m_strBackground.Empty();
    m_strResolvedBackground.Empty();
    m_bgColor = m_text = m_link = m_alink = m_vlink = NotSet;
    if (!record) return;
    m_strBackground = record->background ? record->background : "";
    m_bgColor = record->bgColor;
    m_text = record->text;
    m_link = record->link;
    m_alink = record->alink;
    m_vlink = record->vlink;
    m_strExtra = record->extraAttributes ? record->extraAttributes : "";
    // The resolved path starts out as the address in the tag. WriteHtml uses m_strBackground, so a
    // later change to the resolved path does not reach the written page.
    m_strResolvedBackground = m_strBackground;
}

void CBody::WriteHtml(CHtmlFormatter& out)
{
    CString tag = "<body ";
    if (!m_strBackground.IsEmpty()) tag += "background=\"" + EncodeAttributeValue(m_strBackground, out) + "\" ";
    const struct
    {
        const char* name;
        COLORREF value;
    } colours[] = {
        {" bgcolor", m_bgColor}, {" text", m_text}, {" link", m_link}, {" alink", m_alink}, {" vlink", m_vlink}};
    // NotSet has all 32 bits set, which no 24-bit colour has, so white (0xFFFFFF) still counts as
    // a set colour and is written.
    for (const auto& colour : colours)
        if (colour.value != NotSet) tag += CString(colour.name) + "=\"" + CTString::HtmlColorName(colour.value) + "\"";
    // The kept attributes go in as they are, without encoding or a separator, so the text must
    // bring its own leading space.
    tag += m_strExtra;
    tag += ">\n";
    out.WriteString(tag);
}

// --- Parse state ---------------------------------------------------------------------------------

// --- Page ----------------------------------------------------------------------------------------

CHTMLDoc::CHTMLDoc()
{
    SetType(HTMLDoc);
}

// The links to the cell and its table, the layout host, the encoding and the outer undo history
// take their defaults in the copy; whoever clones a page has to set those it needs.
CHTMLDoc::CHTMLDoc(const CHTMLDoc& other)
    : CComposite(other), m_nViewKind(other.m_nViewKind), m_bNoEndMarker(other.m_bNoEndMarker),
      m_pFactory(other.m_pFactory), m_pRequests(other.m_pRequests), m_styleSizes(other.m_styleSizes)
{
}

CHTMLDoc::~CHTMLDoc()
{
    // The steps go while the tree still stands: what they free may look for this page's history
    // (a frame's view, a frame set's steps), which is still whole and by then empty.
    if (m_pUndoHistory) m_pUndoHistory->Clear();
    // A table of this page (or of a cell in it) that is the current table stops being it now:
    // one that lives on (held by an undo step) belongs to no page a command could act on.
    CTable1::ForgetTablesOf(this);
    // The children go while the page's own members still exist; these are destroyed as soon as
    // this body ends, before the base class destructor runs.
    DeleteAllChildren();
}

CUndoHistory& CHTMLDoc::GetUndoHistory()
{
    // The outer history is asked for on each call and not stored, so its source has to stay valid
    // as long as this page can be edited.
    if (m_outerHistory) return m_outerHistory();
    if (!m_pUndoHistory) m_pUndoHistory = std::make_unique<CUndoHistory>();
    return *m_pUndoHistory;
}

CUndoHistory& UndoHistoryOf(CHTMLDoc* page)
{
    return page ? page->GetUndoHistory() : CUndoHistory::Get();
}

bool CHTMLDoc::CanContain(const CHtmlNode* node) const
{
    if (!node) return false;
    // The end marker and the frameset root are named separately, so they are accepted whatever the
    // block-level test says of them.
    return (node->IsBlockLevel() && !node->IsStructuralMarker()) || node->IsType(EOD) || node->IsType(FramesetRoot);
}

CComposite* CHTMLDoc::AddContent(CHtmlNode* node)
{
    CComposite* cursor = CComposite::AddContent(node);
    if (cursor) return cursor;
    // Nothing up to the page holds it: it is dropped rather than left hanging.
    if (!node->HasParent()) {
        // The children go first, because the next call may free the node itself.
        if (node->IsType(Composite)) static_cast<CComposite*>(node)->DeleteAllChildren();
        node->FreeIfUnreferenced();
    }
    // The page becomes the cursor, so the caller can go on adding content after a refused node. It
    // must not use that node again, since it may have been freed.
    return this;
}

int CHTMLDoc::GetAlignment() const
{
    // A cell's page takes the alignment of its cell; every other page, and a cell page not yet
    // linked to a cell, answers 0.
    if (IsTableCellPage() && m_pCell) return m_pCell->GetAlignment();
    return 0;
}

const CHTMLDoc* CHTMLDoc::GetTopLevelPage() const
{
    const CHTMLDoc* page = this;
    // Each hop goes from a cell's page to the page that holds its table, so a table nested in
    // another table's cell takes two hops. The limit of 64 ends the walk even if the links form a
    // ring. A table that stands in no page ends it too, and the page reached so far is the answer.
    for (int hops = 0; hops < 64 && page->IsTableCellPage() && page->m_pOwningTable; ++hops) {
        const CHTMLDoc* outer = page->m_pOwningTable->GetPage();
        if (!outer || outer == page) break;
        page = outer;
    }
    return page;
}

CUserRequests* CHTMLDoc::GetRequests() const
{
    // Only this page and the outermost one are asked; cell pages between them are passed over.
    return m_pRequests ? m_pRequests : GetTopLevelPage()->m_pRequests;
}

const ILayoutHost* CHTMLDoc::GetLayoutHost() const
{
    if (m_pLayoutHost) return m_pLayoutHost;
    const CHTMLDoc* top = GetTopLevelPage();
    // When this page is itself the outermost, its own host was already found to be null.
    return top != this ? top->m_pLayoutHost : nullptr;
}

COLORREF CHTMLDoc::GetBackgroundColor(bool white) const
{
    if (white) return 0xFFFFFF;
    const CBody* body = GetTopLevelPage()->GetBody();
    // The body is read from the outermost page, so a cell's page shows the colour of the page
    // around it. Without a body or a set colour the answer is light grey.
    return body && body->m_bgColor != CBody::NotSet ? body->m_bgColor : 0xC0C0C0;
}

COLORREF CHTMLDoc::GetTextColor() const
{
    const CBody* body = GetTopLevelPage()->GetBody();
    return body && body->m_text != CBody::NotSet ? body->m_text : 0;
}

COLORREF CHTMLDoc::GetLinkColor() const
{
    const CBody* body = GetTopLevelPage()->GetBody();
    // COLORREF keeps blue in its high byte, so 0xFF0000 is blue.
    return body && body->m_link != CBody::NotSet ? body->m_link : 0xFF0000;
}

CHtmlNode* CHTMLDoc::GetFrameset() const
{
    // Only direct children are looked at; a frameset root deeper in the tree is not found.
    for (CHtmlNode* child : GetChildren())
        if (child->IsType(FramesetRoot)) return child;
    return nullptr;
}

namespace {
CElement* SearchLeaf(CComposite* container, bool forward)
{
    // A depth-first search from either end: n counts up in both directions, and with three
    // children the backward search visits 2, 1, 0. A container without a usable leaf does not end
    // the search, which goes on with its next sibling. Leaves of type Unknown are skipped, and
    // null means that no leaf was found.
    const auto& children = container->GetChildren();
    for (size_t n = 0; n < children.size(); ++n) {
        CHtmlNode* child = children[forward ? n : children.size() - 1 - n];
        if (child->IsType(Composite)) {
            if (CElement* leaf = SearchLeaf(static_cast<CComposite*>(child), forward)) return leaf;
        } else if (!child->IsType(Unknown))
            return static_cast<CElement*>(child);
    }
    return nullptr;
}
} // namespace

CElement* CHTMLDoc::FindFirstLeaf(CComposite* container) const
{
    return container ? SearchLeaf(container, true) : nullptr;
}

void CHTMLDoc::AddImageMap(std::unique_ptr<CImageMap> map)
{
    // Maps with the same name are all kept, in the order added, which decides the one
    // RemoveImageMap finds first.
    if (map) m_imageMaps.push_back(std::move(map));
}

std::unique_ptr<CImageMap> CHTMLDoc::RemoveImageMap(const CString& name)
{
    for (auto it = m_imageMaps.begin(); it != m_imageMaps.end(); ++it)
        if ((*it)->m_strName.CompareNoCase(name) == 0) {
            // The map is moved out before the erase, which destroys the list's slot and makes the
            // iterator invalid.
            std::unique_ptr<CImageMap> map = std::move(*it);
            m_imageMaps.erase(it);
            return map;
        }
    return nullptr;
}

void CHTMLDoc::SwapBody(std::unique_ptr<CBody> body, CEditTransaction* transaction)
{
    // The old body is null when the page had none; the undo action then holds null, and undoing
    // takes the new body away again.
    std::unique_ptr<CBody> old = std::move(m_pBody);
    m_pBody = std::move(body);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CPagePropertiesAction>(std::move(old), this));
}

void CPagePropertiesAction::Swap()
{
    // One routine serves both undo and redo, since each swap leaves the replaced body in the
    // action for the next one. The page lends its body only as a plain pointer and SetBody frees
    // it, so a clone has to be taken first. Pointers got earlier from GetBody are invalid after
    // this.
    std::unique_ptr<CBody> current;
    if (m_pPage->GetBody()) current.reset(static_cast<CBody*>(m_pPage->GetBody()->Clone()));
    m_pPage->SetBody(std::move(m_pBody));
    m_pBody = std::move(current);
}

// --- Loading ---------------------------------------------------------------------------------------

void CHTMLDoc::ClearHead()
{
    m_strTitle.Empty();
    m_headItems.clear();
    m_leadComments.clear();
    m_metaTags.clear();
}

void CHTMLDoc::Clear()
{
    // The encoding, the view kind, the links to cell and table, the factory and the style sizes
    // are left alone, so the page can be built again in the same place.
    m_bLoaded = false;
    ClearHead();
    m_names.clear();
    m_imageMaps.clear();
    m_strVersion.Empty();
    m_strDoctype.Empty();
    m_strHtmlTag.Empty();
    m_strHeadTag.Empty();
    m_bFramesPage = false;
    // The source bytes belong to the old content; kept any longer, they could be taken for the
    // source of the next page.
    m_readBytes.clear();
    m_readWritten.clear();
    DeleteAllChildren();
    m_pBody.reset();
}

void CHTMLDoc::KeepBuildMessage(const CString& text, const CString& caption)
{
    MessageBoxRequest message;
    message.text = text;
    message.caption = caption;
    m_buildMessages.push_back(std::move(message));
}

void CHTMLDoc::KeepBuildMessages(std::vector<MessageBoxRequest> messages)
{
    for (MessageBoxRequest& message : messages)
        m_buildMessages.push_back(std::move(message));
}

void CHTMLDoc::TellBuildMessages(CUserResult& told)
{
    // The list is emptied before the first message is told, so each is told once, and one kept
    // meanwhile waits for the next call.
    for (const MessageBoxRequest& message : TakeBuildMessages())
        told.Tell(CUserNotice::OfBox(message));
}

void CHTMLDoc::InitEmpty()
{
    // A failed load ends here too, which leaves a page that counts as loaded and holds only its
    // end marker.
    Clear();
    m_encoding = PageEncoding();
    AppendRaw(new CEOD());
    m_bLoaded = true;
}

namespace {
bool IsStyleSheetHeadItem(const CHeadItem& item)
{
    // Only a start tag can bring in a style sheet; the text of a comment or script might merely
    // look like one.
    if (item.m_bComment || item.m_bEndTag || item.m_bRaw) return false;
    return IsStyleSheetTag(item.m_strText);
}
} // namespace

bool CHTMLDoc::BuildTree(ParseNode* root, bool lead)
{
    // The builder's state lives only while the tree is built: every table cell is a page too,
    // and a copy kept in each would hold its font stack long after.
    CParseState state;
    // Reads m_headItems, so KeepHeadItems has to run before the tree is built.
    state.m_bStyleSheet = std::any_of(m_headItems.begin(), m_headItems.end(), IsStyleSheetHeadItem);
    state.m_bPageLead = lead;
    CComposite* cursor = this;
    const bool built = BuildElementTree(root, *this, cursor, state);
    // Runs after the whole tree stands, and also when the build reports failure.
    MarkParagraphsReadEmpty(*this);
    return built;
}

void CHTMLDoc::BuildFromParse(ParseNode* root, ParseNode* headItems, const HeadRecord* head)
{
    // Clear empties the name list; the builder lists each name as its element enters the page.
    Clear();
    // The head first: whether the page has a style sheet decides what the builder keeps.
    KeepHeadItems(headItems);
    if (root) BuildTree(root, head && head->htmlTag);
    // Comes after the tree, so that the end marker is the page's last child.
    if (!m_bNoEndMarker) AppendRaw(new CEOD());
    if (head) {
        m_strTitle = head->title ? head->title : "";
        m_strDoctype = head->doctype ? head->doctype : "";
        m_strHeadTag = head->headTag ? WithLfLineEnds(head->headTag) : CString();
        for (const MetaRecord* meta = head->firstMeta; meta; meta = meta->next) {
            auto tag =
                std::make_unique<CMetaTag>(meta->httpEquiv ? meta->httpEquiv : "", meta->name ? meta->name : "",
                                           meta->content ? meta->content : "", meta->charset ? meta->charset : "");
            // The string alone cannot tell an empty content attribute from a missing one, since
            // both are stored as "". This flag makes WriteMeta put the empty one back.
            tag->m_bHasContent = meta->content != nullptr;
            if (meta->extraAttributes) tag->m_strExtra = meta->extraAttributes;
            m_metaTags.push_back(std::move(tag));
        }
    }
    m_bLoaded = true;
}

void CHTMLDoc::KeepHeadItems(const ParseNode* headItems)
{
    for (const ParseNode* item = headItems; item; item = item->next) {
        CHeadItem kept;
        // The record's dynamic type decides what is kept. Tags and comments get LF line ends,
        // while raw script or style text is copied as it stands. An item with a null record or one
        // of another type is left out, and the others keep their order.
        if (auto* tag = dynamic_cast<const UnlistedTagRecord*>(item->record)) {
            kept.m_bEndTag = tag->endTag != 0;
            kept.m_strText = WithLfLineEnds(tag->text);
        } else if (auto* raw = dynamic_cast<const TextRecord*>(item->record)) {
            kept.m_bRaw = true;
            kept.m_strText = raw->text ? raw->text : "";
        } else if (auto* comment = dynamic_cast<const CommentRecord*>(item->record)) {
            kept.m_bComment = true;
            kept.m_strText = WithLfLineEnds(comment->text);
            kept.m_bHasTagName = comment->tagName != nullptr;
            kept.m_strTagName = comment->tagName ? comment->tagName : "";
        } else
            continue;
        m_headItems.push_back(kept);
    }
}

namespace {
// Parses with the project's parser and builds the page; the parser's nodes are freed here. The
// page's bytes become UTF-8 first, so that the parser and the elements see one charset.
bool ParseAndBuild(CHTMLDoc& page, const std::string* bytes, const CString* path, CString* error,
                   const PageEncoding* given = nullptr)
{
    std::string read;
    if (!bytes) {
        if (!ReadWholeFile(*path, read)) {
            if (error) *error = "Cannot open file";
            page.InitEmpty();
            return false;
        }
        bytes = &read;
    }
    // An encoding given by the caller wins over anything the bytes declare.
    const PageEncoding encoding = given ? *given : DeclaredPageEncoding(*bytes);
    // An ASCII page is UTF-8 as it stands: it is parsed where it lies.
    std::string converted;
    const std::string* utf8 = bytes;
    // Both tests are needed: UTF-16 text of plain Latin letters has only bytes below 0x80, yet it
    // has to be converted.
    if (!IsAsciiCompatible(encoding.charset) || !IsAsciiText(*bytes)) {
        converted = PageBytesToUtf8(*bytes, encoding);
        utf8 = &converted;
    }
    page.SetEncoding(encoding);
    HtmlParser* parser = CreateParser(64);
    if (!parser) {
        if (error) *error = "Memory Allocation failure";
        page.InitEmpty();
        return false;
    }
    // Entities are decoded to UTF-8 as well, so that they match the text around them.
    parser->entities = EntityDecoding::Utf8;
    ResetParser(parser, 0, 1);
    ParseNode* root = nullptr;
    ParseNode* headItems = nullptr;
    // A failed parse does not stop the build: the page is made from whatever nodes came out, with
    // a null root giving no content, and the caller learns of the failure from the return value.
    const BOOL parsed = ParseBuffer(&root, &headItems, parser, *utf8, kHtmlTagTable, kHtmlTagTableRows);
    page.BuildFromParse(root, headItems, parser->head);
    page.SetEncoding(encoding);
    if (!IsReadAsHtmlByBrowsers(encoding)) {
        // BuildFromParse has just emptied m_readBytes, so this gives the page's fresh output,
        // against which a later write is compared to see whether anything changed.
        page.m_readWritten = page.WritePageBytes();
        page.m_readBytes = *bytes;
    }
    // The head record is reached through the parser, so the parser and the nodes have to outlast
    // BuildFromParse.
    FreeParseSubtree(root);
    FreeParseSubtree(headItems);
    FreeParserBlock(parser);
    return parsed != FALSE;
}
} // namespace

bool CHTMLDoc::LoadFile(const CString& path, CString* error)
{
    return ParseAndBuild(*this, nullptr, &path, error);
}

bool CHTMLDoc::LoadBuffer(const std::string& bytes, const PageEncoding* encoding)
{
    return ParseAndBuild(*this, &bytes, nullptr, nullptr, encoding);
}

// --- Writing ---------------------------------------------------------------------------------------

void CHTMLDoc::WriteHtml(CHtmlFormatter& out)
{
    // An ordinary page gets both head and body tags, a cell's page or one without an end marker
    // gets neither, a noframes view gets only the body, and a frames page gets the head with its
    // children directly after it.
    bool headTags = m_nViewKind != CellView && m_nViewKind != NoFramesView && !m_bNoEndMarker;
    bool bodyTags = m_nViewKind != CellView && !m_bNoEndMarker && !m_bFramesPage;
    // Every write starts outside a preformatted block, whatever state an earlier one left.
    m_bPreformatted = false;
    if (headTags) {
        if (!m_strDoctype.IsEmpty()) out.WriteString(m_strDoctype + "\n");
        WriteLeadComments(out, true);
        // The page's own html tag, when kept, takes the place of the one made from m_strVersion.
        if (!m_strHtmlTag.IsEmpty())
            out.WriteString("<" + m_strHtmlTag + ">\n");
        else
            out.WriteString(m_strVersion.IsEmpty() ? CString("<html>\n") : "<html version" + m_strVersion + ">\n");
        WriteLeadComments(out, false);
        out.WriteString(m_strHeadTag.IsEmpty() ? CString("<head>\n") : "<" + m_strHeadTag + ">\n");
        // The charset declaration comes first: a browser looks for it only in the page's first
        // 1,024 bytes, and a title and style sheets before it could push it past them.
        const CMetaTag* charsetMeta = FirstCharsetMeta();
        if (charsetMeta) WriteMeta(out, *charsetMeta);
        if (!m_strTitle.IsEmpty()) out.WriteString("<title>" + EncodeForScriptPage(m_strTitle, out) + "</title>\n");
        for (const CHeadItem& item : m_headItems) {
            // No line break is put between items, because one added around raw script or style
            // text would change the page at every save.
            if (item.m_bRaw)
                out.WriteString(item.m_strText);
            else if (!item.m_bComment)
                out.WriteString(CString(item.m_bEndTag ? "</" : "<") + item.m_strText + ">");
            else if (item.m_bHasTagName)
                out.WriteString("<!-- tagname=\"" + EncodeForScriptPage(item.m_strTagName, out) + "\" -->");
            else
                out.WriteString("<!-- " + item.m_strText + " -->");
        }
        // The charset tag is recognised by its address, so it is not written twice, while another
        // tag with the same text still is.
        for (const auto& meta : m_metaTags)
            if (meta.get() != charsetMeta) WriteMeta(out, *meta);
        out.WriteString("</head>\n");
    }
    if (bodyTags)
        WriteBody(out);
    else
        WriteChildren(out);
    if (headTags) out.WriteString("\n</html>\n");
}

const CMetaTag* CHTMLDoc::FirstCharsetMeta() const
{
    // The first match in page order wins, whether by charset attribute or by http-equiv. Names are
    // compared without case, and a Content-Type of just "text/html" is passed over because it
    // names no charset.
    for (const auto& meta : m_metaTags) {
        if (!meta->m_strCharset.IsEmpty()) return meta.get();
        if (AsciiLowered(meta->m_strHttpEquiv.view()) == "content-type" &&
            AsciiLowered(meta->m_strContent.view()).find("charset") != std::string::npos)
            return meta.get();
    }
    return nullptr;
}

void CHTMLDoc::WriteMeta(CHtmlFormatter& out, const CMetaTag& meta)
{
    CString tag = "<meta";
    if (!meta.m_strHttpEquiv.IsEmpty())
        tag += " HTTP-EQUIV = \"" + EncodeAttributeValue(meta.m_strHttpEquiv, out) + "\"";
    if (!meta.m_strName.IsEmpty()) tag += " name = \"" + EncodeAttributeValue(meta.m_strName, out) + "\"";
    if (!meta.m_strContent.IsEmpty() || meta.m_bHasContent)
        tag += " content = \"" + EncodeAttributeValue(meta.m_strContent, out) + "\"";
    if (!meta.m_strCharset.IsEmpty()) tag += " charset=\"" + EncodeAttributeValue(meta.m_strCharset, out) + "\"";
    tag += meta.m_strExtra;
    tag += ">\n";
    out.WriteString(tag);
}

void CHTMLDoc::WriteLeadComments(CHtmlFormatter& out, bool beforeHtmlTag)
{
    // WriteHtml calls this twice, once on each side of the html tag, and each call writes its own
    // share of the one list in order.
    for (const CLeadComment& comment : m_leadComments)
        if (comment.m_bBeforeHtmlTag == beforeHtmlTag) out.WriteString("<!-- " + comment.m_strText + " -->\n");
}

void CHTMLDoc::WriteBody(CHtmlFormatter& out)
{
    // WriteHtml does not come here for a cell's page, so this test matters to a direct caller: a
    // cell's content stands inside another page's body and must not open its own.
    if (!IsTableCellPage()) {
        if (m_pBody)
            m_pBody->WriteHtml(out);
        else
            out.WriteString("\n<body>\n");
    }
    WriteChildren(out);
    // The page's client-side maps.
    for (const auto& map : m_imageMaps) {
        // The image attribute writer is borrowed to write the map. The holder owns its map, so it
        // is given a copy, and only the text from the map tag on is used; what comes before it
        // belongs to an image that does not exist.
        CImageAttributes holder;
        holder.m_strUseMap = map->m_strName;
        holder.m_pMap = std::make_unique<CImageMap>(*map);
        CString text = holder.WriteAttributes(nullptr, out);
        int start = text.Find("<map ");
        if (start >= 0) out.WriteString(text.Mid(start));
    }
    if (!IsTableCellPage()) out.WriteString("\n</body>\n");
}

std::string CHTMLDoc::WritePageBytes(bool scriptPage)
{
    CMemoryHtmlFormatter text;
    text.m_bScriptPage = scriptPage;
    WriteHtml(text);
    std::string utf8 = text.Take();
    // An ASCII page is its own bytes in every charset that keeps ASCII; only a byte order mark
    // would be added.
    if (IsAsciiText(utf8) && IsAsciiCompatible(m_encoding.charset) &&
        !(m_encoding.byteOrderMark && m_encoding.charset == PageCharset::Utf8))
        return utf8;
    std::string bytes = Utf8ToPageBytes(utf8, m_encoding);
    // Pages with kept source bytes are compared in their written form. If it is the same as right
    // after loading, the original bytes are returned exactly; any edit that shows in the output
    // gives the new bytes instead.
    if (!m_readBytes.empty() && bytes == m_readWritten) return m_readBytes;
    return bytes;
}

bool CHTMLDoc::SaveFile(const CString& path, CString* error)
{
    // The bytes are complete before the file is opened, so the file is not touched while the page
    // is still being written out. The target path, not the active document, decides on the script
    // form here.
    const std::string bytes = WritePageBytes(IsScriptPagePath(path));
    try {
        CHtmlFormatter out;
        CFileException problem;
        if (!out.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &problem)) {
            if (error) *error = problem.what();
            return false;
        }
        // Write rather than WriteString, as the bytes are already in the page's charset.
        out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Closed inside the try block, so that an error raised on closing is also reported as a
        // failed save.
        out.Close();
        return true;
    } catch (const CFileException& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool IsWritingPreformatted(const CHtmlNode* node)
{
    // The node must not be null. The flag is that of the node's own page, so a table cell's
    // content answers by its cell page and not by the page around the table.
    const CHTMLDoc* page = node->GetPage();
    return page && page->m_bPreformatted;
}
