#pragma once
// Tag records: one element of a tag-record document, a start tag with the attributes its class
// models, an end tag, a comment or a run of text. A record knows its tag id (TagTable.h); the
// attribute text a class does not model stays in m_strExtra so that it is written back as read.

#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "tagdoc/TagTable.h"

class CTagRecord
{
public:
    explicit CTagRecord(BOOL bEnd) : m_bEnd(bEnd ? 1 : 0) {}
    virtual ~CTagRecord() = default;
    virtual int GetTagId() const = 0;

    BOOL m_bEnd;
    CString m_strAlign;
    CString m_strExtra;
};

using CTagRecordList = std::vector<std::unique_ptr<CTagRecord>>;

// A record of a fixed id and no field of its own.
template <int Id> class CTagSimple : public CTagRecord
{
public:
    explicit CTagSimple(BOOL bEnd) : CTagRecord(bEnd) {}
    int GetTagId() const override { return Id; }
};

using CTagB = CTagSimple<TAG_B>;
using CTagHead = CTagSimple<TAG_HEAD>;
using CTagP = CTagSimple<TAG_P>;
using CTagEm = CTagSimple<TAG_EM>;
using CTagI = CTagSimple<TAG_I>;
using CTagDt = CTagSimple<TAG_DT>;
using CTagTbody = CTagSimple<TAG_TBODY>;
using CTagDd = CTagSimple<TAG_DD>;
using CTagBlockquote = CTagSimple<TAG_BLOCKQUOTE>;
using CTagAddress = CTagSimple<TAG_ADDRESS>;
using CTagDiv = CTagSimple<TAG_DIV>;
using CTagCenter = CTagSimple<TAG_CENTER>;
using CTagStrong = CTagSimple<TAG_STRONG>;
using CTagDfn = CTagSimple<TAG_DFN>;
using CTagCode = CTagSimple<TAG_CODE>;
using CTagSamp = CTagSimple<TAG_SAMP>;
using CTagKbd = CTagSimple<TAG_KBD>;
using CTagVar = CTagSimple<TAG_VAR>;
using CTagCite = CTagSimple<TAG_CITE>;
using CTagTt = CTagSimple<TAG_TT>;
using CTagU = CTagSimple<TAG_U>;
using CTagStrike = CTagSimple<TAG_STRIKE>;
using CTagBig = CTagSimple<TAG_BIG>;
using CTagSmall = CTagSimple<TAG_SMALL>;
using CTagSub = CTagSimple<TAG_SUB>;
using CTagSup = CTagSimple<TAG_SUP>;
using CTagTextflow = CTagSimple<TAG_TEXTFLOW>;
using CTagCaption = CTagSimple<TAG_CAPTION>;

// The headings h1 to h6 share one abstract base.
class CTagHeading : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
};

template <int Id> class CTagHeadingOf : public CTagHeading
{
public:
    explicit CTagHeadingOf(BOOL bEnd) : CTagHeading(bEnd) {}
    int GetTagId() const override { return Id; }
};

using CTagH1 = CTagHeadingOf<8>;
using CTagH2 = CTagHeadingOf<9>;
using CTagH3 = CTagHeadingOf<10>;
using CTagH4 = CTagHeadingOf<11>;
using CTagH5 = CTagHeadingOf<12>;
using CTagH6 = CTagHeadingOf<13>;

// An unrecognised tag: m_strExtra holds the whole text between its brackets.
class CTagUnknown : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_UNKNOWN; }
};

class CTagA : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_A; }
    void SetHref(const CString& href)
    {
        m_strHref = href;
        m_bWithoutHref = FALSE;
    }
    void SetName(const CString& name) { m_strName = name; }

    CString m_strHref, m_strName, m_strRel, m_strRev, m_strTitle;
    // Read from a page whose tag gave no href: a place to jump to, or a plain span, which an
    // address (even an empty one, the page itself) would make a link.
    BOOL m_bWithoutHref = 0;
    BOOL m_bHasHref = 0; // read from a page that gave an href, also an empty one
};

class CTagHtml : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_HTML; }
    CString m_strVersion;
};

class CTagBody : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_BODY; }
    CString m_strBackground, m_strBgColor, m_strVLink, m_strLink, m_strText, m_strALink;
};

class CTagTitle : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_TITLE; }
    CString m_strTitle;
};

class CTagImg : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_IMG; }
    CString m_strSrc, m_strAlt, m_strUseMap;
    BOOL m_bIsMap = 0;
    int m_nWidth = -1, m_nHeight = -1, m_nBorder = -1, m_nHSpace = -1, m_nVSpace = -1;
};

class CTagPre : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_PRE; }
    int m_nWidth = 0;
};

class CTagHr : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_HR; }
    BOOL m_bNoShade = 1;
    BOOL m_bWidthPercent = 1;
    int m_nSize = 3;
    int m_nWidth = 100;
};

class CTagForm : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_FORM; }
    CString m_strAction;
    int m_nMethod = -1; // 0 get, 1 post, -1 none or other
    CString m_strEncType;
};

class CTagInput : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_INPUT; }
    int m_nType = 0; // index into g_inputTypes; INPUT_TYPE_OTHER: m_strType holds the text
    CString m_strType;
    CString m_strValue;
    CString m_strName;
    int m_nSize = 0;
    CString m_strSize; // a size that is not a positive number, as written
    int m_nMaxLength = 0;
    CString m_strMaxLength;
    BOOL m_bChecked = 0;
};

