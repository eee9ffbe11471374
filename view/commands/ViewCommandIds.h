#pragma once
// The command ids of the page view's menus, tool bars, accelerators and context menus. The
// numbers are the editor's own (menu resource 2 and its context menus): the frame's menus and
// tool bars send them, and the dispatcher finds the command by them.

namespace ViewCmd {

// Edit
constexpr int Undo = 57643;
constexpr int Redo = 57644;
constexpr int Cut = 57635;
constexpr int Copy = 57634;
constexpr int Paste = 57637;
constexpr int PastePlainPreformatted = 40003;
constexpr int PastePlainNormal = 40004;

// Character
constexpr int Font = 32877;
constexpr int Bold = 32790;
constexpr int Italic = 32791;
constexpr int Underline = 32792;
constexpr int IncreaseSize = 40041;
constexpr int DecreaseSize = 40042;
// The Font item the view puts into its context menus.
constexpr int FontProperties = 40070;

// Format
constexpr int AlignLeft = 32793;
constexpr int AlignCenter = 32794;
constexpr int AlignRight = 32795;
constexpr int IncreaseIndent = 40036;
constexpr int DecreaseIndent = 40037;
// The Format bar's two combo boxes (their selection change).
constexpr int StylesCombo = 32776;
constexpr int FontsCombo = 32778;

// Insert
constexpr int InsertHyperlink = 32777;
constexpr int InsertImage = 32779;
constexpr int InsertHorizontalRule = 32786;
constexpr int InsertAnchor = 40043;
constexpr int InsertOrderedList = 32780;
constexpr int InsertUnnumberedList = 32781;
constexpr int InsertForm = 32814;
constexpr int InsertCheckBox = 32817;
constexpr int InsertComboBox = 32823;
constexpr int InsertTextBox = 32799;
constexpr int InsertListBox = 32824;
constexpr int InsertRadioButton = 32801;
constexpr int InsertPushButton = 32804;
constexpr int InsertHiddenField = 32873;
constexpr int InsertComment = 32855;
constexpr int InsertTagname = 32856;
constexpr int InsertJavaApplet = 32874;
constexpr int InsertDefaultRuler = 32875;
constexpr int InsertDefaultBullet = 32876;
constexpr int InsertOrderButton = 32898;

// Table
constexpr int InsertTable = 32827;
// Properties..., Insert Row Before / After, Insert Column Before / After, Delete Column,
// Delete Row.
constexpr int TableFirst = 32866;
constexpr int TableLast = 32872;

} // namespace ViewCmd
