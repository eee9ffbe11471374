/*
 * Carries values between the dialogs and comments, tag-name markers, anchors and horizontal rules.
 * A model makes a new element from its values or, for comments, markers and rules, also applies
 * them to an existing one. Such changes go through ChangeElement, which gets one closure that
 * restores a snapshot of the old values and one that stores the new ones. Refused entries come
 * back as an EntryProblem naming the control concerned, and an empty result means the entry was
 * accepted.
 */
#include "editor/dialogs/SmallElementModels.h"

#include <algorithm>

#include "editor/dialogs/ElementChangeAction.h"
#include "elements/Blocks.h"
#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "platform/core/StringTable.h"
#include "platform/htmlparse/ParseNode.h"

// The resource text takes the lower bound first; a rule height of 12 is reported with 1 and 10.
EntryProblem RangeProblem(int control, int low, int high)
{
    CString text;
    text.Format(LoadResString(SmallDialogText::NumberRange), low, high);
    return EntryProblem{control, text};
}

// --- Comment -------------------------------------------------------------------------------------

namespace {
// Copies all four values at once, so undo restores kind, text, tag name and tooltip together
// whichever dialog made the change.
struct CommentValues
{
    int kind;
    CString text, tagName, tooltip;

    static CommentValues Of(const CComment& c) { return {c.m_nKind, c.m_strText, c.m_strTagName, c.m_strTooltip}; }
    void StoreInto(CComment& c) const
    {
        c.m_nKind = kind;
        c.m_strText = text;
        c.m_strTagName = tagName;
        c.m_strTooltip = tooltip;
    }
};

void ChangeComment(CComment& comment, const CommentValues& values, CEditTransaction* transaction)
{
    // The snapshot must be taken before ChangeElement, which runs the redo closure at once. Both
    // closures refer to the comment itself, and the recorded action's reference to the node keeps
    // it alive for them.
    const CommentValues old = CommentValues::Of(comment);
    ChangeElement(
        &comment, transaction, [&comment, old] { old.StoreInto(comment); },
        [&comment, values] { values.StoreInto(comment); });
}
} // namespace

void CCommentModel::LoadText(const CComment& comment)
{
    m_strText = comment.m_strText;
}

CComment* CCommentModel::MakeComment() const
{
    if (m_strText.IsEmpty()) return nullptr;
    auto* comment = new CComment(98);
    comment->m_strText = m_strText;
    comment->m_strTooltip = "Comment: " + m_strText;
    return comment;
}

void CCommentModel::Apply(CComment& comment, CEditTransaction* transaction) const
{
    // Starting from the current values leaves the kind and tag name as they are.
    CommentValues values = CommentValues::Of(comment);
    values.text = m_strText;
    values.tooltip = "Comment: " + m_strText;
    ChangeComment(comment, values, transaction);
}

// --- Tag name ------------------------------------------------------------------------------------

void CTagnameModel::LoadFrom(const CComment& marker)
{
    m_strText = marker.m_strTagName;
}

CComment* CTagnameModel::MakeMarker() const
{
    if (m_strText.IsEmpty()) return nullptr;
    auto* marker = new CComment(99);
    marker->m_strTagName = m_strText;
    return marker;
}

void CTagnameModel::Apply(CComment& marker, CEditTransaction* transaction) const
{
    CommentValues values = CommentValues::Of(marker);
    // Unlike the comment's Apply, this one sets the kind, so the element is a marker afterwards
    // whatever kind it had; its text and tooltip stay.
    values.kind = 99;
    values.tagName = m_strText;
    ChangeComment(marker, values, transaction);
}

// --- Anchor --------------------------------------------------------------------------------------

std::optional<EntryProblem> CAnchorModel::Validate() const
{
    if (m_strName.IsEmpty())
        return EntryProblem{SmallDialogControls::AnchorName, LoadResString(SmallDialogText::InvalidAnchorName)};
    return std::nullopt;
}

