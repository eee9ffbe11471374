#pragma once
// The editor's element, table and page dialogs as the page view's commands open them: each runs
// modally over its window-free model and answers true on OK (the model then holds the result;
// the Table Properties sheet has applied it to the table as one undo step).

#include <functional>

#include "platform/core/WinTypes.h"

class wxWindow;
struct CAnchorModel;
struct CAppletModel;
struct CCommentModel;
class CFontStyleModel;
struct CHorRuleModel;
class CInsertTableModel;
class CPagePropertiesModel;
struct CParameterModel;
class CTableSheetModel;
struct CTagnameModel;

bool RunInsertTableDialog(wxWindow* parent, CInsertTableModel& model);
bool RunTablePropertiesDialog(wxWindow* parent, CTableSheetModel& model);
bool RunJavaAppletDialog(wxWindow* parent, CAppletModel& model);
bool RunParametersDialog(wxWindow* parent, CParameterModel& model);
bool RunCommentDialog(wxWindow* parent, CCommentModel& model);
bool RunTagnameDialog(wxWindow* parent, CTagnameModel& model);
bool RunAnchorDialog(wxWindow* parent, CAnchorModel& model);
bool RunHorRuleDialog(wxWindow* parent, CHorRuleModel& model);
bool RunFontStyleDialog(wxWindow* parent, CFontStyleModel& model);
bool RunPagePropertiesDialog(wxWindow* parent, CPagePropertiesModel& model);

// The colour picker the dialogs open (the standard colour dialog, starting at `colour` when it
// is set); true with the choice in `colour`. Tests put a fake here.
extern std::function<bool(wxWindow* parent, COLORREF& colour)> g_chooseDialogColour;

// Loads the dialogs' layouts (once).
void InitEditorDialogResources();
