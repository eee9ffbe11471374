#include "platform/publish/Publisher.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/WebFileKinds.h"
#include "platform/crypto/Sha256.h"
#include "platform/logon/AdminPassword.h"
#include "platform/publish/HostRules.h"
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
        if (sentFiles.empty() && failedFiles.empty() && keptFiles.empty())
            text = error;
        else
            text.Format(LoadResString(IDS_PUBLISH_FAILED_SUMMARY), static_cast<int>(sentFiles.size()),
                        static_cast<int>(failedFiles.size()), error.c_str());
        break;
    }
    if (!keptFiles.empty() && outcome != Cancelled) {
        CString kept;
        kept.Format(LoadResString(IDS_PUBLISH_KEPT_ON_HOST), static_cast<int>(keptFiles.size()));
        text += kept;
    }
    if (noAdminPassword && (outcome == Done || outcome == UpToDate))
        text += LoadResString(IDS_PUBLISH_NO_ADMIN_PASSWORD);
    return text;
}

CPublisher::CPublisher(const CString& webFolder, const CPublishProperties& properties)
    : m_webFolder(AddTrailingSlash(webFolder)), m_props(properties)
{
}

namespace {

// One publish from the files checked to the last one removed. The manifest stays in step with the
// target on every way out: what arrived is recorded, what failed is forgotten.
class CPublishRun
{
public:
    CPublishRun(const CString& webFolder, const CString& web, const CPublishProperties& props,
                const PublishProgressCallback& progress, const CPublishOptions& options)
        : m_web(web), m_webSpellings{webFolder, web}, m_props(props), m_progress(progress), m_options(options)
    {
    }

    CPublishResult Execute()
    {
        m_manifest.Load(m_web, m_props.TargetText());
        m_visitorTables = VisitorTables(m_web);
        if (!CheckFiles()) {
            m_result.outcome = CPublishResult::Cancelled;
            return m_result;
        }
        CompleteTables();
        ChooseHostTables();
        ChooseRemovals();
        if (m_pending.empty() && m_toRemove.empty() && m_hostTables.empty()) {
            m_result.outcome = m_result.failedFiles.empty() ? CPublishResult::UpToDate : CPublishResult::Failed;
            return m_result;
        }
        if (!Connect()) return m_result;
        if (!m_manifest.BeginJournal(&m_why)) {
            ManifestFailure();
            return m_result;
        }
        if (AskHostForTables() && ClearPartsLeft() && SendPending() && RemoveGone())
            Finish(m_result.failedFiles.empty() ? CPublishResult::Done : CPublishResult::Failed);
        m_result.idleWaits = m_target->IdleWaits();
        return m_result;
    }

private:
    bool Report() { return !m_progress || m_progress(m_state); }

    // Keeps the first failure as the one the user is shown.
    void Fail(const CString& text)
    {
        if (m_result.error.IsEmpty()) m_result.error = text;
    }

    void ManifestFailure()
    {
        m_result.error.Format(LoadResString(IDS_PUBLISH_CANT_WRITE_MANIFEST), m_manifest.Path().c_str(), m_why.c_str());
        m_result.outcome = CPublishResult::Failed;
    }

    // Which files changed since they were last sent; false when the callback cancelled.
    bool CheckFiles()
    {
        m_files = ListPublishFiles(m_web);
        m_state.stage = CPublishProgress::Checking;
        m_state.count = static_cast<int>(m_files.size());
        for (const CString& rel : m_files) {
            ++m_state.index;
            m_state.file = rel;
            if (!Report()) return false;
            CheckFile(rel);
        }
        return true;
    }

