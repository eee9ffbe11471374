#pragma once
// The program's version as the About box and the Setup registry key show it, and the About
// box's texts.

#include "platform/core/CString.h"

// Turns a file version such as "2, 0, 0, 0" into "2.0.0.0": commas become dots, blanks go,
// the last part is replaced by "0" ("3, 1, 0, 27" -> "3.1.0.0"). Empty in, empty out.
CString MakeVersionText(const CString& fileVersion);

// The program's own file version ("2, 0, 0, 0"), set when the program is built.
const char* ProgramFileVersion();

// "Software\Corvallen Software\Tradewyn\<version>\Setup" for a version text.
CString MakeSetupKeyName(const CString& versionText);

// The "User" and "Company" values of the Setup key, each followed by CR LF (empty when the key
// is missing).
CString AboutNameText(const CString& setupKeyName);
// "Version: <version>".
CString AboutVersionText(const CString& versionText);
