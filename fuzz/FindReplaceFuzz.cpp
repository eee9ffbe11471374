// Find and replace over any page: the first part of the input is the search text, the second the
// replacement, the third the page (parts split at "\n--part--\n" lines). Replace All must end,
// and undoing every replacement must give back the page as it was written before.

#include <string>
#include <string_view>

#include "editor/find/FindContext.h"
#include "elements/UndoHistory.h"
#include "fuzz/FuzzSupport.h"
#include "view/ViewHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (fuzz::SilenceMessageBoxes(), true);
    (void)quiet;
    std::string_view parts[3];
    fuzz::SplitParts(data, size, parts, 3);
    if (parts[0].empty() || parts[0].size() > 32 || parts[1].size() > 32 || parts[2].size() > 20000) return 0;
    CUndoHistory::Get().Clear();
    {
        CViewHarness h(std::string(parts[2]), 400, 300);
        const std::string before = h.Html();
        CFindContext find(h.View());
        const CFindContext::Options options{CString(std::string(parts[0])), (parts[0][0] & 1) != 0,
                                            (parts[0][0] & 2) == 0};
        const int count = find.ReplaceAll(options, CString(std::string(parts[1])));
        for (int i = 0; i < count; ++i)
            h.Undo();
        if (count > 0 && h.Html() != before) __builtin_trap();
    }
    CUndoHistory::Get().Clear();
    return 0;
}

// The layout reads fontconfig's configuration once and fontconfig keeps it for the life of the
// process: not a leak of find and replace.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
