#include "platform/publish/Publisher.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/crypto/Sha256.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishHostCopy.h"
#include "platform/publish/PublishManifest.h"
#include "platform/publish/PublishStrings.h"
#include "platform/publish/PublishTarget.h"

namespace {

struct PendingFile
{
    CString relative;
    long long size = 0;
    std::string sha256;
    bool hostCopy = false;
    std::string hostBytes; // what goes instead of the file, when it is sent as a copy
};

// A private folder for the copies sent instead of the web's files, removed with what it holds.
class CHostCopyFolder
{
public:
    ~CHostCopyFolder()
    {
        for (const CString& f : m_files)
            RemoveFile(f);
        if (!m_folder.IsEmpty()) ::rmdir(FsPath(m_folder).c_str());
    }

    // Writes the bytes to a file of the folder; false with a reason when it cannot.
    bool Write(const std::string& bytes, CString& path, CString& error)
    {
        if (m_folder.IsEmpty()) {
            m_folder = MakePrivateTempFolder("tradewyn-publish-");
            if (m_folder.IsEmpty()) {
                error = std::strerror(errno);
                return false;
            }
        }
        path = m_folder + "copy" + CString(std::to_string(m_files.size()));
        m_files.push_back(path);
        return WriteWholeFile(path, bytes, &error);
    }

private:
    CString m_folder;
    std::vector<CString> m_files;
};

} // namespace

