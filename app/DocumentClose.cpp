#include "app/DocumentClose.h"

void PrepareDocumentClose(ISiteDesignerClose* designer, bool programClosing)
{
    // While the program closes the tree is left as it is: no regeneration on the way out.
    if (programClosing || !designer) return;
    if (designer->IsTreeModified() || designer->IsApplyPending()) designer->ApplyStyleSheet(TRUE, FALSE);
    designer->ClearApplyPending();
}
