#pragma once
// String-table ids of the style files and style graphics (res/strings/styles.str).

constexpr unsigned IDS_STYLES_IMAGES_UPDATED = 20400; // "Finish image file updating."
