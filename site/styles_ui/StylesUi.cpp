/*
 * Hands the page layouts' init function to the shared XRC loader.
 */
#include "site/styles_ui/StylesUi.h"

#include "ui/base/XrcResources.h"

extern void InitStylesXmlResource();

void InitStylesXrc()
{
    LoadXrcResources(InitStylesXmlResource);
}
