/*
 * Keeps the file-save options in an ini file and translates them for their users. Reading and
 * writing go through the same section and path, so what WriteSaveOptions stores is what
 * ReadSaveOptions returns. SavePreferences maps the how-to-copy value to a radio button id and
 * back.
 */
#include "ui/base/SaveOptions.h"

#include "platform/core/Profile.h"
#include "platform/core/Registry.h"

namespace {
const char kSection[] = "Save Options";
}

CString SaveOptionsFile()
{
    return UserConfigFolder() + "stavw.ini";
}

SaveOptions ReadSaveOptions()
{
    const CString file = SaveOptionsFile();
    SaveOptions o;
    o.howToCopy = static_cast<int>(GetPrivateProfileInt(kSection, "HowToCopy", 0, file));
    o.copyFrames = static_cast<int>(GetPrivateProfileInt(kSection, "CopyFrames", 0, file));
    o.copyImages = static_cast<int>(GetPrivateProfileInt(kSection, "CopyImages", 0, file));
    return o;
}

bool WriteSaveOptions(const SaveOptions& o)
{
    const CString file = SaveOptionsFile();
    CString text;
    bool ok = true;
    text.Format("%d", o.howToCopy);
    // The write stands before "&& ok", so it is made even when an earlier one failed; the result
    // is true only if all three succeed.
    ok = WritePrivateProfileString(kSection, "HowToCopy", text, file) && ok;
    text.Format("%d", o.copyFrames);
    ok = WritePrivateProfileString(kSection, "CopyFrames", text, file) && ok;
    text.Format("%d", o.copyImages);
    ok = WritePrivateProfileString(kSection, "CopyImages", text, file) && ok;
    return ok;
}

DWORD SaveOptionsWord(const SaveOptions& o)
{
    // The fields are not masked, so both flags must be 0 or 1. For howToCopy 2 with both flags 1
    // the result is 0x30002.
    return static_cast<DWORD>(o.howToCopy) | (static_cast<DWORD>(o.copyImages) << 16) |
           (static_cast<DWORD>(o.copyFrames) << 17);
}

int SavePreferences::CheckedRadio() const
{
    switch (options.howToCopy) {
    case 0: return IDC_KEEP_ALL_FOLDERS;
    case 1: return IDC_KEEP_IMAGE_FOLDERS;
    case 2: return IDC_SAME_FOLDER_ONLY;
    default: return 0;
    }
}

void SavePreferences::SelectRadio(int id)
{
    switch (id) {
    case IDC_KEEP_ALL_FOLDERS: options.howToCopy = 0; break;
    case IDC_KEEP_IMAGE_FOLDERS: options.howToCopy = 1; break;
    case IDC_SAME_FOLDER_ONLY: options.howToCopy = 2; break;
    default: break;
    }
}
