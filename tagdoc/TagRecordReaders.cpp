// The record of each kind of tag: which attributes its class models, taken out of the tag text,
// and what the tag does to the loader besides (text held for a title, a text area or an option;
// the records of a select or an applet gathered into it; an area added to its map).

#include <array>
#include <cstdlib>

#include "platform/core/StringTable.h"
#include "platform/html/HtmlEntities.h"
#include "tagdoc/LoadIndex.h"
#include "tagdoc/TagDocStrings.h"
#include "tagdoc/TagLoader.h"

namespace {

int LookUp(const char* const* table, int count, const CString& value)
{
    for (int i = 0; i < count; ++i) {
        if (value == table[i]) return i;
    }
    return -1;
}

CString Lowered(const CString& s)
{
    CString lower = s;
    lower.MakeLower();
    return lower;
}

// The list kind a type attribute names, -1 for one that is not known. Numbering kinds differ by
// case ("a" and "A"); bullet names do not, as in a browser: "Square" is a square, not the default.
int ListKindOf(const CString& type)
{
    if (type.IsEmpty()) return LIST_KIND_NONE;
    const int exact = LookUp(g_listKinds, LIST_KIND_COUNT, type);
    if (exact >= 0) return exact;
    for (int i = 0; i < 3; ++i)
        if (type.CompareNoCase(g_listKinds[i]) == 0) return i;
    return -1;
}

// Reads a percent value: the number, and whether the text holds "%".
void TakePercent(CTagLoader& doc, const char* name, int& number, BOOL& percent)
{
    const CString text = doc.TakeAttribute(name);
    number = std::atoi(text);
    percent = text.Find('%') >= 0;
}

} // namespace

// Each reader returns the record to append (the tag text it leaves becomes the record's extra
// text), or null when it has dealt with the tag itself.
struct CTagLoader::Readers
{
    using Made = std::unique_ptr<CTagRecord>;
    using Reader = Made (*)(CTagLoader&, int, BOOL);

    static Made Read(CTagLoader& l, int id, BOOL bEnd);

    static Made Plain(CTagLoader& l, int id, BOOL bEnd)
    {
        Made made = MakeTagRecord(id, bEnd);
        if (!made) Unknown(l, id, bEnd);
        return made;
    }

    // Tags the page keeps as written elsewhere (section tags, comments, text, scripts, styles).
    static Made Unknown(CTagLoader& l, int, BOOL)
    {
        l.m_page.Report(TagDocCode::UnknownTag, LoadResString(IDS_TAGDOC_LOAD_UNKNOWN_TAG));
        return nullptr;
    }

    static Made A(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagA>(bEnd);
        if (bEnd) return r;
        CString v;
        // An href, also an empty one, is written back in its place among the anchor's attributes.
        if (l.HasAttribute("href")) {
            r->SetHref(l.TakeWrittenAttribute("href"));
            r->m_bHasHref = TRUE;
        } else
            r->m_bWithoutHref = TRUE;
        if (!(v = l.TakeAttribute("name")).IsEmpty()) r->SetName(v);
        if (!(v = l.TakeAttribute("rel")).IsEmpty()) r->m_strRel = v;
        if (!(v = l.TakeAttribute("rev")).IsEmpty()) r->m_strRev = v;
        if (!(v = l.TakeAttribute("title")).IsEmpty()) r->m_strTitle = v;
        return r;
    }

    static Made Html(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagHtml>(bEnd);
        if (bEnd) return r;
        const CString v = l.TakeAttribute("version");
        if (!v.IsEmpty()) r->m_strVersion = v;
        return r;
    }

    static Made Body(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagBody>(bEnd);
        if (bEnd) return r;
        r->m_strBackground = l.TakeAttribute("background");
        r->m_strBgColor = l.TakeAttribute("bgcolor");
        r->m_strText = l.TakeAttribute("text");
        r->m_strLink = l.TakeAttribute("link");
        r->m_strVLink = l.TakeAttribute("vlink");
        r->m_strALink = l.TakeAttribute("alink");
        return r;
    }

    static Made Title(CTagLoader& l, int, BOOL bEnd)
    {
        if (bEnd) {
            // The collected text goes to the title before the end record joins the list.
            if (auto* title = l.NearestRecord<CTagTitle>(CLoadIndex::Title, 0)) title->m_strTitle = l.m_strPendingText;
            l.m_bHoldText = 0;
            l.m_strPendingText.Empty();
        } else {
            l.m_bHoldText = 1;
        }
        return std::make_unique<CTagTitle>(bEnd);
    }

