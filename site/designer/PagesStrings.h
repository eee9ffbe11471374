#pragma once
// String-table ids of adding, removing and importing pages (res/strings/pages.str).

constexpr unsigned IDS_PAGES_NOTHING_TO_ADD = 3002;    // "Internal Error: There is nothing selected to add to the web."
constexpr unsigned IDS_PAGES_ADD_FAILED = 3003;        // "Adding page(s) to the web has failed!"
constexpr unsigned IDS_PAGES_HOME_REQUIRED = 3004;     // "Internal Error: Home page required, can't remove."
constexpr unsigned IDS_PAGES_REMOVE_MODULE = 3005;     // "Permanently remove the entire selected web module?"
constexpr unsigned IDS_PAGES_REMOVE_PAGES = 3006;      // "Permanently remove the selected page and child pages?"
constexpr unsigned IDS_PAGES_UNKNOWN_TYPE = 30000;     // "Internal Error - Unknown Page Type"
constexpr unsigned IDS_PAGES_NO_DATABASES = 20600;     // "There are no databases found in %s."
constexpr unsigned IDS_PAGES_CHILDREN_BLOCK = 20601;   // "This page can not be removed until ..."
constexpr unsigned IDS_PAGES_APPLY_STYLE = 20602;      // "Apply style sheet to : %s%s"
constexpr unsigned IDS_PAGES_WIZARD_OVERWRITE = 20603; // "This wizard could overwrite custom changes ..."
constexpr unsigned IDS_PAGES_INVALID_TYPE = 20604;     // "Invalid file type.\nCan't import \"%s\" files."
constexpr unsigned IDS_PAGES_FILE_ERROR = 20605;       // "%s\nFile: %s"
constexpr unsigned IDS_PAGES_FILE_EXISTS = 20606;      // "A file using that name already exists.\nFile: %s"
constexpr unsigned IDS_PAGES_IMPORT_TITLE = 20607;     // "Import HTML Page"
constexpr unsigned IDS_PAGES_IMPORT_FILTER = 20608;    // the import file dialog's filter
constexpr unsigned IDS_PAGES_ALREADY_IN_WEB = 20609;   // "%s is already a page of this web."
constexpr unsigned IDS_PAGES_INVALID_NAME = 20610;     // "Invalid file name."
