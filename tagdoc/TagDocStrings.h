#pragma once
// String-table ids of the tag-record documents and page files (res/strings/tagdoc.str).

constexpr unsigned IDS_TAGDOC_LOAD_UNKNOWN_TAG = 20200; // "Internal Error: Loading unknown HTML tag."
constexpr unsigned IDS_TAGDOC_SAVE_UNKNOWN_TAG = 20201; // "Internal Error: Saving unknown HTML tag."
constexpr unsigned IDS_TAGDOC_SAVE_EMPTY = 20202;       // "Can't save empty HTML file \"%s\"."
constexpr unsigned IDS_TAGDOC_DELETE_RANGE = 20203;     // "Internal Error: Delete Element Out of Range!"
constexpr unsigned IDS_TAGDOC_MISSING_MARKERS = 20204;  // the missing-marker warning (%s path, begin, end)
constexpr unsigned IDS_PAGEWRITER_WRITE_FAILED = 20205; // "Could not write the page \"%s\"."
constexpr unsigned IDS_OPEN_FILE_FOR_WRITING = 61468;   // "Unable to open file for writing"
constexpr unsigned IDS_COULD_NOT_OPEN_HTML = 61518;     // "Could not open HTML file"
