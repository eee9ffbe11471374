#pragma once
// Paths are CStrings of Windows-1252 bytes with "/" separators; a folder string ends in "/".
// They become UTF-8 only when they reach the file system.
//
// The program's files were found case-insensitively and it mixes cases ("ST_X.DBF" and
// "st_x.dbf"), so existing files are looked up through ResolvePath; new files are created with
// the name as given.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/CString.h"

// The UTF-8 form of a path, for system calls. A path is held in the program's code page
// (ActiveCodePage.h), except one that names a file the code page cannot name: that one is held as
// the file system names it, in UTF-8. A path whose bytes are valid UTF-8 is therefore taken as
// UTF-8; any other as the code page's.
std::string FsPath(const CString& path);
// A path from the file system (UTF-8) as the program holds it (see FsPath): FsPath gives back
// the same name.
CString PathFromFs(const std::string& utf8);

// The path with every letter lowered, as the file lookups compare names: a key under which all
// spellings of one path meet.
std::string CaseFoldedKey(const CString& path);

// Turns "\" separators into "/" (names from stored files and Windows-style literals).
CString ToSlashes(CString path);
// Appends "/" unless the text is empty or already ends in "/".
CString AddTrailingSlash(CString folder);
CString RemoveTrailingSlash(CString folder);
// Joins a folder and a relative name with exactly one "/".
CString JoinPath(const CString& folder, const CString& name);
// The last component ("a/b/c.htm" -> "c.htm"), the part before it ("a/b/"), and the extension
// with its dot ("c.htm" -> ".htm", "" when none).
CString FileNameOf(const CString& path);
CString FolderOf(const CString& path);
CString ExtensionOf(const CString& path);
// The file name without its extension ("a/b/c.htm" -> "c").
CString FileTitleOf(const CString& path);
// The folder of the running program, with a trailing "/" ("./" when the system cannot tell).
CString ProgramFolder();

// Finds an existing file or folder: the exact path first, then each component matched without
// regard to case. Where several entries match a component, the byte-wise smallest name wins, so
// the choice is stable. Returns false (and leaves `resolved` alone) when nothing matches.
bool ResolvePath(const CString& path, CString& resolved);
// While one of these lives, the case-insensitive lookup reads each folder once and keeps its
// listing, instead of reading the whole folder again for every name that does not exist yet
// (which made creating N files in one folder cost N^2). The program's own creations, renames and
// removals keep the listings current; changes other processes make meanwhile may go unseen, so
// a scope spans one run of work over a web, not more. Scopes nest.
class CFolderListingScope
{
public:
    CFolderListingScope();
    ~CFolderListingScope();
    CFolderListingScope(const CFolderListingScope&) = delete;
    CFolderListingScope& operator=(const CFolderListingScope&) = delete;
};
// Tells the kept listings that a file or folder now exists at `fsPath` (file system form).
void NoteCreatedFsPath(const std::string& fsPath);

// The path to use for creating or replacing a file: the existing file when one matches without
// regard to case, else the given name inside the resolved folder.
CString ResolveForCreate(const CString& path);

// A path looked up on the disk once, where a user's or a file's path comes in, and handed on from
// there: the calls that take one use the spelling found and its file system form instead of
// walking the same string again.
class CResolvedPath
{
public:
    CResolvedPath() = default;
    // An existing file or folder as ResolvePath finds it; when nothing matches, Exists() is false
    // and the path stays as given.
    static CResolvedPath Existing(const CString& path);
    // Where a file is created or replaced, as ResolveForCreate gives it (one walk, which also
    // finds the folder of a name that is not there yet); Exists() tells whether one is there.
    static CResolvedPath ForCreate(const CString& path);
    // Where a safe save writes: as ForCreate, but the target itself where ForCreate finds the
    // save waiting for it, and the target of a save's temporary file given by name.
    static CResolvedPath ForSave(const CString& path);
    bool Exists() const { return m_exists; }
    const CString& Path() const { return m_path; } // Windows-1252, as the program spells paths
    const std::string& Fs() const { return m_fs; } // the same path for system calls

private:
    static CResolvedPath Lookup(const CString& path, bool findWaiting);
    CString m_path;
    std::string m_fs;
    bool m_exists = false;
};

