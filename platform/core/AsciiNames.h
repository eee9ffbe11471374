#pragma once
// Names for files and folders made from what the user typed in any script: the text's letters
// in Latin ones, then without accents ("Ανθοπωλείο" -> "Anthopoleio", "Łódź" -> "Lodz"), as the
// system's transliteration library (ICU's "Any-Latin; Latin-ASCII") writes them.

#include <string>
#include <string_view>

// The UTF-8 text in ASCII letters: every letter of another script that has a Latin spelling gets
// it; what has none stays as it was (and is no ASCII letter).
std::string AsciiSpelling(std::string_view utf8);
