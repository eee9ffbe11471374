/*
 * Inserts text through Add, then counts it.
 */
#include "tagdoc/TagRecordInserter.h"

void CTagRecordInserter::Text(const CString& text)
{
    // Empty text gets a record too.
    Add<CTagTextChunk>().m_strText = text;
    ++m_page.m_nTextChunks;
}
