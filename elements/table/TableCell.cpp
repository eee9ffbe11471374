/*
 * Implements a table's grid slot and the page of elements a real cell owns: a slot with a page is
 * a real cell, one without is a placeholder under another cell's span. Parsing fills the
 * attributes first and then builds the page from the tag's children, and WriteHtml turns both back
 * into text. Single-attribute setters all pass through SetAttributes, which records old and new
 * values for undo and keeps the name list of the table's page in step. Alignment and colour the
 * cell does not set itself are looked up through its row and table, so a cell without a row gets
 * plain defaults.
 */
#include "elements/table/TableCell.h"

#include "elements/Blocks.h"
#include "elements/TString.h"
#include "elements/TreeBuilder.h"
#include "elements/table/Table1.h"
#include "elements/table/TableRow.h"
#include "elements/table/TableUndo.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>

// --- Cell page -------------------------------------------------------------------------------------

CTableCellPage::CTableCellPage(CTableCell* cell) : m_pTableCell(nullptr)
{
    m_nViewKind = CellView;
    SetCell(cell);
}

void CTableCellPage::SetCell(CTableCell* cell)
{
    // The owning table is looked up once, here, through the cell's row. A later SetRow on the cell
    // does not refresh it, which is why AttachView calls SetCell again when it puts a page back.
    m_pTableCell = cell;
    m_pOwningTable = cell ? cell->GetTable() : nullptr;
}

int CTableCellPage::GetAlignment() const
{
    return m_pTableCell ? m_pTableCell->GetEffectiveAlign() : 0;
}

CString CTableCellPage::GetName() const
{
    return m_pTableCell ? m_pTableCell->GetName() : CString();
}

void CTableCellPage::SetName(const CString& name)
{
    // Changes only the stored string: unlike SetAttributes, this path records no undo and leaves
    // the page's name list as it is.
    if (m_pTableCell) m_pTableCell->SetName(name);
}

// --- Names -----------------------------------------------------------------------------------------

void ReplaceRegisteredName(CHTMLDoc* page, const CString& oldName, const CString& newName)
{
    if (!page) return;
    std::list<CString>& names = page->GetNameList();
    if (!oldName.IsEmpty()) {
        // Only the first exact match goes, so when two elements share a name the other one keeps
        // its entry. A renamed entry moves to the end of the list.
        auto it = std::find_if(names.begin(), names.end(), [&](const CString& s) { return s.Compare(oldName) == 0; });
        if (it != names.end()) names.erase(it);
    }
    if (!newName.IsEmpty()) names.push_back(newName);
}

// --- Cell ------------------------------------------------------------------------------------------

CTableCell::CTableCell(CTableRow* row, int rowIndex, int columnIndex) : m_pRow(row)
{
    // Needs m_pRow, set in the initializer list, because the new page finds its table and style
    // sizes through the row.
    CreateView();
    // A provisional position from the default content size of 10 plus a border on both sides: with
    // border 1 the pitch is 12, so column 3 starts at x = 36.
    const int pitch = 10 + 2 * GetBorderPitch();
    m_nOffsetX = columnIndex * pitch;
    m_nOffsetY = rowIndex * pitch;
}

CTableCell::~CTableCell() = default;

CTable1* CTableCell::GetTable() const
{
    return m_pRow ? m_pRow->GetTable() : nullptr;
}

CString CTableCell::GetName() const
{
    if (!m_strName.IsEmpty()) return m_strName;
    // Comparing with the row's cell 0 lets only the first cell answer for the row; an unnamed cell
    // elsewhere answers an empty name.
    if (m_pRow && m_pRow->GetCellCount() > 0 && m_pRow->GetCell(0) == this) return m_pRow->GetName();
    return CString();
}

