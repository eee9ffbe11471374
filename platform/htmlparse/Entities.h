#pragma once
// Character entities as the parser reads them: into Windows-1252 bytes.

#include <cstddef>
#include <string_view>

struct DecodedEntity
{
    size_t length = 0;      // bytes of the entity in the input, 0 when none starts here
    unsigned char byte = 0; // the character it stands for
    bool nbsp = false;      // "&nbsp;" (or its numeric forms), given as a plain blank
};

// The entity that starts at `pos` (which holds "&"): a named entity with its ";" or a numeric one
// (";" optional). An entity with no Windows-1252 character (or standing for NUL) is not decoded
// and stays in the text as written.
DecodedEntity DecodeEntityAt(std::string_view text, size_t pos);
