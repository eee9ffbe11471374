#pragma once
// The Insert menu of the page view: form fields, comment, tag-name marker, hyperlink, form,
// table, horizontal rule, images, named target and lists. Each command opens its dialog (through
// ViewDialogHooks), builds the element from the answer and puts it in at the caret as one undo
// step; a cancelled dialog inserts nothing.

#include "view/commands/PageCommand.h"

class CHtmlNode;
class CViewEditTransaction;
struct CElementPos;
class CImageAttributes;
class CPageView;
class CString;

// Ends an edit that moved elements between containers: the page is laid out whole and the caret
// placed at `caret` (the page's start when no line shows it) and shown.
void EndStructuralEdit(CPageView& view, CViewEditTransaction& transaction, const CElementPos& caret);

// Puts an element that sits in a line of text in at the caret (a non-empty selection goes first,
// in the same step); the caret ends right after it. The view takes the node.
bool InsertInline(CPageView& view, CHtmlNode* node);
// Puts a block element (list, form, rule) in at the caret, splitting the paragraph there; the
// caret goes into a list's first item, else after the block when `stepAfter`.
bool InsertBlock(CPageView& view, CHtmlNode* node, bool stepAfter);
// A new image, linked when `link` is not empty (inside the caret's own link when that link is
// the same already).
bool InsertImage(CPageView& view, const CImageAttributes& attributes, const CString& link, const CString& target);

// The Insert menu's commands with their update rules.
CPageCommandList GetInsertCommands();
