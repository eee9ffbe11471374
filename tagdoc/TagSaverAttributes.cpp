// The attributes the saver writes for each kind of record, in the fixed order of each tag, and
// how it writes a value: quoted and entity-encoded, a number or flag only when set.

#include <array>

#include "platform/core/StringTable.h"
#include "tagdoc/TagDocStrings.h"
#include "tagdoc/TagSaver.h"

namespace {

// Appends the value entity-encoded; most values need no encoding and are appended as they are.
void AppendEncoded(CString& line, const CString& value)
{
    // The set holds the quote, both angle brackets, the ampersand and three high bytes; its length
    // 7 is given by hand and must grow with it. A hit only sends the value through Encoded and
    // need not change it: an é in UTF-8 is the bytes C3 A9, which matches, yet Encoded leaves
    // UTF-8 characters as they are.
    if (value.view().find_first_of(std::string_view("\"<>&\xA9\xAE\x99", 7)) == std::string_view::npos) {
        line += value;
    } else {
        line += Encoded(value);
    }
}

// Puts the blank in front of the attribute itself, so callers can chain parts without tracking
// separators. An empty value is still written, as name="", which the alt of images and the href of
// link and base rely on.
void Quoted(CString& line, const char* name, const CString& value)
{
    line += ' ';
    line += name;
    line += "=\"";
    AppendEncoded(line, value);
    line += '"';
}

// An empty string counts as not set, so a tag that must tell an empty attribute from a missing one
// needs a flag of its own, as options have.
void QuotedIfSet(CString& line, const char* name, const CString& value)
{
    if (!value.IsEmpty()) Quoted(line, name, value);
}

// Only -1 means not set. Zero is a real value and is written, so a border of 0 comes out as
// border=0.
void NumberIfSet(CString& line, const char* name, int value)
{
    if (value != -1) line.AppendFormat(" %s=%d", name, value);
}

// Keeps the -1 rule of NumberIfSet but puts the number in quotes, the form in which applet sizes
// are written.
void QuotedNumberIfSet(CString& line, const char* name, int value)
{
    if (value != -1) line.AppendFormat(" %s=\"%d\"", name, value);
}

// HTML takes the bare name of such an attribute as true, so no value follows it.
void Flag(CString& line, const char* name, BOOL value)
{
    if (value) {
        line += ' ';
        line += name;
    }
}

// Falls back to the first entry, disc, for a kind out of range. LIST_KIND_NONE is -2 and would
// come out as disc too, which is why the list and item writers test for it before they call.
const char* ListKindName(int kind)
{
    return kind >= 0 && kind < LIST_KIND_COUNT ? g_listKinds[kind] : g_listKinds[0];
}

// The attributes each kind of record models, in the fixed order the saver writes them.
using AttributeWriter = void (*)(const CTagRecord&, CString&);

void AnchorAttributes(const CTagRecord& record, CString& line)
{
    // The cast is unchecked, here and in the other writers: AttributeWriterOf picks the writer by
    // tag id alone, so a record with id TAG_A has to be a CTagA. Unless m_bWithoutHref is set, an
    // anchor with neither name nor address gets href="", while one with only a name gets no href
    // unless m_bHasHref is set.
    const auto& r = static_cast<const CTagA&>(record);
    // An anchor read without an address (a place to jump to) stays without one, and so does a named
    // one made without: an empty address would make it a link to the page itself.
    if (!r.m_bWithoutHref && (!r.m_strHref.IsEmpty() || r.m_bHasHref || r.m_strName.IsEmpty()))
        Quoted(line, "href", r.m_strHref);
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "rel", r.m_strRel);
    QuotedIfSet(line, "rev", r.m_strRev);
    QuotedIfSet(line, "title", r.m_strTitle);
}

void HtmlAttributes(const CTagRecord& record, CString& line)
{
    QuotedIfSet(line, "version", static_cast<const CTagHtml&>(record).m_strVersion);
}

void BodyAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagBody&>(record);
    QuotedIfSet(line, "background", r.m_strBackground);
    // Colours are written as given; encoding only changes a value that holds a quote or an
    // angle bracket, which would otherwise break the tag.
    QuotedIfSet(line, "bgcolor", r.m_strBgColor);
    QuotedIfSet(line, "text", r.m_strText);
    QuotedIfSet(line, "link", r.m_strLink);
    QuotedIfSet(line, "vlink", r.m_strVLink);
    QuotedIfSet(line, "alink", r.m_strALink);
}

void ImageAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagImg&>(record);
    QuotedIfSet(line, "src", r.m_strSrc);
    // Written even when empty, so each image carries an alt attribute; an empty one tells a
    // browser that the picture needs no text in its place.
    Quoted(line, "alt", r.m_strAlt);
    QuotedIfSet(line, "align", r.m_strAlign);
    NumberIfSet(line, "width", r.m_nWidth);
    NumberIfSet(line, "height", r.m_nHeight);
    NumberIfSet(line, "border", r.m_nBorder);
    NumberIfSet(line, "hspace", r.m_nHSpace);
    NumberIfSet(line, "vspace", r.m_nVSpace);
    QuotedIfSet(line, "usemap", r.m_strUseMap);
    Flag(line, "ismap", r.m_bIsMap);
}

void PreAttributes(const CTagRecord& record, CString& line)
{
    NumberIfSet(line, "width", static_cast<const CTagPre&>(record).m_nWidth);
}

void RuleAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagHr&>(record);
    QuotedIfSet(line, "align", r.m_strAlign);
    Flag(line, "noshade", r.m_bNoShade);
    // Size counts as set only above zero, while the width below is left out only at -1, so a width
    // of 0 is written.
    if (r.m_nSize > 0) line.AppendFormat(" size=%d", r.m_nSize);
    if (r.m_nWidth != -1) {
        // Only the percent form is quoted: 50 gives width="50%" with the flag and width=50 without
        // it.
        if (r.m_bWidthPercent)
            line.AppendFormat(" %s=\"%d%%\"", "width", r.m_nWidth);
        else
            line.AppendFormat(" %s=%d", "width", r.m_nWidth);
    }
}

void FormAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagForm&>(record);
    QuotedIfSet(line, "action", r.m_strAction);
    // Only 0 and 1 stand for a method; with another number none is written, which HTML reads as
    // get.
    if (r.m_nMethod == 0)
        line += " method=\"get\"";
    else if (r.m_nMethod == 1)
        line += " method=\"post\"";
    QuotedIfSet(line, "enctype", r.m_strEncType);
}

void InputAttributes(const CTagRecord& record, CString& line)
{
    // INPUT_TYPE_OTHER equals INPUT_TYPE_COUNT, so it fails the range test below and the type's
    // own text in m_strType is written instead, encoded.
    const auto& r = static_cast<const CTagInput&>(record);
    // Unquoted values are encoded so that a quote or angle bracket in them cannot end the
    // tag; a value without such characters is written exactly as given.
    const CString type =
        r.m_nType >= 0 && r.m_nType < INPUT_TYPE_COUNT ? CString(g_inputTypes[r.m_nType]) : Encoded(r.m_strType);
    // Without a type the attribute is left out, and HTML then takes the field as a text field.
    if (!type.IsEmpty()) line += " type=" + type;
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "value", r.m_strValue);
    // The number wins when it is positive; otherwise the text is written, if there is one. Size
    // below follows the same order, text areas the opposite one.
    if (r.m_nMaxLength > 0)
        line.AppendFormat(" %s=%d", "maxlength", r.m_nMaxLength);
    else if (!r.m_strMaxLength.IsEmpty())
        line += " maxlength=" + Encoded(r.m_strMaxLength);
    if (r.m_nSize > 0)
        line.AppendFormat(" size=%d", r.m_nSize);
    else if (!r.m_strSize.IsEmpty())
        line += " " + Encoded("size=" + r.m_strSize);
    Flag(line, "checked", r.m_bChecked);
}

void BreakAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagBr&>(record);
    if (!r.m_strClear.IsEmpty()) line += " clear=" + Encoded(r.m_strClear);
}

void BulletListAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagUl&>(record);
    if (r.m_nKind != LIST_KIND_NONE) line += " type=" + Encoded(ListKindName(r.m_nKind));
    Flag(line, "compact", r.m_bCompact);
}

void NumberedListAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagOl&>(record);
    // The upper-case name, unlike the one for bullet lists, is part of the written form. HTML
    // reads both alike, but a change here alters the bytes of saved pages.
    if (r.m_nKind != LIST_KIND_NONE) line += " TYPE=" + Encoded(ListKindName(r.m_nKind));
    Flag(line, "compact", r.m_bCompact);
}

// Definition lists, directories and menus.
template <class T> void CompactAttributes(const CTagRecord& record, CString& line)
{
    Flag(line, "compact", static_cast<const T&>(record).m_bCompact);
}

void ItemAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagLi&>(record);
    if (r.m_nKind != LIST_KIND_NONE) line += " type=" + Encoded(ListKindName(r.m_nKind));
    // At -1 the item has no number of its own and carries on the list's count.
    NumberIfSet(line, "value", r.m_nValue);
}

void TextAreaAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagTextarea&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    // The texts win over the numbers here: m_nRows is used only when m_strRows is empty, and
    // likewise for the columns. A name of t with 4 rows and 40 columns gives name="t" rows=4
    // cols=40; without rows it gives name="t" cols=40, with a single blank between the parts in
    // both cases.
    CString rows, cols;
    if (!r.m_strRows.IsEmpty())
        rows = "rows=" + Encoded(r.m_strRows);
    else if (r.m_nRows != -1)
        rows.Format("rows=%d", r.m_nRows);
    if (!r.m_strCols.IsEmpty())
        cols = "cols=" + Encoded(r.m_strCols);
    else if (r.m_nCols != -1)
        cols.Format("cols=%d", r.m_nCols);
    // One blank always follows the name; a second one only leads a cols part that follows a
    // rows part, so that an area without either is not written with a run of blanks.
    line += ' ';
    line += rows;
    if (!rows.IsEmpty() && !cols.IsEmpty()) line += ' ';
    line += cols;
}

// Rows and cells.
void CellAttributes(const CTagRecord& record, CString& line)
{
    // Rows are read through the cell type as well, so a record with id TAG_TR has to be a CTagTd,
    // just like one with TAG_TH or TAG_TD.
    const auto& r = static_cast<const CTagTd&>(record);
    QuotedIfSet(line, "align", r.m_strAlign);
    QuotedIfSet(line, "valign", r.m_strVAlign);
    // A row ends here: spans, nowrap and sizes are written for cells only, whatever a row's record
    // holds in those fields.
    if (record.GetTagId() == TAG_TR) return;
    NumberIfSet(line, "rowspan", r.m_nRowSpan);
    NumberIfSet(line, "colspan", r.m_nColSpan);
    Flag(line, "nowrap", r.m_bNoWrap);
    // Sizes of zero or less are left out, while a span is left out only at -1. The percent flag
    // turns width=50 into width=50%.
    if (r.m_nWidth > 0) line.AppendFormat(" %s=%d%s", "width", r.m_nWidth, r.m_bWidthPercent ? "%" : "");
    if (r.m_nHeight > 0) line.AppendFormat(" %s=%d%s", "height", r.m_nHeight, r.m_bHeightPercent ? "%" : "");
}

void CommentText(const CTagRecord& record, CString& line)
{
    // The tag name of TAG_COMMENT is an exclamation mark, so the hyphens must follow it without a
    // blank to open a comment. The text is not encoded, since HTML reads no entities inside a
    // comment.
    line += "--";
    line += static_cast<const CTagComment&>(record).m_strText;
    line += "--";
}

void MetaAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagMeta&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "http-equiv", r.m_strEquiv);
    QuotedIfSet(line, "content", r.m_strContent);
}

void FontAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagFont&>(record);
    QuotedIfSet(line, "size", r.m_strSize);
    QuotedIfSet(line, "color", r.m_strColor);
}

void SelectAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagSelect&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    // Zero is the unset value here, not -1 as in NumberIfSet.
    if (r.m_nSize != 0) line.AppendFormat(" size=%d", r.m_nSize);
    Flag(line, "multiple", r.m_bMultiple);
}

void OptionAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagOption&>(record);
    // The flag decides, not the text: for an option without a value a form sends the option's
    // caption, for one with an empty value an empty string, so the two must stay apart.
    if (r.m_bHasValue) Quoted(line, "value", r.m_strValue);
    Flag(line, "selected", r.m_bSelected);
}

// A map's tag holds its areas: each is written inside it, after the map's own attributes.
void MapAttributes(const CTagRecord& record, CString& line)
{
    // Each area first closes the tag in front of it, the map's own or the previous area's, and the
    // last one is left open as the other writers leave theirs. A map with two areas thus gets two
    // closing brackets here, one before each area.
    const auto& r = static_cast<const CTagMap&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    for (const auto& area : r.m_arAreas) {
        // An empty slot is skipped before the bracket is written, so it leaves no bare area tag
        // behind.
        if (!area) continue;
        line += ">\n<area";
        // The values -1 and 4 lie outside the table, and no shape is written for them.
        if (area->m_nShape >= 0 && area->m_nShape < AREA_SHAPE_COUNT)
            Quoted(line, "shape", g_areaShapes[area->m_nShape]);
        QuotedIfSet(line, "coords", area->m_strCoords);
        // An area without an address becomes nohref, since an empty href would link to the page
        // itself.
        if (!area->m_strHref.IsEmpty())
            Quoted(line, "href", area->m_strHref);
        else
            line += " nohref";
        QuotedIfSet(line, "alt", area->m_strAlt);
        // The extra text goes in as it stands, neither quoted nor encoded, so it has to be
        // complete attribute text already.
        if (!area->m_strExtra.IsEmpty()) {
            line += ' ';
            line += area->m_strExtra;
        }
    }
}

void IsindexAttributes(const CTagRecord& record, CString& line)
{
    QuotedIfSet(line, "prompt", static_cast<const CTagIsindex&>(record).m_strPrompt);
}

void LinkAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagLink&>(record);
    QuotedIfSet(line, "rel", r.m_strRel);
    Quoted(line, "href", r.m_strHref);
    QuotedIfSet(line, "title", r.m_strTitle);
}

void BaseAttributes(const CTagRecord& record, CString& line)
{
    Quoted(line, "href", static_cast<const CTagBase&>(record).m_strHref);
}

void TableAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagTable&>(record);
    QuotedIfSet(line, "align", r.m_strAlign);
    // The width must be above zero, but a border, spacing or padding of 0 is written, because
    // leaving it out would give the browser's default instead.
    if (r.m_nWidth > 0) line.AppendFormat(" %s=%d%s", "width", r.m_nWidth, r.m_bWidthPercent ? "%" : "");
    NumberIfSet(line, "border", r.m_nBorder);
    if (r.m_nCellSpacing != -1) line.AppendFormat(" cellspacing=%d", r.m_nCellSpacing);
    if (r.m_nCellPadding != -1) line.AppendFormat(" cellpadding=%d", r.m_nCellPadding);
}

void AppletAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagApplet&>(record);
    QuotedIfSet(line, "code", r.m_strCode);
    QuotedIfSet(line, "codebase", r.m_strCodeBase);
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "alt", r.m_strAlt);
    QuotedIfSet(line, "align", r.m_strAlign);
    QuotedNumberIfSet(line, "height", r.m_nHeight);
    QuotedNumberIfSet(line, "width", r.m_nWidth);
    QuotedNumberIfSet(line, "hspace", r.m_nHSpace);
    QuotedNumberIfSet(line, "vspace", r.m_nVSpace);
}

void ParamAttributes(const CTagRecord& record, CString& line)
{
    const auto& r = static_cast<const CTagParam&>(record);
    QuotedIfSet(line, "name", r.m_strName);
    QuotedIfSet(line, "value", r.m_strValue);
}

// Every other tag the table knows: its alignment, when it has one.
void AlignAttribute(const CTagRecord& record, CString& line)
{
    // Reads a field of the base record and needs no cast, which lets one writer serve many tag
    // ids.
    QuotedIfSet(line, "align", record.m_strAlign);
}

