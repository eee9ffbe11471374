/*
 * Creates, copies and destroys tag records. MakeTagRecord turns a tag id into an object of the
 * matching class, with its fields at their defaults for the caller to fill. Select and applet
 * records own lists of further records, and their destructors pass these to ReleaseNested, so that
 * deep nesting does not use up the stack. Map records own their areas, and both adding and copying
 * go through AddArea, which keeps default areas in front.
 */
#include "tagdoc/TagRecord.h"

namespace {

// Select and applet records hold records that may hold further ones (a file can nest applets
// without limit), so nested lists are released one level at a time instead of recursively.
void ReleaseNested(CTagRecordList& list)
{
    // The work list takes over ownership, so the caller's list is already empty when its own
    // destructor runs.
    CTagRecordList work = std::move(list);
    list.clear();
    while (!work.empty()) {
        std::unique_ptr<CTagRecord> rec = std::move(work.back());
        work.pop_back();
        if (!rec) continue;
        // Only these two classes hold lists that can nest further; for any other record inner
        // stays null and the record is simply destroyed at the end of the pass.
        CTagRecordList* inner = nullptr;
        if (auto* sel = dynamic_cast<CTagSelect*>(rec.get()))
            inner = &sel->m_arOptions;
        else if (auto* app = dynamic_cast<CTagApplet*>(rec.get()))
            inner = &app->m_arParams;
        // The children must leave before rec is destroyed, or its destructor would release them
        // one call deeper. For applet A holding B holding C, destroying A puts B in the work list;
        // B hands over C and dies with an empty list, then C follows, so the call depth stays the
        // same however deep the nesting.
        if (inner) {
            for (auto& r : *inner)
                work.push_back(std::move(r));
            inner->clear();
        }
    }
}

} // namespace

CTagSelect::~CTagSelect()
{
    ReleaseNested(m_arOptions);
}

CTagApplet::~CTagApplet()
{
    ReleaseNested(m_arParams);
}

// Always makes a start record, whatever the source was. Only the area's own four fields are
// copied; the base class's alignment and extra text start empty.
CMapArea::CMapArea(const CMapArea& other)
    : CTagRecord(FALSE), m_strHref(other.m_strHref), m_strCoords(other.m_strCoords), m_strAlt(other.m_strAlt),
      m_nShape(other.m_nShape)
{
}

CTagMap::CTagMap(const CTagMap& other) : CTagRecord(FALSE), m_strName(other.m_strName)
{
    // Each area is cloned, so the two maps share no records, and null slots are dropped. Areas in
    // the order rect, default, circle arrive as default, rect, circle.
    for (const auto& area : other.m_arAreas) {
        if (area) AddArea(std::make_unique<CMapArea>(*area));
    }
}

void CTagMap::AddArea(std::unique_ptr<CMapArea> area)
{
    if (!area) return;
    // The shape is looked at only here, so it must be set before the area is added; changing it
    // later does not move the area. With two default areas, the one added last comes first.
    if (area->m_nShape == AREA_SHAPE_DEFAULT)
        m_arAreas.insert(m_arAreas.begin(), std::move(area));
    else
        m_arAreas.push_back(std::move(area));
}

