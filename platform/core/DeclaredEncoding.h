#pragma once
// The encoding a page is read and written in. Kept apart from the rest of the text conversions
// because a page that names no charset is looked at by a charset detector, a library the small
// programs that convert text (the server-script runner) have no use for and should not load.

#include <string_view>

#include "platform/core/CodePage.h"

// What the page's bytes say (PageEncodingFromMarks); for a page that says nothing, UTF-8 when its
// bytes beyond ASCII are valid UTF-8, else the multi-byte charset a charset detector finds in its
// bytes, when they are valid in it; Windows-1252 otherwise.
PageEncoding DeclaredPageEncoding(std::string_view bytes);
