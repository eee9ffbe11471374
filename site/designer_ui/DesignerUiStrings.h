#pragma once
// String-table ids of the site designer's window and its two dialogs (res/strings/designerui.str).

constexpr unsigned IDS_DESIGNERUI_NO_TITLE = 20700;         // "You must specify a page title."
constexpr unsigned IDS_DESIGNERUI_NO_FILE_NAME = 20701;     // "You must specify a file name."
constexpr unsigned IDS_DESIGNERUI_INVALID_NAME = 20702;     // "Invalid file name."
constexpr unsigned IDS_DESIGNERUI_FILE_EXISTS = 20703;      // "A file using that name already exists."
constexpr unsigned IDS_DESIGNERUI_INDEX_UNREADABLE = 20704; // "The web's page list %s could not be read..."
constexpr unsigned IDS_DESIGNERUI_HTML_FILTER = 20705;      // "Html Files (*.html;*.htm)|*.html;*.htm"
constexpr unsigned IDS_DESIGNERUI_NAME_TOO_LONG = 20706;    // "The file name is too long..."