    static Made Img(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagImg>(bEnd);
        if (bEnd) return r;
        r->m_strSrc = l.TakeAttribute("src");
        r->m_strAlt = l.TakeWrittenAttribute("alt");
        r->m_strAlign = l.TakeAttribute("align");
        r->m_nHeight = l.TakeIntAttribute("height");
        r->m_nWidth = l.TakeIntAttribute("width");
        r->m_nBorder = l.TakeIntAttribute("border");
        r->m_nHSpace = l.TakeIntAttribute("hspace");
        r->m_nVSpace = l.TakeIntAttribute("vspace");
        const CString map = l.TakeAttribute("usemap");
        if (!map.IsEmpty()) r->m_strUseMap = map;
        r->m_bIsMap = l.TakeFlagAttribute("ismap");
        return r;
    }

    // Headings, paragraphs and divisions: their alignment.
    static Made Aligned(CTagLoader& l, int id, BOOL bEnd)
    {
        Made made = MakeTagRecord(id, bEnd);
        if (!bEnd) made->m_strAlign = l.TakeAttribute("align");
        return made;
    }

    static Made Caption(CTagLoader& l, int id, BOOL bEnd)
    {
        Made made = MakeTagRecord(id, bEnd);
        if (bEnd) return made;
        const CString v = l.TakeAttribute("align");
        if (!v.IsEmpty()) made->m_strAlign = v;
        return made;
    }

    static Made Pre(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagPre>(bEnd);
        if (!bEnd) r->m_nWidth = l.TakeIntAttribute("width");
        l.m_bPreformatted = bEnd ? 0 : 1;
        return r;
    }

    static Made Hr(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagHr>(bEnd);
        if (bEnd) return r;
        r->m_strAlign = l.TakeAttribute("align");
        r->m_bNoShade = l.TakeFlagAttribute("noshade");
        // A rule of the page has only the size and width it was given: the record's defaults
        // would make a browser draw it thicker.
        CString v = l.TakeAttribute("size");
        r->m_nSize = v.IsEmpty() ? 0 : std::atoi(v);
        v = l.TakeAttribute("width");
        if (!v.IsEmpty()) {
            r->m_nWidth = std::atoi(v);
            r->m_bWidthPercent = v.Find('%') >= 0;
        } else {
            r->m_nWidth = -1;
        }
        return r;
    }

    static Made Form(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagForm>(bEnd);
        if (bEnd) return r;
        r->m_strAction = l.TakeAttribute("action");
        const CString method = l.TakeAttribute("method");
        if (!method.IsEmpty()) {
            if (method.CompareNoCase("get") == 0)
                r->m_nMethod = 0;
            else if (method.CompareNoCase("post") == 0)
                r->m_nMethod = 1;
            else
                r->m_nMethod = -1;
        }
        r->m_strEncType = l.TakeAttribute("enctype");
        return r;
    }

    static Made Input(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagInput>(bEnd);
        if (bEnd) return r;
        const CString type = l.TakeAttribute("type");
        if (type.IsEmpty()) {
            r->m_nType = 4;
        } else {
            const int index = LookUp(g_inputTypes, INPUT_TYPE_COUNT, Lowered(type));
            r->m_nType = index < 0 ? INPUT_TYPE_OTHER : index;
            if (index < 0) r->m_strType = type;
        }
        r->m_strValue = l.TakeAttribute("value");
        r->m_strName = l.TakeAttribute("name");
        CString text;
        r->m_nSize = l.TakeIntAttribute("size", text);
        if (r->m_nSize == 0) r->m_strSize = text;
        text.Empty();
        r->m_nMaxLength = l.TakeIntAttribute("maxlength", text);
        if (r->m_nMaxLength == 0) r->m_strMaxLength = text;
        r->m_bChecked = l.TakeFlagAttribute("checked");
        return r;
    }

    static Made Br(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagBr>(bEnd);
        const CString v = l.TakeAttribute("clear");
        if (!v.IsEmpty()) r->m_strClear = v;
        return r;
    }

    static Made List(CTagLoader& l, int id, BOOL bEnd)
    {
        Made made = MakeTagRecord(id, bEnd);
        if (bEnd) return made;
        // A list without a type keeps none: a browser varies the bullets of nested lists.
        const int kind = ListKindOf(l.TakeAttribute("type"));
        const BOOL compact = l.TakeFlagAttribute("compact");
        if (auto* ul = dynamic_cast<CTagUl*>(made.get())) {
            if (kind != -1) ul->m_nKind = kind;
            ul->m_bCompact = compact;
        } else if (auto* ol = dynamic_cast<CTagOl*>(made.get())) {
            if (kind != -1) ol->m_nKind = kind;
            ol->m_bCompact = compact;
        }
        return made;
    }