bool CAnchorModel::IsNameInUse(CHTMLDoc& page) const
{
    auto* top = const_cast<CHTMLDoc*>(page.GetTopLevelPage());
    if (!top) top = &page;
    const auto& names = top->GetNameList();
    return std::any_of(names.begin(), names.end(), [this](const CString& name) { return name == m_strName; });
}

CTarget* CAnchorModel::MakeTarget() const
{
    return new CTarget(m_strName);
}

// --- Horizontal rule -----------------------------------------------------------------------------

void CHorRuleModel::LoadFrom(const CHorRule& rule)
{
    // An alignment other than left or right loads as "Center".
    m_record.m_strAlign = rule.m_nAlign == HV_LEFT ? "Left" : rule.m_nAlign == HV_RIGHT ? "Right" : "Center";
    m_record.m_nHeight = rule.m_nSize;
    m_record.m_nWidth = rule.m_nWidth;
    m_record.m_bPercent = rule.m_nWidthKind == HU_PERCENT ? 1 : 0;
    m_record.m_bNoShade = rule.m_nNoShade ? 1 : 0;
}

std::optional<EntryProblem> CHorRuleModel::Commit(const CRuleRecord& entries)
{
    using namespace SmallDialogControls;
    // The limits are tested on the width as typed, before the percent cap: 1200 percent is
    // accepted and becomes 100, while 1600 is refused.
    if (entries.m_nHeight < MinHeight || entries.m_nHeight > MaxHeight)
        return RangeProblem(RuleHeight, MinHeight, MaxHeight);
    if (entries.m_nWidth < MinWidth || entries.m_nWidth > MaxWidth) return RangeProblem(RuleWidth, MinWidth, MaxWidth);
    CRuleRecord record = entries;
    if (record.m_bPercent) record.m_nWidth = WidthForPercent(record.m_nWidth);
    record.m_bPercent = record.m_bPercent ? 1 : 0;
    record.m_bNoShade = record.m_bNoShade ? 1 : 0;
    // A text that is none of the choices leaves the record's alignment as it was.
    if (std::none_of(std::begin(AlignChoices), std::end(AlignChoices),
                     [&](const char* choice) { return record.m_strAlign == choice; }))
        record.m_strAlign = m_record.m_strAlign;
    m_record = record;
    return std::nullopt;
}

int CHorRuleModel::AlignCode(const CString& text)
{
    if (text.CompareNoCase("Left") == 0) return HV_LEFT;
    if (text.CompareNoCase("Right") == 0) return HV_RIGHT;
    return HV_CENTER;
}

CHorRule* CHorRuleModel::MakeRule() const
{
    auto* rule = new CHorRule();
    // Without a transaction ChangeElement just stores the values, so a new rule gets no undo step
    // of its own.
    Apply(*rule, nullptr);
    return rule;
}

void CHorRuleModel::Apply(CHorRule& rule, CEditTransaction* transaction) const
{
    struct Values
    {
        int align, kind, size, width, noShade;
        void StoreInto(CHorRule& r) const
        {
            r.m_nAlign = align;
            r.m_nWidthKind = kind;
            r.m_nSize = size;
            r.m_nWidth = width;
            r.m_nNoShade = noShade;
        }
    };
    // The initialisers must follow the member order align, kind, size, width, noShade: all are
    // ints, so a mix-up would still compile.
    const Values old{rule.m_nAlign, rule.m_nWidthKind, rule.m_nSize, rule.m_nWidth, rule.m_nNoShade};
    const Values values{AlignCode(m_record.m_strAlign), m_record.m_bPercent ? HU_PERCENT : HU_PIXELS,
                        m_record.m_nHeight, m_record.m_nWidth, m_record.m_bNoShade};
    ChangeElement(
        &rule, transaction, [&rule, old] { old.StoreInto(rule); }, [&rule, values] { values.StoreInto(rule); });
}
