// publish-web [--all] [--remove] WEBDIR: publishes a web with its saved properties, one line per
// file sent or removed and a last line with the counts. --all sends every file whatever the
// manifest says; --remove removes from the site the files the web no longer has (without it
// they stay). A test tool: exit status 0 only when nothing failed.

#include <cstdio>
#include <cstring>

#include "platform/core/Paths.h"
#include "platform/publish/Publisher.h"

int main(int argc, char** argv)
{
    CPublishOptions options;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all") == 0)
            options.sendAll = true;
        else if (std::strcmp(argv[i], "--remove") == 0)
            options.confirmRemoval = [](const std::vector<CString>&) { return true; };
        else if (!folder && argv[i][0] != '-')
            folder = argv[i];
        else {
            folder = nullptr;
            break;
        }
    }
    if (!folder) {
        std::fprintf(stderr, "usage: publish-web [--all] [--remove] WEBDIR\n");
        return 2;
    }
    const CString web = AddTrailingSlash(PathFromFs(folder));
    const CPublishProperties props = CPublishProperties::Load(web);
    const CPublishResult result = CPublisher(web, props).Run({}, options);
    for (const CString& f : result.sentFiles)
        std::printf("sent %s\n", f.c_str());
    for (const CString& f : result.removedFiles)
        std::printf("removed %s\n", f.c_str());
    for (const CString& f : result.failedFiles)
        std::printf("failed %s\n", f.c_str());
    if (!result.error.IsEmpty()) std::fprintf(stderr, "%s\n", result.error.c_str());
    std::printf("sent %d, skipped %d, failed %d\n", static_cast<int>(result.sentFiles.size()), result.unchanged,
                static_cast<int>(result.failedFiles.size()));
    const bool failed = result.outcome == CPublishResult::Failed || result.outcome == CPublishResult::Cancelled;
    return failed ? 1 : 0;
}
