#pragma once
// Command ids of the Insert and Table menus, the element context menus and the Insert Break
// menus of the page view.

namespace InsertCmd {
// Insert menu.
constexpr int Hyperlink = 32777, Image = 32779, HorRule = 32786, NamedAnchor = 40043, OrderedList = 32780,
              UnnumberedList = 32781, Form = 32814, CheckBox = 32817, ComboBox = 32823, TextBox = 32799,
              ListBox = 32824, RadioButton = 32801, PushButton = 32804, HiddenField = 32873, Comment = 32855,
              Tagname = 32856, JavaApplet = 32874, DefaultRuler = 32875, DefaultBullet = 32876, OrderButton = 32898;
// Table menu (in a cell) and the table context menu.
constexpr int InsertTable = 32827, TableProperties = 32866, TableInsertRowBefore = 32867, TableInsertRowAfter = 32868,
              TableInsertColumnBefore = 32869, TableInsertColumnAfter = 32870, TableDeleteColumn = 32871,
              TableDeleteRow = 32872;
constexpr int CellInsertRowAfter = 32833, CellInsertColumnBefore = 32836, CellTableProperties = 32837,
              CellInsertRowBefore = 32839, CellInsertColumnAfter = 32841, CellDeleteRow = 32842,
              CellDeleteColumn = 32843;
// Context menus.
constexpr int ImageProperties = 40029, HyperlinkProperties = 40030, AnchorHyperlinkProperties = 40044,
              ClearHyperlink = 40045, FormProperties = 40046, InsertAnchor = 40047, RenameAnchor = 40048,
              DeleteAnchor = 40049, InsertAnchorOnItem = 40053, InsertAnchorOnList = 40054, RenameAnchorOnItem = 40055,
              RenameAnchorOnList = 40056, DeleteAnchorOnItem = 40057, DeleteAnchorOnList = 40058,
              InsertCellAnchor = 40060, RenameCellAnchor = 40061, DeleteCellAnchor = 40062,
              InsertTableNameAnchor = 40063, RenameTableNameAnchor = 40064, DeleteTableNameAnchor = 40065,
              CommentProperties = 40066, TagnameProperties = 40067, HorRuleProperties = 40068, AppletProperties = 40069,
              FontProperties = 40070;
// Insert Break menus.
constexpr int BreakBeforeList = 40031, NewListItem = 40032, BreakBeforeImage = 40033, BreakAfterImage = 40034;
// File menu.
constexpr int FilePrint = 57607, FilePrintPreview = 57609;
} // namespace InsertCmd
