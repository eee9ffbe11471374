// Pages for the page editor's HTML parser.

#include "fuzz/FuzzSupport.h"
#include "platform/htmlparse/Entities.h"
#include "platform/htmlparse/HtmlParser.h"
#include "platform/htmlparse/TagTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Entities decoded into Windows-1252 bytes, and into UTF-8 as the page editor reads its pages.
    for (const EntityDecoding decoding : {EntityDecoding::Windows1252, EntityDecoding::Utf8}) {
        HtmlParser* parser = CreateParser(64);
        if (parser) parser->entities = decoding;
        ResetParser(parser, 0, 1);
        ParseNode* root = nullptr;
        ParseNode* headItems = nullptr;
        ParseBuffer(&root, &headItems, parser, bytes, kHtmlTagTable, kHtmlTagTableRows);
        FreeParseSubtree(root);
        FreeParseSubtree(headItems);
        FreeParserBlock(parser);
    }
    return 0;
}
