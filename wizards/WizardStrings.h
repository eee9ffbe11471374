#pragma once
// String-table ids of the site wizards and their generators (res/strings/wizards.str).

constexpr unsigned IDS_RESULTS_SCRIPT_FAILED = 61510; // "Failed to create results HTML page"
constexpr unsigned IDS_SELECT_TABLE = 61511;          // "Please select a data source and table!"
constexpr unsigned IDS_SEARCH_PAGE_FAILED = 61512;    // "Failed to create search HTML page"
