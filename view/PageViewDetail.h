#pragma once
// What the page view's own source files share and nobody else needs: small questions about
// elements, the register of live cell views, and the scope that points picture lookups at the
// page's folder while the view lays out or paints.

#include "elements/Composite.h"
#include "elements/ElementTypes.h"
#include "elements/HtmlNode.h"
#include "elements/TString.h"
#include "platform/gfx/GdiTypes.h"
#include "view/ElementLayout.h"
#include "view/ImageRef.h"
#include "view/LayoutHost.h"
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

// While the view lays its page out or paints it, the page's host finds the pictures the page
// names in the page's own folder (the top-level view's, for a cell's page); a view of a page from
// text leaves its page's host as it is.
class CPageView::ImageSiteScope
{
public:
    explicit ImageSiteScope(CPageView& view);
    ~ImageSiteScope();
    ImageSiteScope(const ImageSiteScope&) = delete;
    ImageSiteScope& operator=(const ImageSiteScope&) = delete;

private:
    CHTMLDoc* m_page;
    bool m_bSet = false;
    CLayoutHost m_host;
    const ILayoutHost* m_previous = nullptr;
};