// Counts the look-ups of paths ending in a name, for tests that check a step finds its files
// once: every ResolvePath and CResolvedPath made while one lives is told to it (a folder with or
// without its closing "/"). Not for the program's own use; counting costs a look at one flag
// when none lives.
class CPathLookupCounter
{
public:
    explicit CPathLookupCounter(const CString& nameNoCase);
    ~CPathLookupCounter();
    CPathLookupCounter(const CPathLookupCounter&) = delete;
    CPathLookupCounter& operator=(const CPathLookupCounter&) = delete;
    int Count() const;
};
// Tells a living CPathLookupCounter of one look-up.
void NotePathLookup(const CString& path);

bool FileExists(const CString& path);   // a regular file (after case-insensitive resolution)
bool FolderExists(const CString& path); // a folder (after case-insensitive resolution)

// Entries of a folder whose names match a wildcard pattern ("*" and "?", no regard to case), in
// a stable order: no-case order first, byte order among names equal without case.
enum class ListKind { Files, Folders, All };
std::vector<CString> ListFolder(const CString& folder, const CString& pattern = "*", ListKind kind = ListKind::Files);
bool WildcardMatchNoCase(const CString& pattern, const CString& name);

// True when `path` is `folder` or lies below it, both real paths (no link, "." or ".."; a trailing
// "/" on the folder is allowed): the one test of containment that every check of a path against
// its folder ends in (the local server, quib-cgi, the runtime's tables and files, publishing).
bool IsRealPathWithin(std::string_view folder, std::string_view path);

// True when a name that came from a file or a user, taken relative to `folder`, stays inside
// that folder: not absolute, no ".." component, and no symbolic link on the way that leads out.
bool IsInsideFolder(const CString& folder, const CString& relativeName);
// IsInsideFolder for many names below one folder, as a publish or a walk over a web asks it: the
// folder is resolved once, each parent folder once, and a name that does not exist costs no look
// at the disk beyond one lstat. Gives IsInsideFolder's answers as long as the links and folders
// already there do not change while it is used (it keeps what it learnt; files and folders made
// meanwhile are fine), so one check spans one run of work, not more.
class CInsideFolderCheck
{
public:
    explicit CInsideFolderCheck(const CString& folder);
    ~CInsideFolderCheck();
    CInsideFolderCheck(const CInsideFolderCheck&) = delete;
    CInsideFolderCheck& operator=(const CInsideFolderCheck&) = delete;
    bool Contains(const CString& relativeName);

private:
    struct Parent;
    Parent& ParentOf(const std::string& relativeFolder);
    CString m_folder;
    std::string m_folderFs; // the folder as given, file system form, ending in "/"
    std::string m_root;     // its real path
    std::unordered_map<std::string, std::unique_ptr<Parent>> m_parents;
};
// True when `path` (absolute or relative to the working folder) lies inside `folder` once both
// are resolved through their links.
bool IsPathWithin(const CString& folder, const CString& path);

// Creates the folder and its missing parents, as spelt; true when it exists after.
bool CreateFolder(const CResolvedPath& path);
// The same for a folder named only by text, made as spelt (nothing is looked up).
bool CreateFolder(const CString& path);
bool RemoveFile(const CString& path);
bool RenameFile(const CString& from, const CString& to);
// Size in bytes and modification time (seconds since 1970); false when the file is missing.
bool GetFileInfo(const CResolvedPath& path, long long& size, long long& mtime);
// The same for a file named only by text, looked up once (CResolvedPath::Existing).
bool GetFileInfo(const CString& path, long long& size, long long& mtime);

// The program's folder for what it keeps only to save work ($XDG_CACHE_HOME/tradewyn/, else
// ~/.cache/tradewyn/), ending in "/"; empty when neither tells where. Nothing in it is anybody's
// data: a file lost from it only costs the work it saved.
CString UserCacheFolder();

// Makes a new folder "<prefix>XXXXXX" in $TMPDIR (or /tmp) that only this user can open; its
// path ends in "/". Empty when it cannot be made.
CString MakePrivateTempFolder(const char* prefix);