    void CheckFile(const CString& rel)
    {
        // The manifest keeps one file a line, and the protocols one command a line.
        if (rel.FindOneOf("\r\n") >= 0) {
            CString text;
            text.Format(LoadResString(IDS_PUBLISH_BAD_NAME), rel.c_str());
            Fail(text);
            m_result.failedFiles.push_back(rel);
            return;
        }
        PendingFile f;
        f.relative = rel;
        long long mtime = 0;
        const CString path = JoinPath(m_web, rel);
        bool read = false;
        if (NeedsHostCopy(rel)) {
            std::string bytes;
            if ((read = ReadWholeFile(path, bytes))) {
                f.hostCopy = true;
                f.hostBytes = HostCopyOf(bytes, m_webSpellings);
                f.size = static_cast<long long>(f.hostBytes.size());
                f.sha256 = CSha256::OfBytes(f.hostBytes);
            }
        } else if ((read = GetFileInfo(path, f.size, mtime)) && NeedsHashToDecide(rel, f.size)) {
            read = CSha256::OfFile(path, f.sha256);
        }
        if (!read) {
            CString reason, text;
            reason.Format(LoadResString(IDS_PUBLISH_CANT_READ), path.c_str());
            text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), rel.c_str(), reason.c_str());
            Fail(text);
            m_result.failedFiles.push_back(rel);
            return;
        }
        const std::string table = TableOfFile(rel.view());
        if (!table.empty() && m_visitorTables.count(table))
            m_hostTables[table].push_back(std::move(f));
        else if (!m_options.sendAll && m_manifest.IsUnchanged(rel, f.size, f.sha256)) {
            ++m_result.unchanged;
            if (!table.empty()) m_unchangedTableFiles.push_back(std::move(f));
        } else
            m_pending.push_back(std::move(f));
    }

    // A table goes to the host as one unit, its data, memo and index files together: a data file of
    // one publish beside the memo of another would show one version's names with the other's
    // descriptions. So a table one of whose files changed is sent whole.
    void CompleteTables()
    {
        std::set<std::string> changed;
        for (const PendingFile& f : m_pending)
            if (!TableOfFile(f.relative.view()).empty()) changed.insert(TableUnitOf(f.relative));
        for (PendingFile& f : m_unchangedTableFiles)
            if (changed.count(TableUnitOf(f.relative))) {
                --m_result.unchanged;
                m_pending.push_back(std::move(f));
            }
        m_unchangedTableFiles.clear();
    }

    // The folder and table a table file belongs to ("db/ORDERS").
    static std::string TableUnitOf(const CString& rel)
    {
        return std::string(FolderOf(rel).str()) + TableOfFile(rel.view());
    }

    // A table's data file goes after its memo and index files: the host's runtime, and a local
    // folder's target, take the data file as the sign that the whole table has arrived.
    void OrderTables()
    {
        std::stable_partition(m_pending.begin(), m_pending.end(), [](const PendingFile& f) {
            const int dot = f.relative.ReverseFind('.');
            return TableOfFile(f.relative.view()).empty() || f.relative.Mid(dot).CompareNoCase(".dbf") != 0;
        });
    }

    // Only a file the manifest holds at the same size needs its hash to tell whether it changed;
    // the others go anyway, and are hashed by the target as it reads them to send them.
    bool NeedsHashToDecide(const CString& rel, long long size) const
    {
        if (m_options.sendAll) return false;
        const auto entry = m_manifest.Entries().find(rel);
        return entry != m_manifest.Entries().end() && entry->second.size == size;
    }

    // A table visitors write goes to a host that has none of it, and is otherwise left as the host
    // has it, memo and index files with it: its records are the visitors' orders, carts and
    // accounts, which the web's copy would wipe out. A table the manifest says was sent is on the
    // host; the others the host is asked about once connected (and so are all of them when
    // everything goes again, for a host that lost files).
    void ChooseHostTables()
    {
        for (auto it = m_hostTables.begin(); it != m_hostTables.end();) {
            bool sent = false;
            for (const PendingFile& f : it->second)
                sent = sent || m_manifest.Entries().count(f.relative);
            if (!m_options.sendAll && sent) {
                for (const PendingFile& f : it->second)
                    m_result.keptFiles.push_back(f.relative);
                it = m_hostTables.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The file of a table that tells whether the host has it: its data file.
    static const PendingFile& TableDataFile(const std::vector<PendingFile>& files)
    {
        for (const PendingFile& f : files) {
            const int dot = f.relative.ReverseFind('.');
            if (dot >= 0 && f.relative.Mid(dot).CompareNoCase(".dbf") == 0) return f;
        }
        return files.front();
    }

    // Asks the host about the tables visitors write that the manifest cannot vouch for; false with
    // the outcome set when the run has to end.
    bool AskHostForTables()
    {
        for (auto& [table, files] : m_hostTables) {
            bool present = false;
            long long size = -1;
            const PublishStatus asked = m_target->Look(TableDataFile(files).relative, present, size);
            if (!asked.ok()) {
                // Not knowing, the host's table is left alone.
                Fail(asked.message);
                for (const PendingFile& f : files)
                    m_result.failedFiles.push_back(f.relative);
                if (asked.error != PublishError::File) {
                    Finish(CPublishResult::Failed);
                    return false;
                }
                continue;
            }
            for (PendingFile& f : files) {
                if (present)
                    m_result.keptFiles.push_back(f.relative);
                else
                    m_pending.push_back(std::move(f));
            }
        }
        m_hostTables.clear();
        m_state.count = static_cast<int>(m_pending.size());
        return true;
    }

    // What the site has that the web no longer has goes only when the caller agrees; a table
    // visitors write never goes.
    void ChooseRemovals()
    {
        const std::set<CString> inWeb(m_files.begin(), m_files.end());
        for (const auto& [rel, entry] : m_manifest.Entries())
            if (!inWeb.count(rel) && !m_visitorTables.count(TableOfFile(rel.view()))) m_toRemove.push_back(rel);
        if (!m_toRemove.empty() && !(m_options.confirmRemoval && m_options.confirmRemoval(m_toRemove)))
            m_toRemove.clear();
    }

    // Opens the target; false with the outcome set when it was cancelled or could not be reached.
    bool Connect()
    {
        m_state = CPublishProgress();
        m_state.stage = CPublishProgress::Connecting;
        m_state.file = m_props.protocol == PublishProtocol::LocalFolder ? m_props.remoteFolder : m_props.host;
        m_state.count = static_cast<int>(m_pending.size());
        m_state.failed = static_cast<int>(m_result.failedFiles.size());
        if (!Report()) {
            m_result.outcome = CPublishResult::Cancelled;
            return false;
        }
        m_target = CPublishTarget::Create(m_props, m_web);
        const PublishStatus opened = m_target->Open([&](long long, long long) { return Report(); });
        if (opened.error == PublishError::Cancelled) {
            m_result.outcome = CPublishResult::Cancelled;
            return false;
        }
        if (!opened.ok()) {
            m_result.error = opened.message;
            m_result.outcome = CPublishResult::Failed;
            return false;
        }
        return true;
    }

    // Files that arrived are recorded once the target has made them last (a local disk flushes
    // once for many files); a file that fails is forgotten at once, since what the host holds
    // of it is no longer known.
    bool Commit()
    {
        if (m_uncommitted.empty()) return true;
        const PublishStatus committed = m_target->Commit();
        if (!committed.ok()) {
            m_result.error = committed.message;
            m_uncommitted.clear();
            return false;
        }
        for (const PendingFile* f : m_uncommitted)
            m_manifest.Record(f->relative, f->size, f->sha256);
        m_uncommitted.clear();
        return m_manifest.FlushJournal(&m_why);
    }

    // Every way out once connected records what arrived and leaves the manifest compact.
    void Finish(CPublishResult::Outcome outcome)
    {
        const bool committed = Commit();
        if (!committed && m_result.error.IsEmpty()) {
            ManifestFailure();
            outcome = CPublishResult::Failed;
        } else if (!committed) {
            outcome = CPublishResult::Failed;
        }
        CString endWhy;
        if (!m_manifest.EndJournal(&endWhy) && committed && outcome != CPublishResult::Failed) {
            m_why = endWhy;
            ManifestFailure();
            outcome = CPublishResult::Failed;
        }
        m_result.outcome = outcome;
    }

    // Temporary copies that failed sends left on the host: a file sent now writes over its own,
    // the others are removed.
    bool ClearPartsLeft()
    {
        std::set<CString> sending;
        for (const PendingFile& f : m_pending)
            sending.insert(f.relative);
        for (const CString& rel : std::set<CString>(m_manifest.PartsLeft())) {
            if (sending.count(rel)) continue;
            const PublishStatus removed = m_target->RemovePart(rel);
            if (removed.ok())
                m_manifest.ClearPartLeft(rel);
            else if (removed.error != PublishError::File) {
                Fail(removed.message);
                Finish(CPublishResult::Failed);
                return false;
            }
        }
        if (!m_manifest.FlushJournal(&m_why)) {
            ManifestFailure();
            return false;
        }
        return true;
    }

    // Sends the changed files; false with the outcome set when the run has to end.
    bool SendPending()
    {
        CHostCopyFolder copies;
        m_state.stage = CPublishProgress::Sending;
        const int batch = std::max(1, m_target->CommitBatch());
        OrderTables();
        for (PendingFile& f : m_pending)
            if (!SendFile(f, copies, batch)) return false;
        if (!Commit()) {
            Finish(CPublishResult::Failed);
            return false;
        }
        return true;
    }

    // False with the outcome set when the run has to end; a file the server refused does not
    // end it.
    bool SendFile(PendingFile& f, CHostCopyFolder& copies, int batch)
    {
        ++m_state.index;
        m_state.file = f.relative;
        m_state.fileBytes = f.size;
        m_state.fileBytesSent = 0;
        if (!Report()) {
            Finish(CPublishResult::Cancelled);
            return false;
        }
        if (IsTableDataFile(f.relative) && m_brokenTables.count(TableUnitOf(f.relative))) {
            // Its memo or index did not arrive: the data file alone would read the old memo's
            // blocks for the new records, or lose the memo with the old one's removal. The host
            // keeps its table as it was.
            CString text;
            text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), f.relative.c_str(),
                        "the table's other files did not arrive");
            Fail(text);
            std::vector<const PendingFile*> failed = TakeWaitingTableFiles(f.relative);
            failed.push_back(&f);
            for (const PendingFile* w : failed) {
                m_result.failedFiles.push_back(w->relative);
                ++m_state.failed;
            }
            return true;
        }
        CString source = JoinPath(m_web, f.relative);
        if (f.hostCopy) {
            CString reason;
            if (!copies.Write(f.hostBytes, source, reason)) {
                CString text;
                text.Format(LoadResString(IDS_PUBLISH_NO_TEMP), f.relative.c_str(), reason.c_str());
                Fail(text);
                m_result.failedFiles.push_back(f.relative);
                ++m_state.failed;
                return true;
            }
        }
        // Said before the copy goes up, so that a crash midway still leads to its removal.
        m_manifest.MarkPartLeft(f.relative);
        if (!m_manifest.FlushJournal(&m_why)) {
            ManifestFailure();
            return false;
        }
        const PublishTransferCallback onBytes = [&](long long sent, long long total) {
            m_state.fileBytesSent = sent;
            if (total > 0) m_state.fileBytes = total;
            return Report();
        };
        // A file not hashed yet is hashed from the very bytes that are sent.
        PublishDigest digest;
        const bool hashing = f.sha256.empty();
        const PublishStatus status = m_target->Send(source, f.relative, onBytes, hashing ? &digest : nullptr);
        if (status.error == PublishError::Cancelled) {
            Finish(CPublishResult::Cancelled);
            return false;
        }
        if (!status.ok()) {
            // The memo and index that waited for this data file fail with it: what the host
            // holds of them is no longer known either.
            std::vector<const PendingFile*> failed = TakeWaitingTableFiles(f.relative);
            failed.push_back(&f);
            for (const PendingFile* w : failed) {
                m_result.failedFiles.push_back(w->relative);
                ++m_state.failed;
                m_manifest.Forget(w->relative);
            }
            if (IsTableUnitFile(f.relative)) m_brokenTables.insert(TableUnitOf(f.relative));
            Fail(status.message);
            if (!m_manifest.FlushJournal(&m_why)) {
                ManifestFailure();
                return false;
            }
            // A lost connection ends the run; a file the server refused does not stop the rest.
            if (status.error != PublishError::File) {
                Finish(CPublishResult::Failed);
                return false;
            }
            return true;
        }
        if (hashing) {
            f.size = digest.bytes;
            f.sha256 = digest.sha256.FinishHex();
        }
        // A table's memo and index are live on the host only once its data file has taken its
        // place with them: until then they count as neither sent nor recorded, so that a run that
        // ends before the data file sends them again.
        if (IsTableUnitFile(f.relative) && !IsTableDataFile(f.relative)) {
            m_waitingTableFiles[TableUnitOf(f.relative)].push_back(&f);
            return true;
        }
        for (const PendingFile* w : TakeWaitingTableFiles(f.relative)) {
            m_result.sentFiles.push_back(w->relative);
            ++m_state.sent;
            m_uncommitted.push_back(w);
        }
        m_result.sentFiles.push_back(f.relative);
        ++m_state.sent;
        m_uncommitted.push_back(&f);
        if (static_cast<int>(m_uncommitted.size()) >= batch && !Commit()) {
            Finish(CPublishResult::Failed);
            return false;
        }
        return true;
    }

    // The memo and index files of the table whose data file this is that wait for it (none for
    // another file).
    std::vector<const PendingFile*> TakeWaitingTableFiles(const CString& rel)
    {
        std::vector<const PendingFile*> files;
        if (!IsTableUnitFile(rel)) return files;
        const auto waiting = m_waitingTableFiles.find(TableUnitOf(rel));
        if (waiting == m_waitingTableFiles.end()) return files;
        files = std::move(waiting->second);
        m_waitingTableFiles.erase(waiting);
        return files;
    }

    // The tables among the files to remove whose copy on the host is no longer the one sent: a
    // page the web no longer has (a form removed with its table) wrote to them there, and what it
    // wrote stays. A host that cannot say keeps its table too. False with the outcome set when the
    // run has to end.
    bool KeepTablesTheHostChanged()
    {
        std::set<std::string> changed;
        for (const CString& rel : m_toRemove) {
            const std::string table = TableOfFile(rel.view());
            if (table.empty() || changed.count(table)) continue;
            bool present = false;
            long long size = -1;
            const PublishStatus looked = m_target->Look(rel, present, size);
            if (!looked.ok() && looked.error != PublishError::File) {
                Fail(looked.message);
                Finish(CPublishResult::Failed);
                return false;
            }
            const auto entry = m_manifest.Entries().find(rel);
            if (!looked.ok() ||
                (present && (size < 0 || entry == m_manifest.Entries().end() || size != entry->second.size)))
                changed.insert(table);
        }
        std::vector<CString> remove;
        for (const CString& rel : m_toRemove) {
            if (changed.count(TableOfFile(rel.view())))
                m_result.keptFiles.push_back(rel);
            else
                remove.push_back(rel);
        }
        m_toRemove = std::move(remove);
        return true;
    }

    // Removes from the site the files the caller agreed to; false with the outcome set when the
    // run has to end.
    bool RemoveGone()
    {
        if (!KeepTablesTheHostChanged()) return false;
        m_state = CPublishProgress();
        m_state.stage = CPublishProgress::Removing;
        m_state.count = static_cast<int>(m_toRemove.size());
        for (const CString& rel : m_toRemove) {
            ++m_state.index;
            m_state.file = rel;
            if (!Report()) {
                Finish(CPublishResult::Cancelled);
                return false;
            }
            const PublishStatus removed = m_target->Remove(rel);
            if (!removed.ok()) {
                m_result.failedFiles.push_back(rel);
                Fail(removed.message);
                if (removed.error != PublishError::File) {
                    Finish(CPublishResult::Failed);
                    return false;
                }
                continue;
            }
            m_manifest.Forget(rel);
            if (m_manifest.PartsLeft().count(rel) && m_target->RemovePart(rel).ok()) m_manifest.ClearPartLeft(rel);
            if (!m_manifest.FlushJournal(&m_why)) {
                ManifestFailure();
                return false;
            }
            m_result.removedFiles.push_back(rel);
        }
        return true;
    }

    const CString m_web;
    const std::vector<CString> m_webSpellings; // the web as the caller named it, and as it resolved
    const CPublishProperties& m_props;
    const PublishProgressCallback& m_progress;
    const CPublishOptions& m_options;
    CPublishResult m_result;
    CPublishManifest m_manifest;
    CPublishProgress m_state;
    std::vector<CString> m_files;
    std::vector<PendingFile> m_pending;
    std::vector<PendingFile> m_unchangedTableFiles; // of tables not visitors', until a table is seen to change
    std::set<std::string> m_visitorTables;
    std::map<std::string, std::vector<PendingFile>> m_hostTables; // by table, until the host is asked
    std::vector<CString> m_toRemove;
    std::unique_ptr<CPublishTarget> m_target;
    std::vector<const PendingFile*> m_uncommitted;
    std::map<std::string, std::vector<const PendingFile*>> m_waitingTableFiles; // by table, until its data file went
    std::set<std::string> m_brokenTables; // tables a memo or index of which did not arrive
    CString m_why; // why the manifest could not be written
};

} // namespace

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
    // The host rules go out with the web whichever way it is published: without them the host's
    // runtime takes the folder for no web of this program, and visitors could fetch its tables.
    if (!WriteHostRules(web, result.error)) return result;
    CPublishResult done = CPublishRun(m_webFolder, web, m_props, progress, options).Execute();
    done.noAdminPassword = WebLacksAdminPassword(web);
    return done;
}
