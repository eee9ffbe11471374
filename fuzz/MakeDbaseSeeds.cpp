// Writes seed inputs for the dBase harness: tables made by the library itself (with memos and
// index tags), each as table, memo file and index joined by the harness's part marker.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dbase/TableLibrary.h"

namespace {

// Binary mode keeps every byte as it is on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Put(Data4* t, const std::vector<std::string>& values)
{
    TableAppendStart(t);
    TableBlank(t);
    // Fields are numbered from 1, so values[0] goes to field 1; the values must come in the order
    // the fields were added.
    for (std::size_t i = 0; i < values.size(); ++i)
        TableField(t, static_cast<int>(i + 1))->assign(values[i]);
    TableAppend(t);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s scratch-folder seed-folder\n", argv[0]);
        return 2;
    }
    const std::string work = std::string(argv[1]) + "/", seeds = std::string(argv[2]) + "/";
    struct Seed
    {
        const char* name;
        bool tags;
    } list[] = {{"plain", false}, {"indexed", true}};
    for (const Seed& s : list) {
        const std::string path = work + s.name + ".dbf";
        // Declared before the fields and tags built on it, so it outlives them in each round.
        Code4 code;
        Field4info fields(code);
        fields.add("NAME", 'C', 12, 0);
        fields.add("PRICE", 'N', 8, 2);
        fields.add("WHEN", 'D', 8, 0);
        fields.add("OK", 'L', 1, 0);
        fields.add("NOTE", 'M', 10, 0);
        Tag4info tags(code);
        tags.add("NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0);
        tags.add("PRICE_TAG", "PRICE", "", 0, 0);
        Data4* t = TableCreate(code, path.c_str(), fields, s.tags ? &tags : nullptr);
        if (!t) {
            std::fprintf(stderr, "%s: cannot create (%d)\n", s.name, code.errorCode);
            return 1;
        }
        Put(t, {"apples", "1.25", "20240131", "T", "crisp and red"});
        // Ninety characters cannot fit in the 10 bytes a memo field takes in the record, so the
        // text has to come from the memo file.
        Put(t, {"pears", "2.50", "20231201", "F", std::string(90, 'p')});
        Put(t, {"plums", "0.75", "", "T", ""});
        // Closed before its files are read back below, so that nothing written is still held in
        // memory.
        TableClose(t);
        const std::string marker = "\n--part--\n";
        // For "plain", no tags were asked for; if there is no .cdx file, the last part is empty
        // but its marker is still written.
        std::ofstream(seeds + s.name, std::ios::binary)
            << Bytes(path) << marker << Bytes(work + s.name + ".fpt") << marker << Bytes(work + s.name + ".cdx");
    }
    return 0;
}