void CTableCell::GetAttributes(CCellAttributes& record) const
{
    record.m_nHeight = m_nHeight;
    record.m_nWidth = m_nWidth;
    record.m_nWidthMode = m_nWidthMode;
    record.m_nHeightMode = m_nHeightMode;
    record.m_nRowSpan = m_nRowSpan;
    record.m_nColumnSpan = m_nColumnSpan;
    record.m_nAlign = m_nAlign;
    record.m_nVerticalAlign = m_nVerticalAlign;
    record.m_nWrap = m_nWrap;
    record.m_nHeader = m_nHeader;
    // Takes the cell's own name, not GetName(), so that a name borrowed from the row is never
    // stored back as the cell's.
    record.m_strName = m_strName;
    record.m_nBackground = m_nBackground;
}

void CTableCell::SetAttributes(const CCellAttributes& record, CUndoRecord* undo)
{
    // The old values must be copied before any field is overwritten: both the undo action and the
    // name comparison at the end use them.
    CCellAttributes old;
    GetAttributes(old);
    if (undo) RecordTableAction(undo, std::make_unique<CCellAttributesAction>(this, record, old));
    m_nHeight = record.m_nHeight;
    m_nWidth = record.m_nWidth;
    m_nWidthMode = record.m_nWidthMode;
    m_nHeightMode = record.m_nHeightMode;
    m_nRowSpan = record.m_nRowSpan;
    m_nColumnSpan = record.m_nColumnSpan;
    m_nAlign = record.m_nAlign;
    m_nVerticalAlign = record.m_nVerticalAlign;
    m_nWrap = record.m_nWrap;
    m_nHeader = record.m_nHeader;
    m_strName = record.m_strName;
    m_nBackground = record.m_nBackground;
    // An unchanged name leaves the list alone, so editing a width, say, does not reorder the
    // names. A cell without a table passes a null page and the list update is skipped.
    if (old.m_strName.Compare(record.m_strName) != 0) {
        CTable1* table = GetTable();
        ReplaceRegisteredName(table ? table->GetPage() : nullptr, old.m_strName, record.m_strName);
    }
}

namespace {
// Reads the whole record, changes one field and writes it all back, so each setter adds one
// complete attribute action to the undo record. Two setters in a row therefore make two actions.
template <typename Change> void ChangeOne(CTableCell& cell, CUndoRecord* undo, Change change)
{
    CCellAttributes record;
    cell.GetAttributes(record);
    change(record);
    cell.SetAttributes(record, undo);
}
} // namespace

void CTableCell::SetRowSpan(int span, CUndoRecord* undo)
{
    ChangeOne(*this, undo, [&](CCellAttributes& r) { r.m_nRowSpan = span; });
}
void CTableCell::SetColumnSpan(int span, CUndoRecord* undo)
{
    ChangeOne(*this, undo, [&](CCellAttributes& r) { r.m_nColumnSpan = span; });
}
void CTableCell::SetWidthMode(int mode, CUndoRecord* undo)
{
    ChangeOne(*this, undo, [&](CCellAttributes& r) { r.m_nWidthMode = mode; });
}
void CTableCell::SetWidth(int width, CUndoRecord* undo)
{
    ChangeOne(*this, undo, [&](CCellAttributes& r) { r.m_nWidth = width; });
}
void CTableCell::SetAttributeFromView(const CString& name, CUndoRecord* undo)
{
    ChangeOne(*this, undo, [&](CCellAttributes& r) { r.m_strName = name; });
}

int ConvertVAlignCode(int parserCode)
{
    switch (parserCode) {
    case HV_TOP: return 0;
    case HV_MIDDLE: return 2;
    case HV_BOTTOM: return 1;
    // 3 stands for no alignment; WriteHtml writes only 0 to 2, so such a cell gets no valign.
    default: return 3;
    }
}

