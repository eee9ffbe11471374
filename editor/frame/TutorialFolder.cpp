/*
 * Looks up the recording folder in the settings file and falls back to the program folder when the
 * value is empty.
 */
#include "editor/frame/TutorialFolder.h"

#include "platform/core/Paths.h"
#include "platform/core/Profile.h"

CString TutorialRecordingFolder(const CString& programFolder, const CString& settingsFile)
{
    char folder[kMaxRecordingFolder + 1] = {};
    GetPrivateProfileString("TUTORIAL-HEADER", "RECDIR", "", folder, sizeof folder, settingsFile);
    if (folder[0] == '\0') return programFolder;
    return ToSlashes(CString(folder));
}
