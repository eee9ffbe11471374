// regen-web: builds a web's pages without a window, through the program's own steps, and says
// how long the build took.
//   regen-web --new WEBFOLDER --style NAME --pages N [--unbuilt]
//                                                      a new web from the template with style NAME
//                                                      and N pages (home, a section every 20
//                                                      pages, the rest below their sections),
//                                                      built (--unbuilt: left for its first build,
//                                                      which the next form then makes)
//   regen-web WEBFOLDER [--force]                      rebuilds every page as leaving Build Web
//                                                      does (--force: as applying the style again)
// The installation folder is TRADEWYN_HOME or the folder the program has recorded.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/InstallFolder.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "tests/tools/regen-web/RegenWeb.h"

namespace {

// Every message box goes to stderr and counts as a failure of the run.
int g_messages = 0;
int RecordMessage(const MessageBoxRequest& request)
{
    ++g_messages;
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return DefaultMessageBoxAnswer(request.type);
}

int Fail(const char* text)
{
    std::fprintf(stderr, "regen-web: %s\n", text);
    return 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: regen-web --new WEBFOLDER --style NAME --pages N [--unbuilt]\n"
                         "       regen-web WEBFOLDER [--force]\n");
    return 2;
}

CString FindInstallFolder()
{
    if (const char* home = std::getenv("TRADEWYN_HOME"); home && *home) return AddTrailingSlash(PathFromFs(home));
    return ReadInstallFolder();
}

// The program always works with absolute folders (the web's profiles record them).
CString AbsoluteFolder(const char* arg)
{
    CString path = RemoveTrailingSlash(PathFromFs(arg));
    if (path.Left(1) != "/") {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) path = AddTrailingSlash(PathFromFs(cwd)) + path;
    }
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    SetMessageBoxHandler(RecordMessage);
    const CString install = FindInstallFolder();
    if (install.IsEmpty() || !FolderExists(install))
        return Fail("no installation folder: set TRADEWYN_HOME or record one with scripts/run");

    RegenResult result;
    if (argc >= 2 && std::strcmp(argv[1], "--new") == 0) {
        const bool unbuilt = argc == 8 && std::strcmp(argv[7], "--unbuilt") == 0;
        if ((argc != 7 && !unbuilt) || std::strcmp(argv[3], "--style") != 0 || std::strcmp(argv[5], "--pages") != 0)
            return Usage();
        const int pages = std::atoi(argv[6]);
        if (pages < 1) return Usage();
        result = MakeRegenWeb(install, AbsoluteFolder(argv[2]), argv[4], pages, !unbuilt);
    } else if (argc == 2 || (argc == 3 && std::strcmp(argv[2], "--force") == 0)) {
        result = RebuildRegenWeb(install, AbsoluteFolder(argv[1]), argc == 3);
    } else {
        return Usage();
    }
    if (!result.error.IsEmpty()) return Fail(result.error.c_str());
    // On a busy machine the clock time says more about the other processes than about the
    // build: the processor time is given beside it.
    if (result.addSeconds > 0)
        std::printf("pages added in %.3f s (processor %.3f s)\n", result.addSeconds, result.addCpuSeconds);
    if (result.built)
        std::printf("%d pages built in %.3f s (processor %.3f s)\n", result.pages, result.seconds, result.cpuSeconds);
    if (g_messages > 0) return Fail("the build reported problems (see above)");
    return 0;
}
