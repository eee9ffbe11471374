#pragma once
// Character entities as the parser reads them. The page editor parses its pages as UTF-8 (it
// turns every page into UTF-8 before the parse, whatever the page's own charset), and there an
// entity becomes the UTF-8 bytes of its character; every other reader of the parser gets
// Windows-1252 bytes. Each reader says which it wants.

#include <cstddef>
#include <string>
#include <string_view>

struct DecodedEntity
{
    size_t length = 0;      // bytes of the entity in the input, 0 when none starts here
    unsigned char byte = 0; // the character it stands for (Windows-1252 decoding)
    char32_t codePoint = 0; // the character it stands for
    bool nbsp = false;      // "&nbsp;" (or its numeric forms)
};

// What a decoded entity becomes: the page editor's parse and the element model's writers read
// entities into UTF-8; every other reader of the parser gets Windows-1252 bytes.
enum class EntityDecoding { Windows1252, Utf8 };

// The entity that starts at `pos` (which holds "&"): a named entity with its ";", one of the
// Latin-1 names browsers read without it (not in an attribute value where a letter, digit or "="
// follows), or a numeric one (";" optional). With Windows-1252 decoding, an entity with no Windows-1252 character stays
// in the text as written; with UTF-8 decoding every named entity of HTML 4 and every numeric one of a character is
// read. NUL and surrogates are never decoded.
DecodedEntity DecodeEntityAt(std::string_view text, size_t pos, EntityDecoding decoding, bool inAttribute = false);

// Appends the entity's character in the decoding it was read with.
void AppendDecodedEntity(std::string& out, const DecodedEntity& entity, EntityDecoding decoding);
