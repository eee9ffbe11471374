#pragma once
// Where the designer tutorial records: the folder the editor makes current before the tutorial
// program starts on an empty page.

#include "platform/core/CString.h"

// The tutorial's settings file, in the installation folder beside the tutorial program.
inline constexpr const char* kTutorialSettingsFile = "DURARIR.INI";
// The longest recording folder the settings may name; a longer value is cut to it.
inline constexpr int kMaxRecordingFolder = 260;

// "RECDIR" of section "TUTORIAL-HEADER" of `settingsFile` (a Windows path has its "\"
// separators turned into "/"), or `programFolder` when the file, the section or the value is
// missing or empty.
CString TutorialRecordingFolder(const CString& programFolder, const CString& settingsFile);
