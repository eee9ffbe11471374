#pragma once
// uchardet, the charset detector, opened the first time a page that names no charset is read.
// UchardetOnDemand.cpp defines the functions DeclaredEncoding.cpp calls, in place of the
// library's own, so that the program does not load and bind the library before its first
// window. Without the library nothing is detected: such a page is read as Windows-1252, which
// keeps its bytes.

#include "platform/core/SharedLibrary.h"

// The uchardet the calls go to ("libuchardet.so.0").
CSharedLibrary& UchardetLibrary();