void CTableCell::SetFromTag(const CellRecord* record, bool header, CHTMLDoc* namePage)
{
    m_nHeader = header ? 1 : 0;
    // Without a record only the header flag is set and the other attributes keep their present
    // values.
    if (!record) return;
    m_strName = record->name ? record->name : "";
    if (!m_strName.IsEmpty() && namePage) namePage->GetNameList().push_back(m_strName);
    m_nAlign = ConvertAlignCode(record->align);
    m_nVerticalAlign = ConvertVAlignCode(record->valign);
    m_nWrap = record->wrap ? 1 : 0;
    m_nHeight = std::max(record->height, 0);
    // A negative height means none was given: -1 becomes height 0 with mode 1, and WriteHtml then
    // leaves the height out.
    m_nHeightMode = record->height < 0 ? 1 : 0;
    m_nBackground = static_cast<int>(record->bgColor);
    // Modes are 0 for pixels, 1 for percent and 2 for no width. A width of 50 percent is kept as
    // mode 1 with 50, and WriteHtml puts the percent sign back.
    if (record->widthUnit == HU_NONE) {
        m_nWidthMode = 2;
        m_nWidth = 0;
    } else {
        m_nWidthMode = record->widthUnit == HU_PIXELS ? 0 : 1;
        m_nWidth = record->width;
    }
    m_strExtra = record->extraAttributes ? record->extraAttributes : "";
}

void CTableCell::BuildContentFromTag(const ParseNode& node, const CParseState& state, CHTMLDoc* namePage)
{
    SetFromTag(dynamic_cast<const CellRecord*>(node.record), node.code == HC_TH, namePage);
    // A tag without children keeps the empty page the constructor made, with its attributes
    // already set.
    if (!m_pPage || !node.firstChild) return;
    CTableCellPage& page = *m_pPage;
    // The end marker of a page as the cell made it is kept for after the content.
    CHtmlNode* end = nullptr;
    if (page.GetChildCount() == 1 && page.GetFirstChild()->IsType(ElementType::EOD))
        end = page.RemoveFirstChild(nullptr);
    page.Clear();
    // Forms and framesets inside the cell are built as the page around the table builds them.
    if (namePage) page.m_pFactory = namePage->m_pFactory;
    // The builder's state lives only while the cell is built: a copy kept in every page would
    // hold the font stack of the table's surroundings once per cell.
    CParseState cellState = state;
    // An applet or list box left open in the page around the table is not this page's: its end
    // would move the builder's cursor out of the cell.
    cellState.m_pOpenApplet = cellState.m_pOpenSelect = nullptr;
    CComposite* cursor = &page;
    BuildElementTree(node.firstChild, page, cursor, cellState);
    // What the cell's build has to tell goes up to the page the table is built on, and from
    // there to the page that was loaded.
    MarkParagraphsReadEmpty(page);
    if (namePage) namePage->KeepBuildMessages(page.TakeBuildMessages());
    // Appended after the build so that the marker stays behind all the content; a new one is made
    // when the page had no lone marker to keep.
    page.AppendChild(end ? end : new CEOD(), nullptr);
    page.m_bLoaded = true;
}

// --- Derived values --------------------------------------------------------------------------------

bool CTableCell::IsWrapEnabled() const
{
    // Wrapping needs the cell, its row and its table all to allow it; a single 0 among them turns
    // it off.
    if (!m_nWrap) return false;
    const CTable1* table = GetTable();
    return m_pRow && m_pRow->m_nWrap && table && table->m_nWrap;
}

int CTableCell::GetEffectiveAlign() const
{
    if (m_nAlign != 0) return m_nAlign;
    // A header cell without its own alignment is centred (3) before the row is asked, so the row's
    // alignment affects only ordinary cells.
    if (m_nHeader) return 3;
    return m_pRow ? m_pRow->m_nAlign : 0;
}

int CTableCell::GetEffectiveBackground() const
{
    // -1 means no colour of its own, and the question passes on to the table.
    if (m_nBackground != -1) return m_nBackground;
    const CTable1* table = GetTable();
    return table ? table->GetEffectiveBackground() : -1;
}

