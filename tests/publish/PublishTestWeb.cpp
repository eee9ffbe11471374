/*
 * Supplies the web that the publishing tests send, and reads a folder back in the same form: a map
 * from relative path to content. WriteTestWeb puts the site's files and the working files into one
 * folder, so comparing ReadTree of the destination with SiteFiles() shows both a file that got
 * lost and a working file that slipped through. Nothing is shared between calls: each builds its
 * map anew, and a test may erase entries from its copy to describe what it expects.
 */
#include "tests/publish/PublishTestWeb.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/HostRules.h"

namespace {
// A table's bytes: NULs and bytes above 127 must arrive unchanged (binary transfer).
const char kTableBytes[] = "\x03\x7d\x01\x01\0\0\0\0binary\xff\r\n";
} // namespace

std::map<std::string, std::string> SiteFiles()
{
    // The table's bytes are given with their length, because a plain C string would end at the
    // first NUL: 4 bytes instead of 17. The "- 1" drops the terminator.
    return {
        {"home.html", "<html><body>Welcome</body></html>\r\n"},
        {"err.html", "<html>error</html>\r\n"},
        {"default.quib", "print(\"home\")\r\n"},
        {"search.html", "<html>search</html>\r\n"},
        {"search.quib", "query()\r\n"},
        {"config.ini", "[Config]\r\nDB_DIR=db\r\n"},
        {"security.ini", "[Security]\r\nSECURITY=NO\r\n"},
        {"notes.dat", "a data file of the site that is no page's settings"},
        // Every publish writes the host's rules file afresh (the web has no secure page).
        {".htaccess", HostRulesText().str()},
        {"db/st_prod.dbf", std::string(kTableBytes, sizeof kTableBytes - 1)},
        {"db/st_prod.cdx", "index"},
        {"db/prod_DEF.dbf", "dictionary"},
        {"db/form_EMAIL.txt", "Dear *(name)"},
        {"db/list.web", "a .web file below the web folder is the site's own"},
        {"images/logo.gif", "GIF89a...."},
        {"images/buttons/My Button.gif", "GIF89a with a blank in the name"},
    };
}

std::map<std::string, std::string> WorkingFiles()
{
    return {
        {"webindex.web", "BEGIN_PAGE=Home\r\n"},
        {"webassets.web", "\"logo.gif\",\"\",1,0\r\n"},
        {"search.web", "BEGIN_PAGE=Search\r\n"},
        {"MyWeb.ini", "[Info]\r\nWeb Site Name=My Web\r\n"},
        {"default.sty", "[Style]\r\nName=Blue\r\n"},
        {"home.dat", "PAGETYPE=1\r\n"},
        {"search.dat", "PAGETYPE=1002\r\n"},
        {"store.dat", "PAGETYPE=2003\r\n"},
        {".home.html.a1B2c3", "half a page"},
        {"images/.logo.gif.twpart", "half an image"},
        {"default_html.html", "<html>the style's page</html>\r\n"},
        {"Shop Before Renaming.ini", "[Publish]\r\nHost=ftp.example.net\r\nUser=ann\r\n"},
    };
}

void WriteTestWeb(const CString& webFolder)
{
    for (const auto& set : {SiteFiles(), WorkingFiles()})
        for (const auto& [rel, content] : set) {
            const CString path = JoinPath(webFolder, CString(rel));
            // The folder has to exist before the file is written, as for "images/buttons/My
            // Button.gif".
            CreateFolder(FolderOf(path));
            WriteWholeFile(path, content);
        }
}

std::map<std::string, std::string> ReadTree(const CString& folder)
{
    std::map<std::string, std::string> out;
    const std::filesystem::path root(FsPath(folder));
    // A missing folder reads as an empty one; the iterator would throw on it.
    if (!std::filesystem::exists(root)) return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Folders leave no entry, so an empty one goes unseen.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // generic_string gives "/" between the parts, as the keys of SiteFiles() have.
        out[std::filesystem::relative(entry.path(), root).generic_string()] = content.str();
    }
    return out;
}

std::vector<CString> Sorted(std::vector<CString> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<CString> Keys(const std::map<std::string, std::string>& files)
{
    std::vector<CString> keys;
    // A map is walked in key order, so no sorting is needed.
    for (const auto& [k, v] : files)
        keys.push_back(CString(k));
    return keys;
}
