/*
 * Registers the XRC handlers and loads the panes' resources on the first call only.
 */
#include <wx/xrc/xmlres.h>

#include "editor/panes/PaneIds.h"

extern void InitEditorPanesXmlResource();

void InitEditorPanesResources()
{
    static bool loaded = false;
    if (loaded) return;
    wxXmlResource::Get()->InitAllHandlers();
    InitEditorPanesXmlResource();
    loaded = true;
}
