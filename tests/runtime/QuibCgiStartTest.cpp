// quib-cgi is started by the host for every request, so what it loads before main is paid every
// time: it links nothing but the C and C++ runtime (libcurl, for mail, is loaded when a script
// sends one), and it still answers a script page and sends mail (QuibApacheTest).

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// The libraries a 64-bit ELF file names in its dynamic section (DT_NEEDED), in order; `error`
// says why none could be read.
std::vector<std::string> NeededLibraries(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> needed;
    auto fits = [&](size_t offset, size_t size) { return offset <= bytes.size() && size <= bytes.size() - offset; };
    Elf64_Ehdr header;
    if (!fits(0, sizeof header) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_CLASS] != ELFCLASS64) {
        error = "not a 64-bit ELF file";
        return needed;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    auto section = [&](size_t i, Elf64_Shdr& s) {
        size_t at = header.e_shoff + i * header.e_shentsize;
        if (header.e_shentsize < sizeof s || !fits(at, sizeof s)) return false;
        std::memcpy(&s, bytes.data() + at, sizeof s);
        return true;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic, strings;
        if (!section(i, dynamic) || dynamic.sh_type != SHT_DYNAMIC) continue;
        if (!section(dynamic.sh_link, strings) || !fits(dynamic.sh_offset, dynamic.sh_size) ||
            !fits(strings.sh_offset, strings.sh_size)) {
            error = "broken dynamic section";
            return needed;
        }
        for (size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + dynamic.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
            needed.push_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
        }
        return needed;
    }
    error = "no dynamic section";
    return needed;
}

// The name without its version suffix: "libc.so.6" -> "libc".
std::string Stem(const std::string& name)
{
    return name.substr(0, name.find(".so"));
}

} // namespace

TEST(QuibCgiStart, QuibCgiLinksOnlyTheCAndCxxRuntime)
{
    const std::string program = BinaryDir().str() + std::string("bin/quib-cgi");
    std::string error;
    std::vector<std::string> needed = NeededLibraries(program, error);
    ASSERT_TRUE(error.empty()) << program << ": " << error;
    // The program surely needs the C library; an empty list would mean the reading went wrong.
    ASSERT_FALSE(needed.empty());
    // The sanitizer build keeps the C++ runtime shared and adds its own libraries. nettle (one
    // small library of its own) hashes the logon pages' passwords.
    const std::set<std::string> allowed = {"libc",        "libm",      "ld-linux-x86-64", "libstdc++",
                                           "libgcc_s",    "libasan",   "libubsan",        "libpthread",
                                           "libdl",       "libnettle"};
    for (const std::string& library : needed)
        EXPECT_TRUE(allowed.count(Stem(library))) << "quib-cgi loads " << library << " at every start";
}
