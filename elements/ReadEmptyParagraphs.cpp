// Paragraphs that were empty when read. The editor writes an empty paragraph it made with a
// non-breaking space, so that the line the user sees stays in the browser; one that came empty
// from the file gets no line in a browser and is written empty again.

#include <algorithm>
#include <string>

#include "elements/Blocks.h"
#include "elements/TreeBuilder.h"
#include "platform/core/CodePage.h"

void MarkParagraphsReadEmpty(CComposite& container)
{
    for (CHtmlNode* child : container.GetChildren()) {
        if (!child->IsType(ElementType::Composite)) continue;
        auto* composite = static_cast<CComposite*>(child);
        if (child->IsType(ElementType::TextBlock)) {
            auto* block = static_cast<CTextBlock*>(child);
            if (block->m_nParaFormat != 10 && block->m_nParaFormat != 2 &&
                std::all_of(block->GetChildren().begin(), block->GetChildren().end(),
                            [](const CHtmlNode* node) { return node->IsStructuralMarker(); }))
                block->m_bReadEmpty = true;
        }
        MarkParagraphsReadEmpty(*composite);
    }
}

bool IsStyleSheetTag(const char* text)
{
    const std::string name = TagNameOf(text);
    if (name == "style") return true;
    return name == "link" && AsciiLowered(text).find("stylesheet") != std::string::npos;
}

// A block that never got content ("<p><ol>", "<h2></h2>") takes no room with a browser's own
// style; it goes when the next block arrives beside it, unless that block's own margins are
// narrower than a paragraph's (preformatted text in its smaller font; a rule, whose margins or
// whole box a style sheet may take away): the empty paragraph's margins then set the gap in a
// browser, and it stays. A paragraph the page itself closed
// ("<p></p>") on a page with a style sheet stays: its margins may be wider than its neighbours',
// and it is written back empty.
void DropEmptyBlockBefore(CComposite* parent, bool pageHasStyleSheet, const CHtmlNode* next)
{
    if (next && ((next->IsType(ElementType::HorRule) && pageHasStyleSheet) ||
                 (next->IsType(ElementType::TextBlock) && static_cast<const CTextBlock*>(next)->m_nParaFormat == 2)))
        return;
    CHtmlNode* last = parent->GetLastChild();
    if (!last || !last->IsType(ElementType::TextBlock)) return;
    auto* block = static_cast<CTextBlock*>(last);
    if (!IsBlank(*block) || !block->GetName().IsEmpty() || !block->m_strExtra.IsEmpty() || block->m_nParaFormat == 10)
        return;
    if (pageHasStyleSheet && block->m_nParaFormat == 0 && !block->m_bOpenEnded) return;
    parent->RemoveChildAtIndex(parent->GetChildCount() - 1, nullptr);
    block->FreeIfUnreferenced();
}
