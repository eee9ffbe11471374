// publish-web WEBDIR: publishes a web with its saved properties, one line per file sent and a
// last line with the counts. A test tool: exit status 0 only when nothing failed.

#include <cstdio>

#include "platform/core/Paths.h"
#include "platform/publish/Publisher.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: publish-web WEBDIR\n");
        return 2;
    }
    const CString web = AddTrailingSlash(PathFromFs(argv[1]));
    const CPublishProperties props = CPublishProperties::Load(web);
    const CPublishResult result = CPublisher(web, props).Run();
    for (const CString& f : result.sentFiles)
        std::printf("sent %s\n", f.c_str());
    for (const CString& f : result.failedFiles)
        std::printf("failed %s\n", f.c_str());
    if (!result.error.IsEmpty()) std::fprintf(stderr, "%s\n", result.error.c_str());
    std::printf("sent %d, skipped %d, failed %d\n", static_cast<int>(result.sentFiles.size()), result.unchanged,
                static_cast<int>(result.failedFiles.size()));
    const bool failed = result.outcome == CPublishResult::Failed || result.outcome == CPublishResult::Cancelled;
    return failed ? 1 : 0;
}