int CTableCell::GetBorderPitch() const
{
    const CTable1* table = GetTable();
    // A border of 0 still counts as 1, which keeps the frame and the pitch computed from it from
    // collapsing.
    return table ? std::max(table->m_nBorder, 1) : 1;
}

int CTableCell::GetWindowOuterWidth() const
{
    // The spanned width plus a border on each side: 10 with border 1 gives 12. A placeholder has
    // no page and takes 0.
    return m_pPage ? m_nSpannedWidth + 2 * GetBorderPitch() : 0;
}

int CTableCell::GetWindowOuterHeight() const
{
    return m_pPage ? m_nSpannedHeight + 2 * GetBorderPitch() : 0;
}

// --- Page life cycle -------------------------------------------------------------------------------

void CTableCell::CreateView()
{
    // Replaces any page the cell still holds, which is freed with its content, and records nothing
    // for undo.
    m_pPage = std::make_unique<CTableCellPage>(this);
    m_pPage->InitEmpty();
    if (const CTable1* table = GetTable())
        if (const CHTMLDoc* page = table->GetPage()) m_pPage->SetStyleSizes(page->GetStyleSizes());
    m_bInService = true;
}

std::unique_ptr<CTableCellPage> CTableCell::DetachView(CUndoRecord* undo)
{
    // The move leaves the cell a placeholder at once, with or without a record. With a record the
    // caller gets null back, since the undo action now owns the page.
    std::unique_ptr<CTableCellPage> page = std::move(m_pPage);
    if (undo && page) {
        RecordTableAction(undo, std::make_unique<CCellDetachViewAction>(this, std::move(page)));
        return nullptr;
    }
    return page;
}

void CTableCell::AttachView(std::unique_ptr<CTableCellPage> page, CUndoRecord* undo)
{
    // A page passed along with a record would be freed on return, so callers pass null here, as
    // RestoreFromPlaceholder does after CreateView has installed the page.
    if (undo) {
        RecordTableAction(undo, std::make_unique<CCellAttachViewAction>(this));
        return;
    }
    if (!page) return;
    m_pPage = std::move(page);
    m_pPage->SetCell(this);
    m_bInService = true;
}

void CTableCell::DeactivateView(CUndoRecord* undo)
{
    // The flag is cleared whether or not the change is recorded, and the page stays in the cell,
    // so IsInService turns false while IsPlaceholder stays false.
    if (undo) RecordTableAction(undo, std::make_unique<CCellDeactivateViewAction>(this));
    m_bInService = false;
}

void CTableCell::ReactivateView(CUndoRecord* undo)
{
    if (undo) {
        RecordTableAction(undo, std::make_unique<CCellReactivateViewAction>(this));
        return;
    }
    m_bInService = true;
}

void CTableCell::MakePlaceholder(bool fromLeft, bool fromAbove, CUndoRecord* undo)
{
    // A slot that is already a placeholder is left untouched, including its covered flags.
    if (!m_pPage) return;
    std::unique_ptr<CTableCellPage> page = DetachView(undo);
    // A span of 0 marks a covered slot; real cells have at least 1. Each call records its own
    // action after the one for the page.
    SetRowSpan(0, undo);
    SetColumnSpan(0, undo);
    m_bSelected = 0;
    m_nMinWidth = m_nMaxWidth = m_nLastContentWidth = m_nLastContentHeight = 0;
    SetCoveredFlags(fromLeft ? 1 : 0, fromAbove ? 1 : 0, undo);
    // Without a record nothing can bring the page back.
    page.reset();
}

void CTableCell::SetCoveredFlags(int fromLeft, int fromAbove, CUndoRecord* undo)
{
    // The flags decide which way the covering cell is searched, so an undo must bring them back.
    if (undo)
        RecordTableAction(undo, std::make_unique<CCellCoverAction>(this, m_bCoveredFromLeft, m_bCoveredFromAbove,
                                                                   fromLeft, fromAbove));
    m_bCoveredFromLeft = fromLeft;
    m_bCoveredFromAbove = fromAbove;
}

