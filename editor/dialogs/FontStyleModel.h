#pragma once
// The values of the "Font Style Properties" and "Add List Item" dialogs, without a window.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// One font-style record of the text as the Character > Font command exchanges it. The words
// the dialog does not handle are carried through unchanged.
struct CFontStyleRecord
{
    int m_bBold = 0;
    int m_nUnhandled1 = 0;
    int m_bItalic = 0;
    int m_nUnhandled3 = 0;
    int m_bUnderline = 0;
    int m_bStrikeOut = 0;
    int m_nUntouched[4] = {0, 0, 0, 0};
    int m_bSubscript = 0;
    int m_bSuperscript = 0;
    int m_nUnhandled12 = 0;
    int m_bTypewriter = 0;
    // 0 no face chosen ("Default"), 1 face, colour and size given, 2 colour unset.
    int m_nFaceMode = 0;
    int m_bBlink = 0;
    COLORREF m_color = 0;
    int m_nSizeIndex = 0;
    CString m_strFace;
};

namespace FontStyleControls {
constexpr int Bold = 1001, StrikeOut = 1002, Underline = 1003, Italic = 1004, Subscript = 1118, Superscript = 1119,
              Typewriter = 1122, Blink = 1124, Face = 1018, Size = 1121, Swatch = 1120, Color = 1123;
}

class CFontStyleModel
{
public:
    static constexpr const char* DefaultFace = "Default";
    // The colour a record with an unset colour starts the dialog with.
    static constexpr COLORREF UnsetColor = 0x1000000;
    // The size list, whose position is the size index.
    static constexpr const char* SizeChoices[] = {"Normal",        "1  ( 8 point)", "2  (10 point)", "3  (12 point)",
                                                  "4  (14 point)", "5  (18 point)", "6  (24 point)", "7  (36 point)"};

    // Copies the record in.
    explicit CFontStyleModel(const CFontStyleRecord& record);

    // Subscript and superscript exclude each other: setting one clears the other.
    void SetSubscript(bool on);
    void SetSuperscript(bool on);
    void ChooseColor(COLORREF color);

    // Writes the dialog's values into the caller's record (the words it does not handle stay as
    // they were) and sets the face mode.
    CFontStyleRecord& SetFontStyle(CFontStyleRecord& record) const;

    // The face list: "Default", then each family once, sorted.
    static std::vector<CString> FaceChoices(const std::vector<CString>& families);

    int m_bBold = 0, m_bItalic = 0, m_bUnderline = 0, m_bStrikeOut = 0, m_bSubscript = 0, m_bSuperscript = 0,
        m_bTypewriter = 0, m_bBlink = 0;
    CString m_strFace;
    COLORREF m_color = 0;
    int m_nSizeIndex = 0;
    int GetInitialSizeIndex() const { return m_nInitialSizeIndex; }
    bool IsColorChanged() const { return m_bColorChanged; }

private:
    int m_nInitialSizeIndex = 0;
    bool m_bColorChanged = false;
};

// "Add List Item": one option of a list or combo box.
struct CAddListItemModel
{
    CString m_strText, m_strValue;
    int m_bSelected = 0;

    // OK is offered only while the item text is given.
    bool CanOk() const { return !m_strText.IsEmpty(); }
};

namespace AddListItemControls {
constexpr int Text = 1008, Value = 1010, Selected = 1005;
}
