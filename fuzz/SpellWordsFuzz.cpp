// The user's own word list of the spell checker: any file is read, a word added and written back.

#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/spell/Speller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A tiny dictionary keeps each run fast; the list is what is read here.
    static const std::string aff = fuzz::WriteScratchFile("fuzz.aff", "SET UTF-8\n");
    static const std::string dic = fuzz::WriteScratchFile("fuzz.dic", "2\nhello\nworld\n");
    const std::string list =
        fuzz::WriteScratchFile("dict.u", std::string_view(reinterpret_cast<const char*>(data), size));
    CSpeller speller;
    if (!speller.Start(aff.c_str(), dic.c_str(), list.c_str())) __builtin_trap();
    speller.Check("hello");
    speller.Suggest("helo");
    speller.AddToUserWords("fuzzword");
    if (speller.Check("fuzzword") != CSpeller::Verdict::Known) __builtin_trap();
    return 0;
}
