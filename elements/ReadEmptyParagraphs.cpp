// Paragraphs that were empty when read. The editor writes an empty paragraph it made with a
// non-breaking space, so that the line the user sees stays in the browser; one that came empty
// from the file gets no line in a browser and is written empty again.

#include <algorithm>

#include "elements/Blocks.h"
#include "elements/TreeBuilder.h"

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