CString CPublishResult::Summary() const
{
    CString text;
    switch (outcome) {
    case Done:
        text.Format(LoadResString(IDS_PUBLISH_DONE), static_cast<int>(sentFiles.size()), unchanged);
        if (!removedFiles.empty()) {
            CString removed;
            removed.Format(LoadResString(IDS_PUBLISH_REMOVED), static_cast<int>(removedFiles.size()));
            text += removed;
        }
        break;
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

CPublishResult CPublisher::Run(const PublishProgressCallback& progress, const CPublishOptions& options)
{
    CPublishResult result;
    CString resolved;
    if (!FolderExists(m_webFolder) || !ResolvePath(m_webFolder, resolved)) {
        result.error.Format(LoadResString(IDS_PUBLISH_BAD_WEB), m_webFolder.c_str());
        return result;
    }
    const CString web = AddTrailingSlash(resolved);
    if (!m_props.Validate(result.error)) return result;
    if (options.prepare && !options.prepare(result.error)) return result;

    CPublishManifest manifest;
    manifest.Load(web, m_props.TargetText());

    CPublishProgress state;
    auto report = [&]() { return !progress || progress(state); };
    auto fail = [&](const CString& text) {
        if (result.error.IsEmpty()) result.error = text;
    };

    // Which files changed since they were last sent.
    const std::vector<CString> files = ListPublishFiles(web);
    const std::vector<CString> webSpellings = {m_webFolder, web};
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
            fail(text);
            result.failedFiles.push_back(rel);
            continue;
        }
        PendingFile f;
        f.relative = rel;
        long long mtime = 0;
        const CString path = JoinPath(web, rel);
        bool read = false;
        if (NeedsHostCopy(rel)) {
            std::string bytes;
            if ((read = ReadWholeFile(path, bytes))) {
                f.hostCopy = true;
                f.hostBytes = HostCopyOf(bytes, webSpellings);
                f.size = static_cast<long long>(f.hostBytes.size());
                f.sha256 = CSha256::OfBytes(f.hostBytes);
            }
        } else {
            read = GetFileInfo(path, f.size, mtime) && CSha256::OfFile(path, f.sha256);
        }
        if (!read) {
            CString reason, text;
            reason.Format(LoadResString(IDS_PUBLISH_CANT_READ), path.c_str());
            text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), rel.c_str(), reason.c_str());
            fail(text);
            result.failedFiles.push_back(rel);
            continue;
        }
        if (!options.sendAll && manifest.IsUnchanged(rel, f.size, f.sha256))
            ++result.unchanged;
        else
            pending.push_back(std::move(f));
    }

    // What the site has that the web no longer has goes only when the caller agrees.
    const std::set<CString> inWeb(files.begin(), files.end());
    std::vector<CString> toRemove;
    for (const auto& [rel, entry] : manifest.Entries())
        if (!inWeb.count(rel)) toRemove.push_back(rel);
    if (!toRemove.empty() && !(options.confirmRemoval && options.confirmRemoval(toRemove))) toRemove.clear();

    if (pending.empty() && toRemove.empty()) {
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

    CString why;
    auto manifestFailure = [&]() {
        result.error.Format(LoadResString(IDS_PUBLISH_CANT_WRITE_MANIFEST), manifest.Path().c_str(), why.c_str());
        result.outcome = CPublishResult::Failed;
        return result;
    };
    if (!manifest.BeginJournal(&why)) return manifestFailure();

    // Files that arrived are recorded once the target has made them last (a local disk flushes
    // once for many files); a file that fails is forgotten at once, since what the host holds
    // of it is no longer known.
    std::vector<const PendingFile*> uncommitted;
    auto commit = [&]() {
        if (uncommitted.empty()) return true;
        const PublishStatus committed = target->Commit();
        if (!committed.ok()) {
            result.error = committed.message;
            uncommitted.clear();
            return false;
        }
        for (const PendingFile* f : uncommitted)
            manifest.Record(f->relative, f->size, f->sha256);
        uncommitted.clear();
        return manifest.FlushJournal(&why);
    };
    // Every way out records what arrived and leaves the manifest compact.
    auto finish = [&](CPublishResult::Outcome outcome) {
        const bool committed = commit();
        if (!committed && result.error.IsEmpty()) {
            manifestFailure();
            outcome = CPublishResult::Failed;
        } else if (!committed) {
            outcome = CPublishResult::Failed;
        }
        CString endWhy;
        if (!manifest.EndJournal(&endWhy) && committed && outcome != CPublishResult::Failed) {
            why = endWhy;
            manifestFailure();
            outcome = CPublishResult::Failed;
        }
        result.outcome = outcome;
        return result;
    };

    // Temporary copies that failed sends left on the host: a file sent now writes over its own,
    // the others are removed.
    std::set<CString> sending;
    for (const PendingFile& f : pending)
        sending.insert(f.relative);
    for (const CString& rel : std::set<CString>(manifest.PartsLeft())) {
        if (sending.count(rel)) continue;
        const PublishStatus removed = target->RemovePart(rel);
        if (removed.ok())
            manifest.ClearPartLeft(rel);
        else if (removed.error != PublishError::File) {
            fail(removed.message);
            return finish(CPublishResult::Failed);
        }
    }
    if (!manifest.FlushJournal(&why)) return manifestFailure();

    CHostCopyFolder copies;
    state.stage = CPublishProgress::Sending;
    const int batch = std::max(1, target->CommitBatch());
    for (const PendingFile& f : pending) {
        ++state.index;
        state.file = f.relative;
        state.fileBytes = f.size;
        state.fileBytesSent = 0;
        if (!report()) return finish(CPublishResult::Cancelled);
        CString source = JoinPath(web, f.relative);
        if (f.hostCopy) {
            CString reason;
            if (!copies.Write(f.hostBytes, source, reason)) {
                CString text;
                text.Format(LoadResString(IDS_PUBLISH_NO_TEMP), f.relative.c_str(), reason.c_str());
                fail(text);
                result.failedFiles.push_back(f.relative);
                ++state.failed;
                continue;
            }
        }
        // Said before the copy goes up, so that a crash midway still leads to its removal.
        manifest.MarkPartLeft(f.relative);
        if (!manifest.FlushJournal(&why)) return manifestFailure();
        const PublishTransferCallback onBytes = [&](long long sent, long long total) {
            state.fileBytesSent = sent;
            if (total > 0) state.fileBytes = total;
            return report();
        };
        const PublishStatus status = target->Send(source, f.relative, onBytes);
        if (status.error == PublishError::Cancelled) return finish(CPublishResult::Cancelled);
        if (!status.ok()) {
            result.failedFiles.push_back(f.relative);
            ++state.failed;
            fail(status.message);
            manifest.Forget(f.relative);
            if (!manifest.FlushJournal(&why)) return manifestFailure();
            // A lost connection ends the run; a file the server refused does not stop the rest.
            if (status.error != PublishError::File) return finish(CPublishResult::Failed);
            continue;
        }
        result.sentFiles.push_back(f.relative);
        ++state.sent;
        uncommitted.push_back(&f);
        if (static_cast<int>(uncommitted.size()) >= batch && !commit()) return finish(CPublishResult::Failed);
    }
    if (!commit()) return finish(CPublishResult::Failed);

    state = CPublishProgress();
    state.stage = CPublishProgress::Removing;
    state.count = static_cast<int>(toRemove.size());
    for (const CString& rel : toRemove) {
        ++state.index;
        state.file = rel;
        if (!report()) return finish(CPublishResult::Cancelled);
        const PublishStatus removed = target->Remove(rel);
        if (!removed.ok()) {
            result.failedFiles.push_back(rel);
            fail(removed.message);
            if (removed.error != PublishError::File) return finish(CPublishResult::Failed);
            continue;
        }
        manifest.Forget(rel);
        if (manifest.PartsLeft().count(rel) && target->RemovePart(rel).ok()) manifest.ClearPartLeft(rel);
        if (!manifest.FlushJournal(&why)) return manifestFailure();
        result.removedFiles.push_back(rel);
    }
    return finish(result.failedFiles.empty() ? CPublishResult::Done : CPublishResult::Failed);
}
