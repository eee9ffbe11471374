#pragma once
// Commands that name, unlink or change one element through its dialog: anchors on the context
// target, names of table cells and tables, Clear Hyperlink, the form, comment, tag-name, rule,
// image and hyperlink properties. They act on the context target or element a right press or a
// double click left (CViewContext) and are one undo step each.

#include "view/commands/PageCommand.h"

class CHtmlNode;
class CPageView;

// Insert / Rename Anchor on a node: the anchor dialog, then the node is replaced by a named
// clone. An empty name is refused with a message.
void NameElement(CPageView& view, CHtmlNode* node, bool rename);
// Delete Anchor: a named target goes; any other node loses its name.
void UnnameElement(CPageView& view, CHtmlNode* node);

void ClearContextHyperlink(CPageView& view);
void EditFormProperties(CPageView& view);
void EditCommentProperties(CPageView& view);
void EditHorRuleProperties(CPageView& view);
void EditImageProperties(CPageView& view);
void EditHyperlinkProperties(CPageView& view);

CPageCommandList GetElementCommands();
