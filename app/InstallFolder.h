#pragma once
// Finding the installation folder at start-up: the "Path" value of the program's
// application-paths key, and the loop that lets the user locate the folder when it is missing.

#include <functional>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

// The application-paths key (under HKEY_LOCAL_MACHINE) and its value.
extern const char* const kAppPathsKey;
extern const char* const kAppPathsValue;

// The registry's "Path" value with "/" appended when it lacks one; empty when the key or the
// value is missing.
CString ReadInstallFolder();

// True when the folder exists and this process may read and write it.
bool IsFolderReadWrite(const CString& folder);

// Asks the user for a folder; false when the user cancels.
using FolderBrowser = std::function<bool(CString& chosen)>;

// Whether the search for the installation folder goes on. The window, having told why (the
// request's toldBefore), answers Locate: the folder dialog's Cancel is the user's way out.
enum class InstallFolderSearch { Locate, Quit };
class CInstallFolderSearchRequest final : public CUserDecision<CInstallFolderSearchRequest, InstallFolderSearch>
{
public:
    // Unanswered, the search goes on (the folder dialog still decides).
    explicit CInstallFolderSearchRequest(CString unusable)
        : CUserDecision(InstallFolderSearch::Locate), folder(std::move(unusable))
    {
    }
    // The folder that cannot be used (empty: none is set).
    CString folder;
};

// While `folder` is empty or not readable and writable: tells why and puts the search to
// `requests` (the telling goes with the request), lets the user pick a folder and writes it back
// to the registry. Returns false when the user quits or cancels the pick, which ends the program
// before anything else starts. On true, `folder` ends in "/".
bool SettleInstallFolder(CString& folder, const FolderBrowser& browse, CUserRequests& requests);
