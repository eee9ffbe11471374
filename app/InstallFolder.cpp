#include "app/InstallFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/UserPrompt.h"

const char* const kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tradewyn.exe";
const char* const kAppPathsValue = "Path";

CString ReadInstallFolder()
{
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kAppPathsKey) != ERROR_SUCCESS) return CString();
    CString value;
    if (key.QueryStringValue(kAppPathsValue, value) != ERROR_SUCCESS) return CString();
    // The key held at most 260 bytes.
    if (value.GetLength() > 260) value = value.Left(260);
    return AddTrailingSlash(value);
}

bool IsFolderReadWrite(const CString& folder)
{
    if (folder.IsEmpty()) return false;
    const std::string path = FsPath(folder);
    if (::access(path.c_str(), R_OK | W_OK) != 0) return false;
    // The superuser passes the access test on any folder; a folder marked read-only for
    // everybody still counts as read-only, as it did for the program's users.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool SettleInstallFolder(CString& folder, const FolderBrowser& browse, CUserRequests& requests)
{
    while (!IsFolderReadWrite(folder)) {
        CString message;
        if (folder.IsEmpty()) {
            message = "The installation directory of the application Tradewyn is not properly set in the registry!";
        } else {
            message.Format("The installation directory %s of the application Tradewyn doesn't exist!", folder.c_str());
        }
        message += "\r\nPlease try to locate the installation directory or reinstall the application.";
        CUserResult told;
        told.Tell(message);
        if (Decide(requests, CInstallFolderSearchRequest(folder), told) == InstallFolderSearch::Quit) return false;

        CString chosen;
        if (!browse || !browse(chosen) || chosen.IsEmpty()) return false;
        folder = AddTrailingSlash(chosen);

        // A failure to record the folder is not fatal: the next start asks again.
        CRegKey key;
        if (key.Create(HKEY_LOCAL_MACHINE, kAppPathsKey) == ERROR_SUCCESS) {
            key.SetStringValue(kAppPathsValue, folder);
        }
    }
    return true;
}
