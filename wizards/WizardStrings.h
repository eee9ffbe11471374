#pragma once
// String-table ids of the site wizards and their generators (res/strings/wizards.str).

constexpr unsigned IDS_RESULTS_SCRIPT_FAILED = 61510; // "Failed to create results HTML page"
constexpr unsigned IDS_SELECT_TABLE = 61511;          // "Please select a data source and table!"
constexpr unsigned IDS_SEARCH_PAGE_FAILED = 61512;    // "Failed to create search HTML page"
constexpr unsigned IDS_SEARCH_FILE_FAILED = 61560;    // "Could not write the file %s."
constexpr unsigned IDS_SEARCH_NO_BASE = 61561;        // "The page file \"%s\" does not end in \".html\"..."
constexpr unsigned IDS_FORM_WIZARD_MISSING = 61562;   // "The form wizard is not part of this program yet..."