    // Definition lists, directories and menus: whether they are compact.
    template <class T> static Made Compact(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<T>(bEnd);
        if (!bEnd) r->m_bCompact = l.TakeFlagAttribute("compact");
        return r;
    }

    static Made Li(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagLi>(bEnd);
        if (bEnd) return r;
        const int kind = ListKindOf(l.TakeAttribute("type"));
        if (kind != -1) r->m_nKind = kind;
        r->m_nValue = l.TakeIntAttribute("value");
        return r;
    }

    static Made Textarea(CTagLoader& l, int, BOOL bEnd)
    {
        if (bEnd) {
            if (auto* area = l.NearestRecord<CTagTextarea>(CLoadIndex::Textarea, 0))
                area->m_strContent = l.m_strPendingText;
            l.m_bHoldText = 0;
            l.m_strPendingText.Empty();
            return nullptr;
        }
        auto r = std::make_unique<CTagTextarea>(bEnd);
        r->m_strName = l.TakeAttribute("name");
        CString text;
        r->m_nRows = l.TakeIntAttribute("rows", text);
        if (r->m_nRows == 0) r->m_strRows = text;
        text.Empty();
        r->m_nCols = l.TakeIntAttribute("cols", text);
        if (r->m_nCols == 0) r->m_strCols = text;
        l.m_bHoldText = 1;
        return r;
    }

    // Rows and cells.
    static Made Cell(CTagLoader& l, int id, BOOL bEnd)
    {
        Made made = MakeTagRecord(id, bEnd);
        if (bEnd) return made;
        auto* r = static_cast<CTagTd*>(made.get());
        r->m_strAlign = l.TakeAttribute("align");
        r->m_strVAlign = l.TakeAttribute("valign");
        if (id != TAG_TR) {
            r->m_nRowSpan = l.TakeIntAttribute("rowspan");
            r->m_nColSpan = l.TakeIntAttribute("colspan");
            r->m_bNoWrap = l.TakeFlagAttribute("nowrap");
            TakePercent(l, "height", r->m_nHeight, r->m_bHeightPercent);
            TakePercent(l, "width", r->m_nWidth, r->m_bWidthPercent);
        }
        return made;
    }

    static Made Meta(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagMeta>(bEnd);
        if (bEnd) return r;
        r->m_strContent = l.TakeAttribute("content");
        r->m_strName = l.TakeAttribute("name");
        r->m_strEquiv = l.TakeAttribute("http-equiv");
        return r;
    }

    static Made Font(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagFont>(bEnd);
        if (bEnd) return r;
        CString v;
        if (!(v = l.TakeAttribute("size")).IsEmpty()) r->m_strSize = v;
        if (!(v = l.TakeAttribute("color")).IsEmpty()) r->m_strColor = v;
        return r;
    }

    static Made Select(CTagLoader& l, int, BOOL bEnd)
    {
        if (bEnd) {
            bool closed = false;
            if (l.m_bHoldText) {
                // The open option's label runs up to here; a select record does not stop the
                // search.
                if (auto* opt = l.NearestRecord<CTagOption>(CLoadIndex::Option, 1)) {
                    opt->m_strText = l.m_strPendingText;
                    closed = true;
                }
                // Only an option that was open gets a closing record; a closing record for
                // nothing would come back as an extra option end tag after every save.
                if (closed) l.Append(std::make_unique<CTagOption>(TRUE));
            }
            l.m_bHoldText = 0;
            l.m_strPendingText.Empty();
            const int at = l.NearestIndex(CLoadIndex::Select, 0);
            if (auto* sel = at >= 0 ? dynamic_cast<CTagSelect*>(l.m_arRecords[static_cast<size_t>(at)].get()) : nullptr)
                l.GatherInto(sel, sel->m_arOptions, static_cast<size_t>(at));
            return nullptr;
        }
        auto r = std::make_unique<CTagSelect>(bEnd);
        r->m_strName = l.TakeAttribute("name");
        // A size the page did not give is not written: 0 stands for none (a browser's default).
        r->m_nSize = std::atoi(l.TakeAttribute("size"));
        r->m_bMultiple = l.TakeFlagAttribute("multiple");
        l.m_bHoldText = 1;
        return r;
    }