// The writer of a record kind; null for an id the saver does not know.
AttributeWriter AttributeWriterOf(int id)
{
    // Built once, on the first call, and indexed by tag id. Slots start as null, and ids that get
    // no writer, such as TAG_TEXTCHUNK and TAG_BLANK, stay null. A new tag id needs an entry here,
    // or AppendAttributes reports it as unknown.
    static const std::array<AttributeWriter, TAG_COUNT> kWriters = [] {
        std::array<AttributeWriter, TAG_COUNT> w{};
        for (int aligned : {TAG_B, TAG_HEAD, TAG_TITLE, TAG_P, TAG_EM, TAG_I, TAG_DT, TAG_TBODY, TAG_AREA, TAG_DD,
                            TAG_BLOCKQUOTE, TAG_ADDRESS, TAG_DIV, TAG_CENTER, TAG_TEXTFLOW, TAG_CAPTION})
            w[static_cast<size_t>(aligned)] = &AlignAttribute;
        // This loop and the next rely on ids that lie together: h1 to h6 are 8 to 13, strong to
        // sup are 55 to 68. An id placed inside either range gets the alignment writer unless a
        // later line replaces it.
        for (int heading = TAG_H1; heading <= TAG_H6; ++heading)
            w[static_cast<size_t>(heading)] = &AlignAttribute;
        for (int phrase = TAG_STRONG; phrase <= TAG_SUP; ++phrase)
            w[static_cast<size_t>(phrase)] = &AlignAttribute;
        w[TAG_A] = &AnchorAttributes;
        w[TAG_HTML] = &HtmlAttributes;
        w[TAG_BODY] = &BodyAttributes;
        w[TAG_IMG] = &ImageAttributes;
        w[TAG_PRE] = &PreAttributes;
        w[TAG_HR] = &RuleAttributes;
        w[TAG_FORM] = &FormAttributes;
        w[TAG_INPUT] = &InputAttributes;
        w[TAG_BR] = &BreakAttributes;
        w[TAG_UL] = &BulletListAttributes;
        w[TAG_OL] = &NumberedListAttributes;
        w[TAG_DL] = &CompactAttributes<CTagDl>;
        w[TAG_DIR] = &CompactAttributes<CTagDir>;
        w[TAG_MENU] = &CompactAttributes<CTagMenu>;
        w[TAG_LI] = &ItemAttributes;
        w[TAG_TEXTAREA] = &TextAreaAttributes;
        w[TAG_TR] = &CellAttributes;
        w[TAG_TH] = &CellAttributes;
        w[TAG_TD] = &CellAttributes;
        w[TAG_COMMENT] = &CommentText;
        w[TAG_META] = &MetaAttributes;
        w[TAG_FONT] = &FontAttributes;
        w[TAG_SELECT] = &SelectAttributes;
        w[TAG_OPTION] = &OptionAttributes;
        w[TAG_MAP] = &MapAttributes;
        w[TAG_ISINDEX] = &IsindexAttributes;
        w[TAG_LINK] = &LinkAttributes;
        w[TAG_BASE] = &BaseAttributes;
        w[TAG_TABLE] = &TableAttributes;
        w[TAG_APPLET] = &AppletAttributes;
        w[TAG_PARAM] = &ParamAttributes;
        return w;
    }();
    // TAG_UNKNOWN is -1 and must not index the array; it yields null like an id without a writer.
    return id >= 0 && id < TAG_COUNT ? kWriters[static_cast<size_t>(id)] : nullptr;
}

} // namespace

// Appends what the writer for the record's id produces. An id without a writer does not stop the
// save here: the line stays as it was and a message goes to the page.
void CTagSaver::AppendAttributes(const CTagRecord& record, CString& line)
{
    const int id = record.GetTagId();
    // Set but not cleared in this method, so the mark still holds when the tag is finished and its
    // contents follow.
    if (id == TAG_PRE) m_bPreformatted = 1;
    if (const AttributeWriter write = AttributeWriterOf(id))
        write(record, line);
    else
        m_page.Report(TagDocCode::UnknownTag, LoadResString(IDS_TAGDOC_SAVE_UNKNOWN_TAG));
}
