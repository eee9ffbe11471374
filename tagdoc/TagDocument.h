#pragma once
// A page file as a tag-record document: the record list of the page (TagPageRecords.h), read by
// the loader (TagLoader.h) and written by the saver (TagSaver.h). Generators load a page, find
// the block between two marker comments, replace its records and save the page again.
//
// The document shows no message itself: Load and SaveAs return FALSE on failure and leave the
// text for the user in the message list (TakeMessages); the caller shows it.

#include "tagdoc/TagLoader.h"
#include "tagdoc/TagPageRecords.h"
#include "tagdoc/TagSaver.h"

class CTagDocument : public CTagPageRecords
{
public:
    explicit CTagDocument(const char* path) : CTagPageRecords(path) {}

    // Reads the file at the document's path; TRUE when it was read to its end. Plain-text mode
    // makes a page of the text's lines.
    BOOL Load(BOOL bPlainText = FALSE) { return CTagLoader(*this).Load(bPlainText); }
    // Writes the records as HTML; TRUE when the file was written. The page at the path is
    // replaced only when the whole file was written.
    BOOL SaveAs(const char* path) { return CTagSaver(*this).SaveAs(path); }
};
