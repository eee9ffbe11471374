#pragma once
// What the page view's own source files share and nobody else needs: small questions about
// elements and the register of live cell views.

#include "elements/Composite.h"
#include "elements/ElementTypes.h"
#include "elements/HtmlNode.h"
#include "elements/TString.h"
#include "platform/gfx/GdiTypes.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/PageView.h"

namespace PageViewDetail {

inline CTString* RunOf(const CLayoutBox* box)
{
    CHtmlNode* node = box ? box->GetElement() : nullptr;
    return node && node->IsType(ElementType::TString) ? static_cast<CTString*>(node) : nullptr;
}

inline bool InsideAnchor(const CHtmlNode* node)
{
    for (const CHtmlNode* p = node ? node->GetParent() : nullptr; p; p = p->GetParent())
        if (p->IsType(ElementType::Anchor)) return true;
    return false;
}

inline const CHtmlNode* RootOf(const CHtmlNode* node)
{
    while (node && node->GetParent())
        node = node->GetParent();
    return node;
}

// Whether a cell view is still alive: a cell view lives with its cell's page, which undo records
// and table edits may free while a host still remembers the view.
bool IsLive(const CPageView* view);

} // namespace PageViewDetail
