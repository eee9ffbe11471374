#include "site/styles_ui/StylesUi.h"

#include <wx/xrc/xmlres.h>

extern void InitStylesXmlResource();

void InitStylesXrc()
{
    static bool loaded = false;
    if (loaded) return;
    wxXmlResource::Get()->InitAllHandlers();
    InitStylesXmlResource();
    loaded = true;
}
