// The files beside generated pages: the page-settings file (".dat" KEY=value lines) and the
// marker sections and keyword tags of a generated page.

#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tagdoc/PageDefinition.h"
#include "tagdoc/TaggedSections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratchFile("page.dat", bytes);

    CPageDefinition definition;
    definition.Read(path.c_str(), TRUE);
    for (const auto& pair : definition.m_arPairs) {
        if (pair->m_strKey != "BEGINGROUP") continue;
        CString key, value;
        for (int i = definition.FindGroup(pair->m_strValue, key, value); i >= 0;
             i = definition.GetNextInGroup(i, key, value)) {}
    }

    // The page's text as the section reader gets it: read from the file, NUL-terminated.
    char* text = ReadWholeFile(path.c_str());
    if (text) {
        SectionTable* table = NewSectionTable();
        ParseTaggedSections(table, text);
        for (int i = 0; i < GetSectionCount(table); ++i)
            GetSectionValue(table, GetSectionName(table, i));
        FreeSectionTable(table);

        char tag[64];
        const char* start = nullptr;
        int kind = 0, keyword = 0;
        for (const char* at = text; at && *at;)
            at = ScanNextTag(at, tag, sizeof tag, &start, &kind, &keyword);
        // The page rewritten in memory, with its own sections and with a template's header
        // and footer, as a style run rewrites it before building it.
        std::string out;
        RewritePageText(text, nullptr, nullptr, out);
        const std::string header = "<html><head><title>t</title></head><body>\n";
        const std::string footer = "<p>end</p></body></html>\n";
        RewritePageText(text, &header, &footer, out);
        FindAttributeValue(text, "SRC");
        CutAttributeValue(text, "HREF");
        std::free(text);
    }
    return 0;
}
