/*
 * Registers the editor panes' layouts through the shared XRC loading helper.
 */
#include "editor/panes_ui/PaneIds.h"
#include "ui/base/XrcResources.h"

extern void InitEditorPanesXmlResource();

void InitEditorPanesResources()
{
    LoadXrcResources(InitEditorPanesXmlResource);
}