void CTableCell::RestoreFromPlaceholder(int rowIndex, int columnIndex, CUndoRecord* undo)
{
    SetRowSpan(1, undo);
    SetColumnSpan(1, undo);
    // The cell covers just its own slot again, so the spanned size falls back to the size of that
    // slot.
    m_nSpannedWidth = m_nContentWidth;
    m_nSpannedHeight = m_nContentHeight;
    CreateView();
    const int pitch = 10 + 2 * GetBorderPitch();
    // Only a cell still at 0,0 gets a provisional position, so one already placed elsewhere keeps
    // its offsets. With border 1, row 2 and column 1 give x = 12 and y = 24; a negative index
    // skips this.
    if (rowIndex >= 0 && columnIndex >= 0 && m_nOffsetX == 0 && m_nOffsetY == 0) {
        m_nOffsetX = columnIndex * pitch;
        m_nOffsetY = rowIndex * pitch;
    }
    m_nMinWidth = m_nMaxWidth = 10;
    SetCoveredFlags(1, 1, undo);
    m_bSelected = 0;
    // Serves only to record the new page in the undo record; without one, the null page makes this
    // call do nothing.
    AttachView(nullptr, undo);
}

// --- HTML ------------------------------------------------------------------------------------------

void CTableCell::WriteHtml(CHtmlFormatter& out)
{
    if (!m_pPage) return;
    // A slot the source row lacked is skipped while its page is empty or holds just the end
    // marker; once it has content it is written like any other cell.
    if (m_bAbsentFromPage && m_pPage->GetChildCount() <= 1 &&
        (m_pPage->GetChildCount() == 0 || m_pPage->GetFirstChild()->IsType(ElementType::EOD)))
        return;
    CString line = m_nHeader ? "<th " : "<td ";
    if (!m_strName.IsEmpty()) line += " name=\"" + CHtmlNode::EncodeAttributeValue(m_strName, out) + "\" ";
    CString number;
    // Spans of 1 are the HTML default and are left out.
    if (m_nColumnSpan > 1) {
        number.Format("colspan=%d ", m_nColumnSpan);
        line += number;
    }
    if (m_nRowSpan > 1) {
        number.Format("rowspan=%d ", m_nRowSpan);
        line += number;
    }
    if (m_nBackground != -1)
        line += " bgcolor=\"" + CTString::HtmlColorName(static_cast<COLORREF>(m_nBackground)) + "\"";
    static const char* const kAlign[] = {"", " align = left", " align = right", " align = center"};
    // The range check guards the array index and also leaves out 0, which means no alignment of
    // its own. The inherited value is not written here, so the cell does not freeze its row's
    // setting.
    if (m_nAlign >= 1 && m_nAlign <= 3) line += kAlign[m_nAlign];
    static const char* const kVAlign[] = {" valign = top", " valign = bottom", " valign = middle"};
    if (m_nVerticalAlign >= 0 && m_nVerticalAlign <= 2) line += kVAlign[m_nVerticalAlign];
    if (m_nWrap == 0) line += " nowrap";
    if (m_nWidthMode != 2) {
        number.Format(" width=%d", m_nWidth);
        line += number;
        if (m_nWidthMode == 1) line += "%";
    }
    if (m_nHeightMode != 1) {
        number.Format(" height=%d ", m_nHeight);
        line += number;
    }
    line += m_strExtra;
    line += ">";
    out.WriteString(line);
    m_pPage->WriteChildren(out);
    out.WriteString(m_nHeader ? "</th>" : "</td>");
}

bool CellHoldsContent(const CTableCell& cell)
{
    const CHTMLDoc* page = cell.GetPage();
    if (!page) return false;
    // Looks at node types only, so even an empty paragraph counts as content; a placeholder has no
    // page and counts as empty.
    for (const CHtmlNode* child : page->GetChildren())
        if (!child->IsType(ElementType::EOD)) return true;
    return false;
}
