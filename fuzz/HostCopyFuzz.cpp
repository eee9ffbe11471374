// The copy of a web's config.ini or security.ini that goes to the host, with the folders of this
// machine made relative to the web. The input is the file as a web holds it.
//
// The copy keeps every line (the same line ends in the same places), changes only values, and a
// value it changes no longer names a folder from the root of this machine.

#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/publish/PublishHostCopy.h"

namespace {

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t take = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, take));
        text.remove_prefix(take);
    }
    return lines;
}

// The value of a "key = value" line, trimmed of blanks as the settings' reader trims them.
std::string_view ValueOf(std::string_view line)
{
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    std::string_view value = line.substr(line.find('=') + 1);
    while (!value.empty() && kBlanks.find(value.front()) != std::string_view::npos)
        value.remove_prefix(1);
    while (!value.empty() && kBlanks.find(value.back()) != std::string_view::npos)
        value.remove_suffix(1);
    return value;
}

bool IsQuoted(std::string_view value)
{
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const std::vector<CString> webFolders = {CString("/home/ann/webs/Shop/"), CString("/srv/tw/Shop/")};
    const std::string copy = HostCopyOf(bytes, webFolders);

    const std::vector<std::string_view> before = Lines(bytes);
    const std::vector<std::string_view> after = Lines(copy);
    if (before.size() != after.size()) __builtin_trap();
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        // Only a "key = value" line changes, and only from its value on.
        const std::size_t eq = before[i].find('=');
        if (eq == std::string_view::npos || after[i].substr(0, eq + 1) != before[i].substr(0, eq + 1)) __builtin_trap();
        // A value that was quoted stays quoted; one that was not is taken as it stands.
        std::string_view value = ValueOf(after[i]);
        if (IsQuoted(ValueOf(before[i]))) {
            if (!IsQuoted(value)) __builtin_trap();
            value = value.substr(1, value.size() - 2);
        }
        if (!value.empty() && (value.front() == '/' || value.front() == '\\')) __builtin_trap();
    }
    return 0;
}
