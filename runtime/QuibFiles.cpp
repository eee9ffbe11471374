#include "runtime/QuibFiles.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/core/Paths.h"

namespace {

std::string Real(const std::string& path)
{
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return std::string();
    return real;
}

bool IsRegular(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The existing entry of `folder` named `name` without regard to case (the exact name first).
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    if (IsRegular(folder + "/" + name)) return name;
    std::string found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// Read in blocks and given up at the first block: the local server asks this for every page it
// sends, and a page may be large.
bool HasServerBlock(const std::string& path)
{
    FILE* in = std::fopen(path.c_str(), "rbe");
    if (!in) return false;
    constexpr size_t kBlock = 64 * 1024;
    constexpr size_t kTag = 7; // "<SERVER"
    // The last few bytes of a block stay in front of the next, so that a tag split by the block
    // boundary is found too.
    std::string text(kBlock + kTag, '\0');
    size_t kept = 0;
    bool found = false;
    while (!found) {
        size_t got = std::fread(text.data() + kept, 1, kBlock, in);
        if (got == 0) break;
        const size_t end = kept + got;
        for (const char* at = static_cast<const char*>(std::memchr(text.data(), '<', end)); at;
             at = static_cast<const char*>(std::memchr(at + 1, '<', text.data() + end - at - 1))) {
            const size_t offset = static_cast<size_t>(at - text.data());
            if (end - offset < kTag) break; // may go on in the next block
            if (strncasecmp(at, "<SERVER", kTag) == 0) {
                found = true;
                break;
            }
        }
        kept = std::min(end, kTag - 1);
        std::memmove(text.data(), text.data() + end - kept, kept);
    }
    std::fclose(in);
    return found;
}

} // namespace

bool ResolveWebFile(const std::string& webFolder, const std::string& name, std::string& path, std::string& error)
{
    if (name.empty() || name.size() > 255 || name[0] == '.' || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos) {
        error = "a file of the web is named by its bare name";
        return false;
    }
    std::string folder = Real(webFolder);
    if (folder.empty()) {
        error = "the web folder cannot be found";
        return false;
    }
    std::string found = FindNoCase(folder, name);
    if (found.empty()) {
        error = "no file " + name;
        return false;
    }
    std::string real = Real(folder + "/" + found);
    if (real.empty() || !IsRealPathWithin(folder, real) || real == folder || !IsRegular(real)) {
        error = "the file must lie inside the web";
        return false;
    }
    path = real;
    return true;
}

bool FindQuibScript(const std::string& pagePath, std::string& scriptPath, std::string& sectionsPath)
{
    size_t slash = pagePath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : pagePath.substr(0, slash);
    std::string file = slash == std::string::npos ? pagePath : pagePath.substr(slash + 1);
    size_t dot = file.rfind('.');
    if (dot == std::string::npos) return false;
    std::string base = file.substr(0, dot);
    std::string ext = file.substr(dot);
    if (strcasecmp(ext.c_str(), ".quib") == 0) {
        if (!IsRegular(pagePath)) return false;
        scriptPath = pagePath;
        std::string page = FindNoCase(folder, base + ".html");
        if (page.empty()) page = FindNoCase(folder, base + ".htm");
        // A script without a page prints from its own sections.
        sectionsPath = page.empty() ? pagePath : folder + "/" + page;
        return true;
    }
    if (strcasecmp(ext.c_str(), ".html") != 0 && strcasecmp(ext.c_str(), ".htm") != 0) return false;
    std::string script = FindNoCase(folder, base + ".quib");
    if (!script.empty()) {
        scriptPath = folder + "/" + script;
        sectionsPath = pagePath;
        return true;
    }
    if (IsRegular(pagePath) && HasServerBlock(pagePath)) {
        scriptPath = pagePath;
        sectionsPath = pagePath;
        return true;
    }
    return false;
}
