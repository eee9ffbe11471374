#pragma once
// hunspell, opened the first time the spell checker starts. HunspellOnDemand.cpp defines the
// functions of hunspell's C interface that Speller.cpp calls, in place of the library's own, so
// that the program does not load and bind the library before its first window. Without the
// library the speller does not start, as with a dictionary that cannot be read.

#include "platform/core/SharedLibrary.h"

// The hunspell the calls go to ("libhunspell-1.7.so.0").
CSharedLibrary& HunspellLibrary();
