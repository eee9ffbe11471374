#pragma once
// Publishing a web without any window: finds the files that changed since the last publish,
// sends them to the target, removes from it (when the caller agrees) the files the web no
// longer has, and keeps the manifest in step with what is there. The tables the web's visitors
// write on the host (orders, carts, users, form tables: VisitorTables, platform/core/
// WebFileKinds.h) go only to a host that has none of them, and are never removed. The dialogs of Publish Web sit
// on top of this; so does the publish-web test tool.

#include <functional>
#include <vector>

#include "platform/core/CString.h"
#include "platform/publish/PublishProperties.h"

struct CPublishProgress
{
    enum Stage { Checking, Connecting, Sending, Removing };
    Stage stage = Checking;
    CString file;   // the file being checked or sent (relative to the web); the host while connecting
    int index = 0;  // 1-based position of `file` in its stage
    int count = 0;  // files in this stage (all files when checking, changed ones when sending)
    int sent = 0;   // files sent so far
    int failed = 0; // files that could not be sent so far
    long long fileBytes = 0;
    long long fileBytesSent = 0;
};

// Called often (per file and while a file is on its way); returning false cancels. What was
// sent before stays recorded.
using PublishProgressCallback = std::function<bool(const CPublishProgress&)>;

// Asked, before anything is sent, with the files the site has and the web no longer has (the
// manifest lists them as sent); true removes them from the site. The window layer asks the
// user; the engine never does.
using PublishRemovalQuestion = std::function<bool(const std::vector<CString>& files)>;
// Run before the list of files is made, for work the web needs first (pages still to be
// built); false stops the publish with the text it sets.
using PublishPrepareCallback = std::function<bool(CString& error)>;

struct CPublishOptions
{
    // Send every file, whatever the manifest says: for a site whose files were deleted or
    // damaged on the host, which the manifest cannot know.
    bool sendAll = false;
    PublishRemovalQuestion confirmRemoval; // unset: nothing is removed
    PublishPrepareCallback prepare;
};

struct CPublishResult
{
    enum Outcome {
        Done,      // every changed file was sent (and every file to remove removed)
        UpToDate,  // nothing had changed: nothing was sent
        Cancelled, // the callback stopped it
        Failed,    // not set up, unreachable, refused, or some files could not be sent
    };
    Outcome outcome = Failed;
    std::vector<CString> sentFiles;
    std::vector<CString> failedFiles;
    std::vector<CString> removedFiles;
    // Files of the tables visitors write that the host already has: never replaced by the web's
    // copies, never removed.
    std::vector<CString> keptFiles;
    int unchanged = 0;
    CString error; // the first failure, naming the file and the server's reply
    bool noAdminPassword = false; // the web has logon pages but no admin who can log on
    // How often the target waited for the host with nothing to wait on (CPublishTarget::IdleWaits).
    long long idleWaits = 0;

    // The text to show the user.
    CString Summary() const;
};

class CPublisher
{
public:
    CPublisher(const CString& webFolder, const CPublishProperties& properties);
    CPublishResult Run(const PublishProgressCallback& progress = {}, const CPublishOptions& options = {});

private:
    CString m_webFolder;
    CPublishProperties m_props;
};
