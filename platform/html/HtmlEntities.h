#pragma once
// The character entities every HTML writer of the program uses: a few characters are encoded on
// the way out and a few entities decoded on the way in. Texts are Windows-1252 bytes.

#include "platform/core/CString.h"

// The text with every occurrence of `search` replaced by `replacement`.
CString ReplaceAll(CString text, const CString& search, const CString& replacement);

// Encodes '"', (c), (R), '<', '>' and (TM) as "&quot;", "&copy;", "&reg;", "&lt;", "&gt;" and
// "&#153;". An ampersand stays as it is, except where it starts one of the entities that
// DecodeHtmlEntities turns back into a character: there it becomes "&amp;", so that the text
// is not changed by the next load.
CString EncodeHtmlEntities(CString text);

// Decodes "&quot;", "&copy;", "&#169;", "&reg;", "&lt;", "&gt;", "&#146;" (apostrophe),
// "&#153;" and "&#160;" (plain blank); every other entity stays as written.
CString DecodeHtmlEntities(CString text);
