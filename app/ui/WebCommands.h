#pragma once
// New Web, Open Web and Close Web, and the registration of the open web's data source, working
// on the application object's web members. The application's menu handlers call these.

#include <functional>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CMosswickApp;

// Reads a style's name from a style file (the web's "default.sty"). The style files belong to
// the site subsystem: the program installs their reader at start-up. Without one an opened web
// gets no style name. Returns the previous reader, so a test can put it back.
using StyleNameReader = std::function<CString(const CString& styleFile)>;
StyleNameReader SetStyleNameReader(StyleNameReader reader);

// File > New Web: closes the open web, runs the New Web dialog, fills the new web from the
// template folder, registers its data source and goes to Select Style.
void RunNewWeb(CMosswickApp& app);
// File > Open Web: closes the open web, runs the Open Web dialog and opens the chosen web in
// Build Web (or in Select Style when it has no style yet).
void RunOpenWeb(CMosswickApp& app);
// TRUE when no web is open or the user agreed to close it (the per-web state is then reset);
// FALSE when the user declined.
BOOL CloseOpenWeb(CMosswickApp& app);

// Registers the data folder as the web's data source; FALSE (after string 61532) when that
// fails, FALSE without a message for an empty data folder.
BOOL RegisterWebDataSource(const CString& dataFolder);
// TRUE when a data source of the web's name is listed (names compared exactly).
BOOL FindWebDataSource(const CString& dataFolder);
