#pragma once
// The file-save options: which dependent files (images, frame pages) go along when a page is
// copied between a web site and the disk, and where they go. Kept in section "Save Options" of
// "stavw.ini" in the user's config folder.

#include "platform/core/CString.h"

struct SaveOptions
{
    // 0: keep the entire source folder structure; 1: keep it only for images in a subfolder of
    // the HTML file's folder; 2: copy them only to the folder the HTML file goes to. Values
    // outside 0..2 are kept as they are.
    int howToCopy = 0;
    int copyFrames = 0;
    int copyImages = 0;
};

// UserConfigFolder() + "stavw.ini".
CString SaveOptionsFile();
// Each option defaults to 0 when the file or key is missing.
SaveOptions ReadSaveOptions();
// Writes "HowToCopy", "CopyFrames" and "CopyImages" in this order, in decimal.
bool WriteSaveOptions(const SaveOptions& options);
// The options as one word: HowToCopy in the low bits, CopyImages << 16, CopyFrames << 17.
DWORD SaveOptionsWord(const SaveOptions& options);

// Radio buttons of the "File Save" page, by how-to-copy value 0, 1, 2.
constexpr int IDC_KEEP_ALL_FOLDERS = 1643;
constexpr int IDC_KEEP_IMAGE_FOLDERS = 1644;
constexpr int IDC_SAME_FOLDER_ONLY = 1642;
constexpr int IDC_COPY_FRAMES = 11027;
constexpr int IDC_COPY_IMAGES = 11035;
constexpr int IDC_WHERE_GROUP = 11036;

// What the "File Save" page shows and keeps, without its window.
class SavePreferences
{
public:
    SaveOptions options;

    void Load() { options = ReadSaveOptions(); }
    bool Save() const { return WriteSaveOptions(options); }

    // The destination radio buttons are usable only while some dependent files are copied.
    bool CopyOptionsEnabled() const { return options.copyFrames != 0 || options.copyImages != 0; }
    // The radio button of the current how-to-copy value, 0 for a value outside 0..2.
    int CheckedRadio() const;
    void ToggleCopyImages() { options.copyImages = options.copyImages ? 0 : 1; }
    void ToggleCopyFrames() { options.copyFrames = options.copyFrames ? 0 : 1; }
    // A click on one of the three radio buttons; other ids change nothing.
    void SelectRadio(int id);
};
