#pragma once
// String-table ids of the page-tree pane, the "Browse WEB" and "Browse URL" dialogs and the
// fetch warning (res/strings/treeui.str; 30000 lives with the page texts).

constexpr unsigned IDS_TREEUI_UNKNOWN_PAGE_TYPE = 30000; // "Internal Error - Unknown Page Type"
constexpr unsigned IDS_TREEUI_DEFINE_WEB = 61469;        // "Define WEB first!"
constexpr unsigned IDS_TREEUI_SELECT_PAGE = 61470;       // "Select a web page to connect first!"
constexpr unsigned IDS_TREEUI_INVALID_PAGE = 61516;      // "Invalid Web Page!"
constexpr unsigned IDS_TREEUI_NO_FILE = 61517;           // "File does not exist!"
constexpr unsigned IDS_TREEUI_LINK_ONLY = 20880;         // "Can't open requested page. ... LINK only ..."
constexpr unsigned IDS_TREEUI_LINK_PAGE_ONLY = 20881;    // "Can't open requested page. ... LINK page only ..."
constexpr unsigned IDS_TREEUI_OUTSIDE_WEB = 20882;       // "The page file %s lies outside the web folder ..."
constexpr unsigned IDS_TREEUI_RETRIEVING = 61236;        // "Retrieving %s"
constexpr unsigned IDS_TREEUI_READY = 57345;             // "Ready"
constexpr unsigned IDS_TREEUI_NO_PAGE = 20883;           // "%s could not be opened."
