#pragma once
// String-table ids of the style files, the style graphics and the style sheet editor
// (res/strings/styles.str).

constexpr unsigned IDS_STYLES_IMAGES_UPDATED = 20400; // "Finish image file updating."

constexpr unsigned IDS_STYLE_IMAGES_NOT_IMPORTED = 3102; // "Some image files are not imported."
constexpr unsigned IDS_STYLE_OVERWRITE = 3105;           // "Permanently overwrite style sheet \"%s\" ?"
constexpr unsigned IDS_STYLE_REPLACE_IMAGE = 3106;       // replacing an image is not undoable
constexpr unsigned IDS_STYLE_IMAGE_TYPE = 61588;         // "Requested Image file isn't a valid type."

constexpr unsigned IDS_STYLE_NAME_CHARS = 20410;
constexpr unsigned IDS_STYLE_NAME_RESERVED = 20411;
constexpr unsigned IDS_STYLE_PAGE_UNREADABLE = 20412;
constexpr unsigned IDS_STYLE_FILE_UNREADABLE = 20413;
constexpr unsigned IDS_STYLE_IMAGE_UNREADABLE = 20414;
constexpr unsigned IDS_STYLE_REGION_OUTSIDE = 20415;
constexpr unsigned IDS_STYLE_FONT_NOT_INSTALLED = 20416;
constexpr unsigned IDS_STYLE_SAVE_FAILED = 20417;
constexpr unsigned IDS_STYLE_IMAGE_MISSING_WARN = 20418;
constexpr unsigned IDS_STYLE_FONT_MISSING_WARN = 20419;
constexpr unsigned IDS_STYLE_FILE_INCOMPLETE = 20420;
constexpr unsigned IDS_STYLE_PAGE_NO_MARKERS = 20421;
constexpr unsigned IDS_BANNER_IMAGE_LOAD_FAILED = 20422; // "Image loading failed"
constexpr unsigned IDS_BANNER_IMAGE_SAVE_FAILED = 20423; // "Image saving failed"
constexpr unsigned IDS_BANNER_FONT_NOT_INSTALLED = 20424;
constexpr unsigned IDS_BANNER_REGION_OUTSIDE = 20425;