class CTagBr : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_BR; }
    CString m_strClear;
};

class CTagList : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    BOOL m_bCompact = 0;
};

class CTagUl : public CTagList
{
public:
    using CTagList::CTagList;
    int GetTagId() const override { return TAG_UL; }
    int m_nKind = 0; // index into g_listKinds ("disc")
};

class CTagDl : public CTagList
{
public:
    using CTagList::CTagList;
    int GetTagId() const override { return TAG_DL; }
};

class CTagOl : public CTagList
{
public:
    using CTagList::CTagList;
    int GetTagId() const override { return TAG_OL; }
    int m_nKind = 3; // "1"
};

class CTagLi : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_LI; }
    int m_nKind = 0;
    int m_nValue = 0;
};

class CTagTextarea : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_TEXTAREA; }
    int m_nRows = 0;
    int m_nCols = 0;
    CString m_strRows, m_strCols; // values that are not numbers, as written
    CString m_strName;
    CString m_strContent;
};

// Table cells; rows and header cells derive from it. The header flag decides the id.
class CTagTd : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return m_bHeader ? TAG_TH : TAG_TD; }
    BOOL m_bHeader = 0;
    int m_nRowSpan = -1;
    int m_nColSpan = -1;
    int m_nWidth = -1;
    int m_nHeight = -1;
    BOOL m_bNoWrap = 0;
    CString m_strVAlign;
    BOOL m_bWidthPercent = 0;
    BOOL m_bHeightPercent = 0;
};

class CTagTh : public CTagTd
{
public:
    explicit CTagTh(BOOL bEnd) : CTagTd(bEnd) { m_bHeader = 1; }
};

class CTagTr : public CTagTd
{
public:
    using CTagTd::CTagTd;
    int GetTagId() const override { return TAG_TR; }
};

class CTagComment : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_COMMENT; }
    CString m_strText; // between "<!--" and "-->"
};

class CTagTextChunk : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_TEXTCHUNK; }
    CString m_strText; // entity-decoded
    // The body of a script or style element: its bytes as read, written back as they stand.
    BOOL m_bRaw = 0;
};

class CTagMeta : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_META; }
    CString m_strName, m_strContent, m_strEquiv;
};

class CTagFont : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_FONT; }
    CString m_strSize, m_strColor; // as written: relative sizes and colour names survive
};

class CTagOption : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_OPTION; }
    CString m_strValue;
    CString m_strText; // the option's label
    BOOL m_bSelected = 0;
    BOOL m_bHasValue = 0;
};

// Holds the records that stood between its start and end tag (options and closing options).
class CTagSelect : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    ~CTagSelect() override;
    int GetTagId() const override { return TAG_SELECT; }
    CString m_strName;
    int m_nSize = 0;
    BOOL m_bMultiple = 0;
    CTagRecordList m_arOptions;
};

class CMapArea : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    CMapArea(const CMapArea& other);
    CMapArea& operator=(const CMapArea&) = delete;
    int GetTagId() const override { return TAG_AREA; }
    const CString& GetHref() const { return m_strHref; }
    const CString& GetAlt() const { return m_strAlt; }
    int GetShape() const { return m_nShape; }

    CString m_strHref, m_strCoords, m_strAlt;
    int m_nShape = 0; // index into g_areaShapes; 4 other, -1 no shape attribute
};

class CTagMap : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    // The copy is a start record; a default area of the source moves to the front.
    CTagMap(const CTagMap& other);
    CTagMap& operator=(const CTagMap&) = delete;
    int GetTagId() const override { return TAG_MAP; }
    // Takes ownership; a default area goes to the front, any other to the end.
    void AddArea(std::unique_ptr<CMapArea> area);

    CString m_strName;
    std::vector<std::unique_ptr<CMapArea>> m_arAreas;
};

class CTagIsindex : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_ISINDEX; }
    CString m_strPrompt;
};

class CTagLink : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_LINK; }
    CString m_strRel, m_strHref, m_strTitle;
};

class CTagBase : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_BASE; }
    CString m_strHref;
};

class CTagDir : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_DIR; }
    BOOL m_bCompact = 0;
};

class CTagMenu : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_MENU; }
    BOOL m_bCompact = 0;
};

class CTagTable : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_TABLE; }
    int m_nWidth = 100;
    int m_nBorder = -1;
    int m_nCellSpacing = -1;
    int m_nCellPadding = -1;
    BOOL m_bWidthPercent = 1;
};

class CTagParam : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    int GetTagId() const override { return TAG_PARAM; }
    CString m_strName, m_strValue;
};

// Owns the records that stood between its start and end tag (its parameters).
class CTagApplet : public CTagRecord
{
public:
    using CTagRecord::CTagRecord;
    ~CTagApplet() override;
    int GetTagId() const override { return TAG_APPLET; }
    void SetCode(const CString& code) { m_strCode = code; }
    CString m_strCode, m_strCodeBase, m_strName, m_strAlt;
    int m_nHeight = 0, m_nWidth = 0, m_nHSpace = 0, m_nVSpace = 0;
    CTagRecordList m_arParams;
};

// Makes the record of a tag id with the constructor's defaults (TAG_UNKNOWN included); nullptr
// for the ids without a record class (4, 32, 33, 34, 39 and ids outside the table).
std::unique_ptr<CTagRecord> MakeTagRecord(int id, BOOL bEnd);
