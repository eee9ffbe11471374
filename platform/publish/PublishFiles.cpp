/*
 * Decides which files of a web folder are published, and offers the name and path tests that
 * publishing relies on. ListPublishFiles lists the root once and hands that list to Walk, which
 * collects a folder's files before descending into its subfolders. The list travels along because
 * a root ".dat" file is judged by the pages beside it. The path and table tests keep no state and
 * can be called in any order.
 */
#include "platform/publish/PublishFiles.h"

#include <sys/stat.h>

#include <cctype>
#include <string_view>

#include "platform/core/Paths.h"
#include "platform/core/WebFileKinds.h"

namespace {

bool EndsWithNoCase(const CString& text, const char* suffix)
{
    const CString s(suffix);
    return text.GetLength() >= s.GetLength() && text.Right(s.GetLength()).CompareNoCase(s) == 0;
}

// ".<name>.XXXXXX": the temporary file a safe save leaves when it is interrupted.
bool IsSafeSaveLeftover(const CString& name)
{
    // Nine characters is the shortest match, ".a.XXXXXX". In ".home.html.a1B2c3" the last dot is
    // at 10 of 17 characters, which leaves the six that are required.
    if (name.GetLength() < 9 || name[0] != '.') return false;
    const int dot = name.ReverseFind('.');
    if (dot <= 1 || name.GetLength() - dot - 1 != 6) return false;
    for (int i = dot + 1; i < name.GetLength(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A linked folder shows files that are already published under their real folder, or that lie
// outside the web; a link to a folder above it would never end.
bool IsLinkedFolder(const CString& path)
{
    struct stat st;
    // lstat looks at the link itself, where stat would report the folder behind it. A path that
    // cannot be examined counts as not linked.
    return ::lstat(FsPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool HasPageNamed(const CString& title, const std::vector<CString>& rootFiles)
{
    for (const char* ext : {".htm", ".html", ".quib"}) {
        const CString page = title + ext;
        for (const CString& f : rootFiles)
            if (f.CompareNoCase(page) == 0) return true;
    }
    return false;
}

// Hidden files and folders are a version store's, an editor's or the desktop's, never the site's
// (a ".git" folder holds the remote's address and token): only the host's rules files and the
// ".well-known" folder, which hosts and certificate authorities read, go.
bool IsHiddenName(const CString& name, bool folder)
{
    if (name.IsEmpty() || name[0] != '.') return false;
    return folder ? name.CompareNoCase(".well-known") != 0 : name.CompareNoCase(".htaccess") != 0;
}

void Walk(const CString& webFolder, const CString& relFolder, const std::vector<CString>& rootFiles,
          CInsideFolderCheck& inside, std::vector<CString>& out)
{
    const CString folder = JoinPath(webFolder, relFolder);
    for (const CString& name : ListFolder(AddTrailingSlash(folder), "*", ListKind::Files)) {
        if (IsHiddenName(name, false)) continue;
        // At the root the name stands alone, without a slash, which is how IsProgramWorkingFile
        // recognises a root file.
        const CString rel = relFolder.IsEmpty() ? name : JoinPath(relFolder, name);
        if (!inside.Contains(rel)) continue;
        if (IsProgramWorkingFile(webFolder, rel, rootFiles)) continue;
        out.push_back(rel);
    }
    for (const CString& name : ListFolder(AddTrailingSlash(folder), "*", ListKind::Folders)) {
        if (name == "." || name == ".." || IsHiddenName(name, true)) continue;
        const CString rel = relFolder.IsEmpty() ? name : JoinPath(relFolder, name);
        if (!inside.Contains(rel) || IsLinkedFolder(JoinPath(webFolder, rel))) continue;
        Walk(webFolder, rel, rootFiles, inside, out);
    }
}

} // namespace

// Accepts only relative paths whose segments are all plain names. Empty segments are refused,
// which rules out "/a", "a//b" and "a/" alike, and "." and ".." are refused so that a path cannot
// climb out of the destination.
bool IsSafePublishPath(const CString& relativePath)
{
    const std::string& path = relativePath.str();
    if (path.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view segment =
            std::string_view(path).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
        // refused as control characters.
        for (char c : segment)
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool IsProgramWorkingFile(const CString& /*webFolder*/, const CString& relativePath,
                          const std::vector<CString>& rootFiles)
{
    const CString name = FileNameOf(relativePath);
    // Leftovers and the publisher's own temporary names are working files in whatever folder they
    // lie; the rules further down hold for the web's root only.
    if (IsSafeSaveLeftover(name) || EndsWithNoCase(name, kPublishPartSuffix) ||
        EndsWithNoCase(name, kPublishAsideSuffix))
        return true;
    const bool inRoot = relativePath.Find('/') < 0;
    if (!inRoot) return false;
    if (name.CompareNoCase(kPublishManifestName) == 0) return true;
    if (EndsWithNoCase(name, ".web") || EndsWithNoCase(name, ".sty")) return true;
    if (name.CompareNoCase("default_html.html") == 0) return true;
    // Settles every root ".ini" file: the two named here are published, the others stay behind.
    if (EndsWithNoCase(name, ".ini"))
        return name.CompareNoCase("config.ini") != 0 && name.CompareNoCase("security.ini") != 0;
    if (EndsWithNoCase(name, ".dat")) {
        // "guest.dat" gives "guest", so it stays behind when guest.htm, guest.html or guest.quib
        // is in the root. Without such a page it is published, unless it is store.dat.
        const CString title = name.Left(name.GetLength() - 4);
        if (title.CompareNoCase("store") == 0 || HasPageNamed(title, rootFiles)) return true;
    }
    return false;
}

std::vector<CString> ListPublishFiles(const CString& webFolder)
{
    const CString root = AddTrailingSlash(webFolder);
    const std::vector<CString> rootFiles = ListFolder(root, "*", ListKind::Files);
    std::vector<CString> out;
    CInsideFolderCheck inside(root);
    Walk(root, CString(), rootFiles, inside, out);
    return out;
}

// The path must belong to a table according to TableOfFile and also have one of the three
// extensions. CLocalFolderTarget puts such files in place through PlaceTableFile instead of a
// plain rename.
bool IsTableUnitFile(const CString& relativePath)
{
    if (TableOfFile(relativePath.view()).empty()) return false;
    return EndsWithNoCase(relativePath, ".dbf") || EndsWithNoCase(relativePath, ".fpt") ||
           EndsWithNoCase(relativePath, ".cdx");
}

// Looks at the extension alone, so it does not tell whether the file belongs to a table.
// PlaceTableFile can rely on it because Send has already asked IsTableUnitFile.
bool IsTableDataFile(const CString& relativePath)
{
    return EndsWithNoCase(relativePath, ".dbf");
}
