// tradewyn-record-install DIR: records DIR as the program's installation folder in the registry
// stand-in unless a folder is recorded already (the user may have chosen another one since).
// scripts/run uses it so that a first start asks no questions.

#include <cstdio>

#include "app/InstallFolder.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tradewyn-record-install FOLDER\n");
        return 2;
    }
    if (!ReadInstallFolder().IsEmpty()) return 0;
    CRegKey key;
    const CString folder = AddTrailingSlash(PathFromFs(argv[1]));
    if (key.Create(HKEY_LOCAL_MACHINE, kAppPathsKey) != ERROR_SUCCESS ||
        key.SetStringValue(kAppPathsValue, folder) != ERROR_SUCCESS) {
        std::fprintf(stderr, "tradewyn-record-install: cannot write the settings in %s\n", UserConfigFolder().c_str());
        return 1;
    }
    return 0;
}
