#pragma once
// The window-free rules of webs: a web is a direct subfolder of the installation folder with its
// data folder "db/", its site index "webindex.web" and its own INI file. New Web names the folder
// from what the user typed and fills it from the template folder "source/defaults/"; Open Web
// lists the folders that hold a site index and a style page; Remove deletes a web's files
// without ever leaving the installation folder.

#include <string_view>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/WinTypes.h"

// The longest web name the New Web dialog takes (data-source names are short).
constexpr int kMaxWebNameLength = 29;
// How many "UntitledWeb<n>" names the New Web dialog tries.
constexpr int kMaxUntitledWebNumber = 255;

// The files New Web copies from the template folder, in the order it copies them.
extern const char* const kWebTemplateFiles[5];

// The folder name of a typed web name (UTF-8, as the dialog holds it): letters of other scripts
// are spelt in ASCII letters ("Ανθοπωλείο" -> "Anthopoleio", "Café" -> "Cafe"), ASCII letters and
// digits are kept; every run of other characters becomes one "_", except at the start
// ("My Shop!!2" -> "My_Shop_2").
CString MakeWebFolderName(std::string_view typedUtf8);

// Cuts a typed name longer than kMaxWebNameLength; true when it was cut.
bool LimitWebName(CString& typed);
// Replaces each "<" and ">" by "_"; returns the position just after the last replaced
// character, or -1 when there was none.
int ReplaceAngleBrackets(CString& typed);

// "UntitledWeb<n>" for the first n from 1 on whose folder the installation folder does not hold
// (the name for kMaxUntitledWebNumber when all exist).
CString ProposeNewWebName(const CString& installFolder);

// The webs of the installation folder, one line each: the folder name (no trailing "/"). A folder
// is a web when it holds "webindex.web"; a web without a style yet (no "default_html.html") is
// listed too, so that it can be opened (it then asks for a style) or removed.
std::vector<CString> ListWebs(const CString& installFolder);

// The template folder of new webs.
CString WebTemplateFolder(const CString& installFolder);

// The web's own INI file: the web folder's last component + ".ini", in the web folder.
CString WebIniPath(const CString& webFolder);
BOOL WriteWebSiteName(const CString& webFolder, const CString& siteName);
// The code page of the web's text ("Code Page" of the web's INI file, a Windows number): fixed when
// the web is created, so that a web keeps its letters wherever it is opened. A web without the
// key was written in Windows-1252.
void WriteWebCodePage(const CString& webFolder, PageCharset codePage);
PageCharset ReadWebCodePage(const CString& webFolder);
// At most 63 characters; empty when the file or key is missing.
CString ReadWebSiteName(const CString& webFolder);

// Copies the template files into the web folder, each replacing a file of that name and taking
// the source's file times. A failed copy is told in the copy's own words and the others go on.
CUserResult CopyWebTemplate(const CString& installFolder, const CString& webFolder);

// What OK of the New Web dialog makes of the path it shows.
enum class NewWebResult {
    Created,      // the web folder, its data folder and the empty site index exist
    InvalidName,  // string 61539
    CannotCreate, // string 61537
    NameTaken     // string 61541: a web or another folder of that name (in any case) exists
};

// Creates a new web at `path` (the installation folder followed by the folder name, without a
// final "/"); on Created, `webFolder` and `dataFolder` are set (each ending in "/").
NewWebResult CreateNewWebFolder(const CString& installFolder, const CString& path, CString& webFolder,
                                CString& dataFolder);

// Open Web's data folder: created when it is missing or empty.
void EnsureDataFolder(const CString& dataFolder);

// True when the file can be opened for reading.
bool IsFileReadable(const CString& path);

// Tells the system's text of the last error (errno), captioned "Get Last Error".
void TellLastError(CUserResult& told);

// Deletes everything inside `folder` (ending in "/"), which must lie inside the installation
// folder. Links are removed as links and never followed; the walk works from folder handles
// opened without following links, so no removal can reach outside the installation folder, and
// the working folder is never changed. Fails, telling why, when anything failed or the folder is
// not a folder of the installation.
CUserResult DeleteWebFolder(const CString& installFolder, const CString& folder);

// What Remove in the Open Web dialog did with the selected line.
enum class RemoveWebOutcome {
    NothingSelected,
    OpenWeb,      // refused: the web is open (string 61535)
    Cancelled,    // the user kept the web (CRemoveWebRequest)
    DeleteFailed, // files not deleted (string 61536); the line stays, the data source goes
    Removed       // files and folder gone (or the folder's own removal reported); the line goes
};

// Whether the web chosen for Remove goes, files and all (string 61534's question).
enum class RemoveWeb { Remove, Keep };
class CRemoveWebRequest final : public CUserDecision<CRemoveWebRequest, RemoveWeb>
{
public:
    explicit CRemoveWebRequest(CString webFolder) : CUserDecision(RemoveWeb::Keep), folder(std::move(webFolder)) {}
    // The web's folder (ends in "/").
    CString folder;
};

// Remove: puts the removal to `requests`, deletes the web's files and folder and its data source,
// and adds to `told` what failed. `openWebFolder` is the application's web folder ("" while none is
// open).
RemoveWebOutcome RemoveWebProject(const CString& installFolder, const CString& openWebFolder, const CString& line,
                                  CUserRequests& requests, CUserResult& told);
