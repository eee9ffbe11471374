// The record of each tag the tree keeps: the attributes its kind of record models, read out of
// the tag, and the rest kept as written.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/htmlparse/AttributeReader.h"
#include "platform/htmlparse/TreeMaker.h"

namespace {

using htmlparse::Trimmed;

// Each reader makes the record of its tags from their attributes; what it does not read stays in
// the record's extra text, as written.
using RecordReader = ParseRecord* (*)(AttributeReader& a, TagToken& token);
// Size of the reader table in MakeRecordFields. A tag code indexes that table directly, so a code
// of 128 or more can have no reader unless this grows.
constexpr size_t kCodes = 128;

// An anchor can be a named place, a link or both. The link part is kept only when one of its six
// attributes was given: "<a name=x>" ends with a name and no LinkRecord, while "<a href=y>" gets
// one.
ParseRecord* ReadAnchor(AttributeReader& a, TagToken&)
{
    AnchorRecord* r = new AnchorRecord;
    r->name = a.Text("name");
    LinkRecord* link = new LinkRecord;
    link->href = a.Text("href");
    link->rel = a.Text("rel");
    link->title = a.Text("title");
    link->rev = a.Text("rev");
    link->target = a.Text("target");
    link->methods = a.Text("methods");
    // Text gives null for an attribute that is missing, so the else branch deletes a LinkRecord
    // that holds no text of its own.
    if (link->href || link->rel || link->title || link->rev || link->target || link->methods)
        r->link = link;
    else
        delete link;
    // Extra returns what no earlier call has read, so it has to come after the reads above. Called
    // sooner, it would repeat attributes that also have fields. The other readers keep the same
    // order.
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadBlock(AttributeReader& a, TagToken&)
{
    BlockRecord* r = new BlockRecord;
    r->name = a.Text("name");
    r->align = static_cast<int16_t>(a.ValueCode("align", false));
    // The two fields change together: wrapGiven tells a block that asked for no wrapping from one
    // that said nothing and keeps the record's defaults.
    if (a.Has("nowrap")) {
        r->wrapGiven = 1;
        r->wrap = 0;
    }
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadPre(AttributeReader& a, TagToken&)
{
    PreRecord* r = new PreRecord;
    r->name = a.Text("name");
    // Clamped before the cast because the field has 16 bits: a width of 40000 is stored as 32767,
    // where the bare cast would wrap it to -25536.
    r->width = static_cast<int16_t>(std::clamp(a.Int("width", 0), -32768, 32767));
    r->align = static_cast<int16_t>(a.ValueCode("align", false));
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadFont(AttributeReader& a, TagToken&)
{
    FontRecord* r = new FontRecord;
    if (const TagAttribute* size = a.Find("size")) {
        std::string s = Trimmed(size->value);
        // The sign has to be looked for in the text, since the number alone cannot tell "+2" (a
        // step from the current size) from "2" (a size in itself). Trimming first lets " +2" count
        // as relative too.
        bool relative = !s.empty() && (s[0] == '+' || s[0] == '-');
        int value = a.Int("size", 0);
        // Both kinds of size share the range -7 to 7, so "12" is stored as 7 and "-9" as -7.
        r->font.size = std::clamp(value, -7, 7);
        r->font.relative = relative ? 1 : 0;
    }
    r->font.color = a.Color("color");
    if (const TagAttribute* face = a.Find("face")) {
        if (!face->value.empty()) {
            // The face goes into a fixed array inside the record: at most its size less one byte
            // is copied, which leaves room for the ending zero. A longer list of faces is cut
            // there. An empty value leaves the array as the record was made.
            size_t n = std::min(face->value.size(), sizeof r->font.face - 1);
            std::memcpy(r->font.face, face->value.data(), n);
            r->font.face[n] = '\0';
        }
    }
    // Unlike the other readers, this one does not hand the block from Extra to the record. It
    // turns a null into empty text, stores the text in the font part and frees the block itself.
    char* extra = a.Extra();
    r->font.extraAttributes = extra ? extra : "";
    FreeParserBlock(extra);
    return r;
}

ParseRecord* ReadList(AttributeReader& a, TagToken&)
{
    ListRecord* r = new ListRecord;
    r->name = a.Text("name");
    if (a.Has("compact")) r->flags |= LF_COMPACT;
    if (const TagAttribute* type = a.Find("type")) {
        r->typeText = NewParserText(type->value.c_str());
        std::string t = Trimmed(type->value);
        // Case matters here: "a" gives 1 and "A" gives 2, "i" gives 3 and "I" gives 4. Anything
        // else, such as "disc" or "1", gives 0, and typeText above still holds what the page
        // wrote.
        r->numberingType = t == "a" ? 1 : t == "A" ? 2 : t == "i" ? 3 : t == "I" ? 4 : 0;
    }
    r->start = a.Int("start", 1);
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadListItem(AttributeReader& a, TagToken&)
{
    ListItemRecord* r = new ListItemRecord;
    // An item keeps its whole attribute text, not just the leftovers, so name, type and value
    // appear both in their fields and in attributeText. It is taken before any of them is read.
    std::string all = a.AllAttributes();
    r->name = a.Text("name");
    if (const TagAttribute* type = a.Find("type")) {
        std::string t = Trimmed(type->value);
        r->numberingType = t == "a" ? 1 : t == "A" ? 2 : t == "i" ? 3 : t == "I" ? 4 : 0;
    }
    r->value = a.Int("value", 0);
    // Without attributes the field is left as the record was made, rather than set to an empty
    // text.
    if (!all.empty()) r->attributeText = NewParserText(all.c_str(), all.size());
    return r;
}

ParseRecord* ReadImage(AttributeReader& a, TagToken&)
{
    ImageRecord* r = new ImageRecord;
    r->align = a.ValueCode("align", false);
    r->src = a.Text("src");
    r->usemap = a.Text("usemap");
    r->ismap = a.Has("ismap") ? 1 : 0;
    r->alt = a.Text("alt");
    // The fallback of -1 keeps "not given" apart from a written 0, which matters most for border,
    // where 0 is a common value. Width and height below fall back to 0 instead.
    r->hspace = a.Int("hspace", -1);
    r->vspace = a.Int("vspace", -1);
    r->border = a.Int("border", -1);
    r->width = a.Pixels("width", 0);
    r->height = a.Pixels("height", 0);
    r->name = a.Text("name");
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadRule(AttributeReader& a, TagToken&)
{
    RuleRecord* r = new RuleRecord;
    r->size = a.Int("size", 0);
    r->noShade = a.Has("noshade") ? 1 : 0;
    // Fills two fields at once: the number and the kind of width it is.
    a.Width("width", r->width, r->widthKind);
    r->align = a.ValueCode("align", false);
    r->extraAttributes = a.AllUnused();
    return r;
}

ParseRecord* ReadBreak(AttributeReader& a, TagToken&)
{
    BreakRecord* r = new BreakRecord;
    // A result of 0 means no code was found for the word, and the last step below depends on that.
    r->clear = a.ValueCode("clear", false);
    r->extraAttributes = a.AllUnused();
    // A clear word the record has no code for ("both", as most pages write it) is kept as
    // written rather than lost.
    if (const TagAttribute* clear = r->clear ? nullptr : a.Find("clear")) r->extraAttributes += clear->raw;
    return r;
}

ParseRecord* ReadForm(AttributeReader& a, TagToken&)
{
    FormRecord* r = new FormRecord;
    r->name = a.Text("name");
    r->action = a.Text("action");
    r->method = a.Text("method");
    r->target = a.Text("target");
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadSelect(AttributeReader& a, TagToken&)
{
    SelectRecord* r = new SelectRecord;
    r->name = a.Text("name");
    r->multiple = a.Has("multiple") ? 1 : 0;
    r->disabled = a.Has("disabled") ? 1 : 0;
    // Negative sizes become 0, and sizes above 32767 are held there so that the 16-bit field
    // cannot wrap.
    r->size = static_cast<int16_t>(std::clamp(a.Int("size", 0), 0, 32767));
    r->extraAttributes = a.Extra();
    return r;
}

// Takes no extra text, and neither do the readers for param, map and area. What they leave unread
// survives only in tagText, which MakeRecord sets to the whole tag as written.
ParseRecord* ReadOption(AttributeReader& a, TagToken&)
{
    OptionRecord* r = new OptionRecord;
    r->selected = a.Has("selected") ? 1 : 0;
    r->disabled = a.Has("disabled") ? 1 : 0;
    r->value = a.Text("value");
    return r;
}

ParseRecord* ReadTextArea(AttributeReader& a, TagToken&)
{
    TextAreaRecord* r = new TextAreaRecord;
    r->name = a.Text("name");
    r->rows = a.Int("rows", 0);
    r->cols = a.Int("cols", 0);
    r->disabled = a.Has("disabled") ? 1 : 0;
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadTable(AttributeReader& a, TagToken&)
{
    TableRecord* r = new TableRecord;
    r->name = a.Text("name");
    // Three cases: no border attribute keeps the record's default, a bare "border" means 1, and a
    // written number is used, so border="0" gives 0.
    if (const TagAttribute* border = a.Find("border")) r->border = border->value.empty() ? 1 : a.Int("border", 1);
    r->cellPadding = a.Int("cellpadding", 1);
    r->cellSpacing = a.Int("cellspacing", 2);
    r->bgColor = a.Color("bgcolor");
    r->align = a.ValueCode("align", false);
    a.Width("width", r->width, r->widthUnit);
    r->height = a.Pixels("height", 0);
    // Stored the other way round from the attribute: 1 unless "nowrap" is present. Rows and cells
    // do the same.
    r->wrap = a.Has("nowrap") ? 0 : 1;
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadRow(AttributeReader& a, TagToken&)
{
    RowRecord* r = new RowRecord;
    r->name = a.Text("name");
    // Only the listed codes are accepted for a row, unlike the table's own align, which goes
    // through ValueCode with no such list.
    r->align = a.ValueCodeOneOf("align", false, {HV_LEFT, HV_CENTER, HV_RIGHT});
    r->valign = a.ValueCodeOneOf("valign", true, {HV_TOP, HV_MIDDLE, HV_BOTTOM});
    r->height = a.Pixels("height", -1);
    r->wrap = a.Has("nowrap") ? 0 : 1;
    r->bgColor = a.Color("bgcolor");
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadCell(AttributeReader& a, TagToken&)
{
    CellRecord* r = new CellRecord;
    r->name = a.Text("name");
    r->align = a.ValueCodeOneOf("align", false, {HV_LEFT, HV_CENTER, HV_RIGHT});
    r->valign = a.ValueCodeOneOf("valign", true, {HV_TOP, HV_MIDDLE, HV_BOTTOM});
    r->wrap = a.Has("nowrap") ? 0 : 1;
    r->height = a.Pixels("height", -1);
    r->bgColor = a.Color("bgcolor");
    a.Width("width", r->width, r->widthUnit);
    // Both spans stay within 1 to 1000, so a cell covers at least one row and one column: "0"
    // becomes 1 and "5000" becomes 1000. The upper bound keeps a huge number on the page from
    // making a huge table.
    r->rowSpan = std::clamp(a.Int("rowspan", 1), 1, 1000);
    r->colSpan = std::clamp(a.Int("colspan", 1), 1, 1000);
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadCaption(AttributeReader& a, TagToken&)
{
    CaptionRecord* r = new CaptionRecord;
    // The flag is true here, as for valign in rows and cells, while the other align reads pass
    // false.
    r->align = a.ValueCode("align", true);
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadBody(AttributeReader& a, TagToken&)
{
    BodyRecord* r = new BodyRecord;
    r->background = a.Text("background");
    r->bgColor = a.Color("bgcolor");
    r->text = a.Color("text");
    r->link = a.Color("link");
    r->alink = a.Color("alink");
    r->vlink = a.Color("vlink");
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadApplet(AttributeReader& a, TagToken&)
{
    AppletRecord* r = new AppletRecord;
    r->codebase = a.Text("codebase");
    r->code = a.Text("code");
    r->name = a.Text("name");
    r->alt = a.Text("alt");
    r->align = a.ValueCode("align", false);
    r->width = a.Pixels("width", 0);
    r->height = a.Pixels("height", 0);
    r->hspace = a.Int("hspace", 0);
    r->vspace = a.Int("vspace", 0);
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadParam(AttributeReader& a, TagToken&)
{
    ParamRecord* r = new ParamRecord;
    r->name = a.Text("name");
    r->value = a.Text("value");
    return r;
}

ParseRecord* ReadMap(AttributeReader& a, TagToken&)
{
    MapRecord* r = new MapRecord;
    r->name = a.Text("name");
    return r;
}

ParseRecord* ReadArea(AttributeReader& a, TagToken&)
{
    AreaRecord* r = new AreaRecord;
    r->shape = a.Text("shape");
    r->href = a.Text("href");
    r->coords = a.Text("coords");
    r->alt = a.Text("alt");
    return r;
}

ParseRecord* ReadFrameset(AttributeReader& a, TagToken&)
{
    FramesetRecord* r = new FramesetRecord;
    // Columns win when both are given: sizes comes from "cols", and "rows", never read, goes to
    // the extra text. With neither, the frameset is treated as one of rows.
    if (a.Has("cols")) {
        r->orientation = 1;
        r->sizes = a.Text("cols");
    } else {
        r->sizes = a.Text("rows");
    }
    r->extraAttributes = a.Extra();
    return r;
}

ParseRecord* ReadFrame(AttributeReader& a, TagToken&)
{
    FrameRecord* r = new FrameRecord;
    r->src = a.Text("src");
    r->name = a.Text("name");
    if (const TagAttribute* scrolling = a.Find("scrolling")) {
        std::string s = Trimmed(scrolling->value);
        // The word is compared in any case, so "NO" works like "no". The cast to unsigned char is
        // needed because tolower is undefined for the negative values that bytes above 127 may
        // have as plain char.
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "no" gives 0, "yes" gives 1 and any other word, such as "auto", gives 2. A frame without
        // the attribute keeps the record's default.
        r->scrolling = s == "no" ? 0 : s == "yes" ? 1 : 2;
    }
    r->resizable = a.Has("noresize") ? 0 : 1;
    r->marginWidth = a.Int("marginwidth", -1);
    r->marginHeight = a.Int("marginheight", -1);
    r->container = a.Has("vzkcontainer") ? 1 : 0;
    r->extraAttributes = a.Extra();
    return r;
}

// Kept as the tag it is: its attributes are written back with it.
ParseRecord* ReadCenter(AttributeReader&, TagToken& token)
{
    UnlistedTagRecord* r = new UnlistedTagRecord;
    r->text = NewParserText(token.rawText.c_str(), token.rawText.size());
    return r;
}

} // namespace

namespace htmlparse {

// Adds one record to the end of the list of meta tags, in page order. It returns nothing, because
// the list takes the record rather than a tree node. m_metaTail starts as null and must point at
// the list's first link before the first call.
void TreeMaker::Meta(TagToken& token)
{
    AttributeReader attributes(token);
    MetaRecord* meta = new MetaRecord;
    meta->httpEquiv = attributes.Text("http-equiv");
    meta->name = attributes.Text("name");
    meta->content = attributes.Text("content");
    meta->charset = attributes.Text("charset");
    meta->extraAttributes = attributes.Extra();
    *m_metaTail = meta;
    // The tail is the address of the link to fill next, so adding needs no walk and no special
    // case for an empty list.
    m_metaTail = &meta->next;
}

// Picks the reader for a tag code and runs it on the tag. Null means the code has no record of its
// own, and MakeRecord then skips setting tagText.
ParseRecord* TreeMaker::MakeRecordFields(int code, TagToken& token)
{
    // Built once, on the first call, and shared by every TreeMaker. Entries not set below stay
    // null, so a new kind of record needs its reader added here to be used.
    static const std::array<RecordReader, kCodes> kReaders = [] {
        std::array<RecordReader, kCodes> r{};
        r[HC_A] = &ReadAnchor;
        for (int code : {HC_P, HC_H1, HC_H2, HC_H3, HC_H4, HC_H5, HC_H6, HC_ADDRESS})
            r[static_cast<size_t>(code)] = &ReadBlock;
        r[HC_PRE] = &ReadPre;
        r[HC_FONT] = &ReadFont;
        for (int code : {HC_UL, HC_OL, HC_MENU})
            r[static_cast<size_t>(code)] = &ReadList;
        r[HC_LI] = &ReadListItem;
        for (int code : {HC_IMG, HC_IMAGE})
            r[static_cast<size_t>(code)] = &ReadImage;
        r[HC_HR] = &ReadRule;
        r[HC_BR] = &ReadBreak;
        r[HC_FORM] = &ReadForm;
        r[HC_SELECT] = &ReadSelect;
        r[HC_OPTION] = &ReadOption;
        r[HC_TEXTAREA] = &ReadTextArea;
        r[HC_TABLE] = &ReadTable;
        r[HC_TR] = &ReadRow;
        for (int code : {HC_TD, HC_TH})
            r[static_cast<size_t>(code)] = &ReadCell;
        r[HC_CAPTION] = &ReadCaption;
        r[HC_BODY] = &ReadBody;
        r[HC_APPLET] = &ReadApplet;
        r[HC_PARAM] = &ReadParam;
        r[HC_MAP] = &ReadMap;
        r[HC_AREA] = &ReadArea;
        r[HC_FRAMESET] = &ReadFrameset;
        r[HC_FRAME] = &ReadFrame;
        r[HC_CENTER] = &ReadCenter;
        return r;
    }();
    // The range is checked before indexing, so a negative code or one past the table counts as
    // having no reader.
    const RecordReader read =
        code >= 0 && static_cast<size_t>(code) < kCodes ? kReaders[static_cast<size_t>(code)] : nullptr;
    if (!read) return nullptr;
    AttributeReader a(token);
    return read(a, token);
}

} // namespace htmlparse
