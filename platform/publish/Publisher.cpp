#include "platform/publish/Publisher.h"

#include <string>

#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishManifest.h"
#include "platform/publish/PublishStrings.h"
#include "platform/publish/PublishTarget.h"
#include "platform/crypto/Sha256.h"

namespace {

struct PendingFile
{
    CString relative;
    long long size = 0;
    std::string sha256;
};

} // namespace

CString CPublishResult::Summary() const
{
    CString text;
    switch (outcome) {
    case Done: text.Format(LoadResString(IDS_PUBLISH_DONE), static_cast<int>(sentFiles.size()), unchanged); break;
    case UpToDate: text = LoadResString(IDS_PUBLISH_NOTHING_TO_SEND); break;
    case Cancelled: text.Format(LoadResString(IDS_PUBLISH_CANCELLED), static_cast<int>(sentFiles.size())); break;
    case Failed:
        if (sentFiles.empty() && failedFiles.empty())
            text = error;
        else
            text.Format(LoadResString(IDS_PUBLISH_FAILED_SUMMARY), static_cast<int>(sentFiles.size()),
                        static_cast<int>(failedFiles.size()), error.c_str());
        break;
    }
    return text;
}

CPublisher::CPublisher(const CString& webFolder, const CPublishProperties& properties)
    : m_webFolder(AddTrailingSlash(webFolder)), m_props(properties)
{
}

CPublishResult CPublisher::Run(const PublishProgressCallback& progress)
{
    CPublishResult result;
    CString resolved;
    if (!FolderExists(m_webFolder) || !ResolvePath(m_webFolder, resolved)) {
        result.error.Format(LoadResString(IDS_PUBLISH_BAD_WEB), m_webFolder.c_str());
        return result;
    }
    const CString web = AddTrailingSlash(resolved);
    if (!m_props.Validate(result.error)) return result;

    CPublishManifest manifest;
    manifest.Load(web, m_props.TargetText());

    CPublishProgress state;
    auto report = [&]() { return !progress || progress(state); };

    // Which files changed since they were last sent.
    const std::vector<CString> files = ListPublishFiles(web);
    std::vector<PendingFile> pending;
    state.stage = CPublishProgress::Checking;
    state.count = static_cast<int>(files.size());
    for (const CString& rel : files) {
        ++state.index;
        state.file = rel;
        if (!report()) {
            result.outcome = CPublishResult::Cancelled;
            return result;
        }
        // The manifest keeps one file a line, and the protocols one command a line.
        if (rel.FindOneOf("\r\n") >= 0) {
            CString text;
            text.Format(LoadResString(IDS_PUBLISH_BAD_NAME), rel.c_str());
            if (result.error.IsEmpty()) result.error = text;
            result.failedFiles.push_back(rel);
            continue;
        }
        PendingFile f;
        f.relative = rel;
        long long mtime = 0;
        const CString path = JoinPath(web, rel);
        if (!GetFileInfo(path, f.size, mtime) || !CSha256::OfFile(path, f.sha256)) {
            CString reason, text;
            reason.Format(LoadResString(IDS_PUBLISH_CANT_READ), path.c_str());
            text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), rel.c_str(), reason.c_str());
            if (result.error.IsEmpty()) result.error = text;
            result.failedFiles.push_back(rel);
            continue;
        }
        if (manifest.IsUnchanged(rel, f.size, f.sha256))
            ++result.unchanged;
        else
            pending.push_back(f);
    }
    if (pending.empty()) {
        result.outcome = result.failedFiles.empty() ? CPublishResult::UpToDate : CPublishResult::Failed;
        return result;
    }

    state = CPublishProgress();
    state.stage = CPublishProgress::Connecting;
    state.file = m_props.protocol == PublishProtocol::LocalFolder ? m_props.remoteFolder : m_props.host;
    state.count = static_cast<int>(pending.size());
    state.failed = static_cast<int>(result.failedFiles.size());
    if (!report()) {
        result.outcome = CPublishResult::Cancelled;
        return result;
    }
    std::unique_ptr<CPublishTarget> target = CPublishTarget::Create(m_props, web);
    const PublishStatus opened = target->Open([&](long long, long long) { return report(); });
    if (opened.error == PublishError::Cancelled) {
        result.outcome = CPublishResult::Cancelled;
        return result;
    }
    if (!opened.ok()) {
        result.error = opened.message;
        result.outcome = CPublishResult::Failed;
        return result;
    }

    state.stage = CPublishProgress::Sending;
    for (const PendingFile& f : pending) {
        ++state.index;
        state.file = f.relative;
        state.fileBytes = f.size;
        state.fileBytesSent = 0;
        if (!report()) {
            result.outcome = CPublishResult::Cancelled;
            return result;
        }
        const PublishTransferCallback onBytes = [&](long long sent, long long total) {
            state.fileBytesSent = sent;
            if (total > 0) state.fileBytes = total;
            return report();
        };
        const PublishStatus status = target->Send(JoinPath(web, f.relative), f.relative, onBytes);
        if (status.error == PublishError::Cancelled) {
            result.outcome = CPublishResult::Cancelled;
            return result;
        }
        if (!status.ok()) {
            result.failedFiles.push_back(f.relative);
            ++state.failed;
            if (result.error.IsEmpty()) result.error = status.message;
            // A lost connection ends the run; a file the server refused does not stop the rest.
            if (status.error != PublishError::File) break;
            continue;
        }
        manifest.Record(f.relative, f.size, f.sha256);
        CString why;
        if (!manifest.Save(&why)) {
            // The file arrived but cannot be recorded: stop before the record and the host part.
            result.sentFiles.push_back(f.relative);
            result.error.Format(LoadResString(IDS_PUBLISH_CANT_WRITE_MANIFEST), manifest.Path().c_str(), why.c_str());
            result.outcome = CPublishResult::Failed;
            return result;
        }
        result.sentFiles.push_back(f.relative);
        ++state.sent;
    }
    result.outcome = result.failedFiles.empty() ? CPublishResult::Done : CPublishResult::Failed;
    return result;
}
