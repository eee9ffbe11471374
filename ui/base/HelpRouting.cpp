/*
 * Sorts help commands from others and picks the help topic, using one override shared by the whole
 * program.
 */
#include "ui/base/HelpRouting.h"

namespace {
UINT g_sheetHelpOverride = 0;
}

bool IsDialogHelpCommand(int id)
{
    return id == IDHELP || id == ID_HELP || id == IDC_TEMPLATE_HELP;
}

bool IsSheetHelpCommand(int id)
{
    return id == IDHELP || id == ID_HELP;
}

void SetSheetHelpOverride(UINT helpId)
{
    g_sheetHelpOverride = helpId;
}

UINT GetSheetHelpOverride()
{
    return g_sheetHelpOverride;
}

UINT SheetHelpTopic(UINT activePageTemplateId)
{
    // Zero means no override, so 0 cannot itself be an override topic.
    return g_sheetHelpOverride != 0 ? g_sheetHelpOverride : activePageTemplateId;
}

bool ShowTemplateHelp(UINT templateId)
{
    return AppWinHelp(templateId + HID_BASE_RESOURCE, HELP_CONTEXT);
}
