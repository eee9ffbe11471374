#pragma once
// One category record as the category dialog edits it: name, description, banner and icon
// images, column counts and the subcategory switch; and where a chosen image file ends up.

#include "platform/core/CString.h"

struct CategoryProperties
{
    CString name;               // field 3
    CString description;        // field 7 (memo)
    CString banner;             // field 8
    CString icon;               // field 9
    int columns = 0;            // field 5, 0 to 50
    bool subcategories = false; // field 4 begins with "2"
    int subColumns = 0;         // field 6, read only when subcategories are enabled
    CString parentText;         // field 2, written back as it was
};

// The column counts the dialog accepts.
constexpr int kMaxCategoryColumns = 50;

// Reads the first record whose id converts to `id`; false when the table cannot be opened or
// holds no such record.
bool ReadCategoryProperties(const CString& tablePath, int id, CategoryProperties& out);
// Writes the values into that record (field 4 "2" or "1", numbers as "%d"); false when the
// record is not there any more or the table cannot be written.
bool WriteCategoryProperties(const CString& tablePath, int id, const CategoryProperties& values);

// Where an image the user chose goes. Only GIF and JPEG files are taken.
enum class StoreImagePlace {
    kRefused, // not an image type the store shows
    kInWeb,   // in the web folder or below it: `reference` is its path from the web folder
    kOutside, // elsewhere: it must be copied into the web folder as `reference`
};
// `reference` gets the name the record stores: the path below the web folder ("/" separated)
// for a file inside it, the bare file name for a file to copy in.
StoreImagePlace PlaceStoreImage(const CString& webFolder, const CString& chosenPath, CString& reference);