    static Made Option(CTagLoader& l, int, BOOL bEnd)
    {
        CTagRecord* closingRecord = nullptr; // an end tag's rest of text goes to its closing record
        if (bEnd || l.m_bHoldText) {
            // The nearest option or select record, whichever comes first; an option is closed.
            const int optionAt = l.NearestIndex(CLoadIndex::Option, 1);
            auto* opt = optionAt > l.NearestIndex(CLoadIndex::Select, 1)
                            ? dynamic_cast<CTagOption*>(l.m_arRecords[static_cast<size_t>(optionAt)].get())
                            : nullptr;
            if (opt) {
                opt->m_strText = l.m_strPendingText;
                auto closing = std::make_unique<CTagOption>(TRUE);
                if (bEnd) closingRecord = closing.get();
                l.Append(std::move(closing));
            }
            l.m_bHoldText = 0;
            l.m_strPendingText.Empty();
        }
        if (bEnd) {
            if (closingRecord) {
                l.m_strTagText.Trim();
                if (!l.m_strTagText.IsEmpty()) closingRecord->m_strExtra = l.m_strTagText;
            }
            return nullptr;
        }
        auto r = std::make_unique<CTagOption>(FALSE);
        l.m_strPendingText.Empty();
        l.m_bHoldText = 1;
        r->m_bHasValue = l.HasAttribute("value");
        r->m_strValue = l.TakeWrittenAttribute("value");
        r->m_bSelected = l.TakeFlagAttribute("selected");
        return r;
    }

    static Made Map(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagMap>(bEnd);
        if (!bEnd) r->m_strName = l.TakeAttribute("name");
        return r;
    }

    static Made Area(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CMapArea>(bEnd);
        if (!bEnd) {
            const CString shape = l.TakeAttribute("shape");
            if (shape.IsEmpty()) {
                r->m_nShape = -1;
            } else {
                const int index = LookUp(g_areaShapes, AREA_SHAPE_COUNT, Lowered(shape));
                r->m_nShape = index < 0 ? AREA_SHAPE_COUNT : index;
                // A shape the table does not name ("circle", "polygon") stays as written: without
                // it a browser would take the area for a rectangle.
                if (index < 0) l.m_strTagText += " shape=\"" + EncodeHtmlEntities(shape) + "\"";
            }
            r->m_strCoords = l.TakeAttribute("coords");
            r->m_strHref = l.TakeAttribute("href");
            if (l.TakeFlagAttribute("nohref")) r->m_strHref.Empty();
            r->m_strAlt = l.TakeWrittenAttribute("alt");
        }
        CTagMap* map = l.NearestRecord<CTagMap>(CLoadIndex::Map, 0);
        if (!map) return nullptr; // an area before any map is dropped
        l.m_strTagText.Trim();
        if (!l.m_strTagText.IsEmpty()) r->m_strExtra = l.m_strTagText;
        // Areas stay in the page's order: a browser takes the first area under the pointer, so
        // a default area moved to the front would take every click.
        map->m_arAreas.push_back(std::move(r));
        return nullptr;
    }

    static Made Isindex(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagIsindex>(bEnd);
        if (!bEnd) r->m_strPrompt = l.TakeAttribute("prompt");
        return r;
    }

    static Made Link(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagLink>(bEnd);
        if (bEnd) return r;
        CString v;
        if (!(v = l.TakeAttribute("rel")).IsEmpty()) r->m_strRel = v;
        // The saver always writes the href: an empty one is taken too, or it would be written twice.
        r->m_strHref = l.TakeWrittenAttribute("href");
        if (!(v = l.TakeAttribute("title")).IsEmpty()) r->m_strTitle = v;
        return r;
    }

    static Made Base(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagBase>(bEnd);
        if (bEnd) return r;
        // Always written, as the link's: an empty one is taken too.
        r->m_strHref = l.TakeWrittenAttribute("href");
        return r;
    }

    static Made Table(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagTable>(bEnd);
        if (bEnd) return r;
        r->m_strAlign = l.TakeAttribute("align");
        r->m_nBorder = l.TakeIntAttribute("border");
        TakePercent(l, "width", r->m_nWidth, r->m_bWidthPercent);
        r->m_nCellSpacing = l.TakeIntAttribute("cellspacing");
        r->m_nCellPadding = l.TakeIntAttribute("cellpadding");
        return r;
    }

