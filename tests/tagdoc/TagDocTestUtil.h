#pragma once
// Helpers of the tag-record document tests.

#include <string>
#include <vector>

#include "tagdoc/TagDocument.h"

// A compact description of a record list: "html body text[one] br /body", comments as
// "!--[text]", script and style bodies as "raw[text]", unrecognised tags as "?[text]", a
// record's extra text as "{extra}".
inline std::string DescribeRecords(const CTagRecordList& records)
{
    std::string out;
    for (const auto& rec : records) {
        if (!out.empty()) out += ' ';
        if (!rec) {
            out += "null";
            continue;
        }
        const int id = rec->GetTagId();
        if (id == TAG_TEXTCHUNK) {
            const auto& chunk = static_cast<const CTagTextChunk&>(*rec);
            out += (chunk.m_bRaw ? "raw[" : "text[") + chunk.m_strText.str() + "]";
            continue;
        }
        if (rec->m_bEnd) out += '/';
        if (id == TAG_COMMENT)
            out += "!--[" + static_cast<const CTagComment&>(*rec).m_strText.str() + "]";
        else if (id == TAG_UNKNOWN)
            out += "?[" + rec->m_strExtra.str() + "]";
        else
            out += TagNameOf(id);
        if (id != TAG_UNKNOWN && !rec->m_strExtra.IsEmpty()) out += "{" + rec->m_strExtra.str() + "}";
    }
    return out;
}

inline std::string Describe(const CTagDocument& doc)
{
    return DescribeRecords(doc.m_arRecords);
}

// The texts of the messages the document has for the user, taken from it.
inline std::vector<CString> MessageTexts(CTagPageRecords& doc)
{
    std::vector<CString> texts;
    for (const CTagDocMessage& m : doc.TakeMessages())
        texts.push_back(m.text);
    return texts;
}

template <class T> const T& RecordAt(const CTagDocument& doc, int index)
{
    return dynamic_cast<const T&>(*doc.m_arRecords.at(static_cast<size_t>(index)));
}