// A new record class needs its own case here, or its id yields nullptr. The record's GetTagId
// returns the id that was asked for.
std::unique_ptr<CTagRecord> MakeTagRecord(int id, BOOL bEnd)
{
    switch (id) {
    case TAG_UNKNOWN: return std::make_unique<CTagUnknown>(bEnd);
    case TAG_A: return std::make_unique<CTagA>(bEnd);
    case TAG_B: return std::make_unique<CTagB>(bEnd);
    case TAG_HTML: return std::make_unique<CTagHtml>(bEnd);
    case TAG_HEAD: return std::make_unique<CTagHead>(bEnd);
    case TAG_BODY: return std::make_unique<CTagBody>(bEnd);
    case TAG_TITLE: return std::make_unique<CTagTitle>(bEnd);
    case TAG_IMG: return std::make_unique<CTagImg>(bEnd);
    // The heading ids run from 8 to 13, the level plus 7, so h3 is 10; they must agree with the
    // CTagHeadingOf aliases.
    case 8: return std::make_unique<CTagH1>(bEnd);
    case 9: return std::make_unique<CTagH2>(bEnd);
    case 10: return std::make_unique<CTagH3>(bEnd);
    case 11: return std::make_unique<CTagH4>(bEnd);
    case 12: return std::make_unique<CTagH5>(bEnd);
    case 13: return std::make_unique<CTagH6>(bEnd);
    case TAG_PRE: return std::make_unique<CTagPre>(bEnd);
    case TAG_HR: return std::make_unique<CTagHr>(bEnd);
    case TAG_P: return std::make_unique<CTagP>(bEnd);
    case TAG_FORM: return std::make_unique<CTagForm>(bEnd);
    case TAG_INPUT: return std::make_unique<CTagInput>(bEnd);
    case TAG_EM: return std::make_unique<CTagEm>(bEnd);
    case TAG_I: return std::make_unique<CTagI>(bEnd);
    case TAG_BR: return std::make_unique<CTagBr>(bEnd);
    case TAG_UL: return std::make_unique<CTagUl>(bEnd);
    case TAG_DL: return std::make_unique<CTagDl>(bEnd);
    case TAG_DT: return std::make_unique<CTagDt>(bEnd);
    case TAG_OL: return std::make_unique<CTagOl>(bEnd);
    case TAG_LI: return std::make_unique<CTagLi>(bEnd);
    case TAG_TEXTAREA: return std::make_unique<CTagTextarea>(bEnd);
    case TAG_TBODY: return std::make_unique<CTagTbody>(bEnd);
    case TAG_TR: return std::make_unique<CTagTr>(bEnd);
    // CTagTh differs from CTagTd only in setting the header flag, from which GetTagId derives the
    // id.
    case TAG_TH: return std::make_unique<CTagTh>(bEnd);
    case TAG_TD: return std::make_unique<CTagTd>(bEnd);
    case TAG_COMMENT: return std::make_unique<CTagComment>(bEnd);
    case TAG_TEXTCHUNK: return std::make_unique<CTagTextChunk>(bEnd);
    case TAG_META: return std::make_unique<CTagMeta>(bEnd);
    case TAG_FONT: return std::make_unique<CTagFont>(bEnd);
    case TAG_SELECT: return std::make_unique<CTagSelect>(bEnd);
    case TAG_OPTION: return std::make_unique<CTagOption>(bEnd);
    case TAG_MAP: return std::make_unique<CTagMap>(bEnd);
    case TAG_AREA: return std::make_unique<CMapArea>(bEnd);
    case TAG_ISINDEX: return std::make_unique<CTagIsindex>(bEnd);
    case TAG_LINK: return std::make_unique<CTagLink>(bEnd);
    case TAG_BASE: return std::make_unique<CTagBase>(bEnd);
    case TAG_DIR: return std::make_unique<CTagDir>(bEnd);
    case TAG_MENU: return std::make_unique<CTagMenu>(bEnd);
    case TAG_DD: return std::make_unique<CTagDd>(bEnd);
    case TAG_BLOCKQUOTE: return std::make_unique<CTagBlockquote>(bEnd);
    case TAG_ADDRESS: return std::make_unique<CTagAddress>(bEnd);
    case TAG_DIV: return std::make_unique<CTagDiv>(bEnd);
    case TAG_CENTER: return std::make_unique<CTagCenter>(bEnd);
    case TAG_TABLE: return std::make_unique<CTagTable>(bEnd);
    case TAG_STRONG: return std::make_unique<CTagStrong>(bEnd);
    case TAG_DFN: return std::make_unique<CTagDfn>(bEnd);
    case TAG_CODE: return std::make_unique<CTagCode>(bEnd);
    case TAG_SAMP: return std::make_unique<CTagSamp>(bEnd);
    case TAG_KBD: return std::make_unique<CTagKbd>(bEnd);
    case TAG_VAR: return std::make_unique<CTagVar>(bEnd);
    case TAG_CITE: return std::make_unique<CTagCite>(bEnd);
    case TAG_TT: return std::make_unique<CTagTt>(bEnd);
    case TAG_U: return std::make_unique<CTagU>(bEnd);
    case TAG_STRIKE: return std::make_unique<CTagStrike>(bEnd);
    case TAG_BIG: return std::make_unique<CTagBig>(bEnd);
    case TAG_SMALL: return std::make_unique<CTagSmall>(bEnd);
    case TAG_SUB: return std::make_unique<CTagSub>(bEnd);
    case TAG_SUP: return std::make_unique<CTagSup>(bEnd);
    case TAG_APPLET: return std::make_unique<CTagApplet>(bEnd);
    case TAG_PARAM: return std::make_unique<CTagParam>(bEnd);
    case TAG_TEXTFLOW: return std::make_unique<CTagTextflow>(bEnd);
    case TAG_CAPTION: return std::make_unique<CTagCaption>(bEnd);
    // No message is reported here, so a caller has to test the result before using it.
    default: return nullptr;
    }
}
