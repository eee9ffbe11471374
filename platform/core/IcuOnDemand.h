#pragma once
// ICU, the transliteration library, opened the first time a typed name needs Latin letters.
// IcuOnDemand.cpp defines the few C functions AsciiNames.cpp calls, in place of the library's own,
// so that the program does not load and bind ICU (and its thirty megabytes of data) before its
// first window. ICU's C functions carry the library's major version in their names
// (utrans_openU_72, the headers rename each call): the forwarders look up exactly the names the
// headers give and open exactly the library of that version, as the dynamic loader would have.
// Without the library a name keeps the letters it has (AsciiSpelling leaves it as typed).

#include "platform/core/SharedLibrary.h"

// The ICU the calls go to ("libicui18n.so.72", which brings libicuuc and the data).
CSharedLibrary& IcuLibrary();
