#pragma once
// The values of the comment, tag-name, anchor and horizontal-rule dialogs, without a window:
// loading them from an element, their rules, the element an insert makes, and the change of an
// existing element as one undoable edit.

#include <optional>

#include "platform/core/CString.h"

class CComment;
class CEditTransaction;
class CHTMLDoc;
class CHorRule;
class CTarget;

// String ids of these dialogs' texts.
namespace SmallDialogText {
constexpr UINT InvalidAnchorName = 61344;
constexpr UINT AnchorNameInUse = 61345;
constexpr UINT NumberRange = 62406; // "%d" lower and upper bound
} // namespace SmallDialogText

// A refused entry: the control that holds it and the message.
struct EntryProblem
{
    int control = 0;
    CString text;
};

// The standard range message for a number field.
EntryProblem RangeProblem(int control, int low, int high);

// "Comment Properties": the text of a plain comment.
struct CCommentModel
{
    CString m_strText;

    void LoadFrom(const CComment& comment) { LoadText(comment); }
    void LoadText(const CComment& comment);
    // An insert makes a comment only from a non-empty text (null otherwise).
    CComment* MakeComment() const;
    // The comment takes the text (and its tooltip), undoably with a recording transaction.
    void Apply(CComment& comment, CEditTransaction* transaction) const;
};

// "Tagname": the name of a tag-name marker (a comment of kind 99).
struct CTagnameModel
{
    CString m_strText;

    void LoadFrom(const CComment& marker);
    CComment* MakeMarker() const;
    void Apply(CComment& marker, CEditTransaction* transaction) const;
};

// "Anchor Properties": a name for a named target, a cell, a table or any nameable element.
struct CAnchorModel
{
    CString m_strName;
    // The page whose names the dialog checks (none: no check).
    CHTMLDoc* m_pPage = nullptr;

    // An empty name is refused.
    std::optional<EntryProblem> Validate() const;
    // Whether the page (its outermost page) already lists the name (exact comparison): the
    // dialog then asks before it takes it.
    bool IsNameInUse(CHTMLDoc& page) const;
    CTarget* MakeTarget() const;
};

// "Horizontal Rule Properties": the caller's rule record.
struct CRuleRecord
{
    CString m_strAlign = "Center"; // "Center", "Left" or "Right"
    int m_bNoShade = 0;
    int m_bPercent = 1;
    int m_nHeight = 2;
    int m_nWidth = 100;
};

struct CHorRuleModel
{
    static constexpr int MinHeight = 1, MaxHeight = 10, MinWidth = 1, MaxWidth = 1500;
    static constexpr const char* AlignChoices[] = {"Center", "Left", "Right"};

    // The record an Insert starts from: centred, 2 high, 100 percent wide, shaded.
    CRuleRecord m_record;

    void LoadFrom(const CHorRule& rule);
    // The dialog's entries on OK: with `percent`, a width above 100 becomes 100. The record
    // takes them only when every entry is in range (else it keeps its values).
    std::optional<EntryProblem> Commit(const CRuleRecord& entries);
    // Clicking "Percentage": the width as it is then shown.
    static int WidthForPercent(int width) { return width > 100 ? 100 : width; }

    CHorRule* MakeRule() const;
    // Stores the record into the rule, undoably with a recording transaction.
    void Apply(CHorRule& rule, CEditTransaction* transaction) const;
    // The rule's own alignment code of an alignment text (without regard to case; 3 centre).
    static int AlignCode(const CString& text);
};

// Control ids of these dialogs.
namespace SmallDialogControls {
constexpr int CommentText = 1092, TagnameText = 1229, AnchorName = 1008, AnchorHelp = 11038, RuleAlign = 32824,
              RuleHeight = 1084, RuleWidth = 1086, RulePixels = 1088, RulePercent = 1089, RuleNoShade = 1090;
}
