#pragma once
// Result and error codes of the table library. Positive results are conditions the callers test
// for (end of file, unique refusal); negative ones are failures whose text LibraryErrorText gives.

enum : int {
    r4success = 0,
    r4eof = 3,             // moved past the last record
    r4bof = 4,             // moved before the first record
    r4entry = 5,           // no such record
    r4unique = 20,         // a unique tag refused the key
    r4uniqueContinue = 25, // unique code of a tag: refuse duplicates (refused like r4unique)
    r4noOpen = 70,         // a failed open while the open-error switch is off

    e4close = -10,
    e4create = -20,
    e4lock = -50, // another program kept the table locked for longer than a change waits
    e4open = -60,
    e4read = -100,
    e4remove = -110,
    e4rename = -120,
    e4seek = -130,
    e4write = -150,
    e4data = -200, // a table file that is not a valid table
    e4fieldName = -210,
    e4fieldType = -220,
    e4recordLen = -230,
    e4append = -240,
    e4entry = -300,
    e4index = -310, // a malformed or missing index file
    e4tagName = -330,
    e4unique = -340,
    e4tagInfo = -350,
    e4expression = -400, // an expression that does not parse or names an unknown field
    e4memo = -450,       // a malformed memo file or memo entry
    e4overflow = -440,   // a value too wide for its field
    e4info = -910,
    e4memory = -920,
    e4parm = -930,
    e4parmNull = -935,
};