    static Made Applet(CTagLoader& l, int, BOOL bEnd)
    {
        if (bEnd) {
            const int at = l.NearestIndex(CLoadIndex::Applet, 0);
            if (auto* app = at >= 0 ? dynamic_cast<CTagApplet*>(l.m_arRecords[static_cast<size_t>(at)].get()) : nullptr)
                l.GatherInto(app, app->m_arParams, static_cast<size_t>(at));
            return nullptr;
        }
        auto r = std::make_unique<CTagApplet>(bEnd);
        CString v;
        if (!(v = l.TakeAttribute("code")).IsEmpty()) r->SetCode(v);
        if (!(v = l.TakeAttribute("codebase")).IsEmpty()) r->m_strCodeBase = v;
        if (!(v = l.TakeAttribute("name")).IsEmpty()) r->m_strName = v;
        if (!(v = l.TakeAttribute("alt")).IsEmpty()) r->m_strAlt = v;
        r->m_nHeight = l.TakeIntAttribute("height");
        r->m_nWidth = l.TakeIntAttribute("width");
        r->m_nHSpace = l.TakeIntAttribute("hspace");
        r->m_nVSpace = l.TakeIntAttribute("vspace");
        return r;
    }

    static Made Param(CTagLoader& l, int, BOOL bEnd)
    {
        auto r = std::make_unique<CTagParam>(bEnd);
        if (bEnd) return r;
        CString v;
        if (!(v = l.TakeAttribute("name")).IsEmpty()) r->m_strName = v;
        if (!(v = l.TakeAttribute("value")).IsEmpty()) r->m_strValue = v;
        return r;
    }
};

CTagLoader::Readers::Made CTagLoader::Readers::Read(CTagLoader& l, int id, BOOL bEnd)
{
    static const std::array<Reader, TAG_COUNT> kReaders = [] {
        std::array<Reader, TAG_COUNT> r;
        r.fill(&Plain);
        r[TAG_A] = &A;
        r[TAG_HTML] = &Html;
        r[TAG_BODY] = &Body;
        r[TAG_TITLE] = &Title;
        r[TAG_IMG] = &Img;
        for (int heading = TAG_H1; heading <= TAG_H6; ++heading)
            r[static_cast<size_t>(heading)] = &Aligned;
        r[TAG_P] = &Aligned;
        r[TAG_DIV] = &Aligned;
        r[TAG_CAPTION] = &Caption;
        r[TAG_PRE] = &Pre;
        r[TAG_HR] = &Hr;
        r[TAG_FORM] = &Form;
        r[TAG_INPUT] = &Input;
        r[TAG_BR] = &Br;
        r[TAG_UL] = &List;
        r[TAG_OL] = &List;
        r[TAG_DL] = &Compact<CTagDl>;
        r[TAG_DIR] = &Compact<CTagDir>;
        r[TAG_MENU] = &Compact<CTagMenu>;
        r[TAG_LI] = &Li;
        r[TAG_TEXTAREA] = &Textarea;
        r[TAG_TR] = &Cell;
        r[TAG_TH] = &Cell;
        r[TAG_TD] = &Cell;
        r[TAG_META] = &Meta;
        r[TAG_FONT] = &Font;
        r[TAG_SELECT] = &Select;
        r[TAG_OPTION] = &Option;
        r[TAG_MAP] = &Map;
        r[TAG_AREA] = &Area;
        r[TAG_ISINDEX] = &Isindex;
        r[TAG_LINK] = &Link;
        r[TAG_BASE] = &Base;
        r[TAG_TABLE] = &Table;
        r[TAG_APPLET] = &Applet;
        r[TAG_PARAM] = &Param;
        for (int id : {TAG_TFOOT, TAG_THEAD, TAG_COMMENT, TAG_TEXTCHUNK, TAG_BLANK, TAG_XSTYLEX, TAG_XSCRIPTX})
            r[static_cast<size_t>(id)] = &Unknown;
        return r;
    }();
    const Reader read = id >= 0 && id < TAG_COUNT ? kReaders[static_cast<size_t>(id)] : &Plain;
    return read(l, id, bEnd);
}

void CTagLoader::BuildRecord(int nTagId)
{
    std::unique_ptr<CTagRecord> made = Readers::Read(*this, nTagId, m_bEndTag);
    if (made) {
        m_strTagText.Trim();
        if (!m_strTagText.IsEmpty()) made->m_strExtra = m_strTagText;
        Append(std::move(made));
    }
    m_strTagText.Empty();
}
