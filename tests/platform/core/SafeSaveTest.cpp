// Safe saves reach the disk as they report: each step in its order (the file synced, renamed,
// its folder synced), every save a commit could not put in place named, a batch's saves kept to
// the threads that belong to it, readers seeing one version whole, and what a killed save left
// removed, and only that.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <tuple>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

// The bytes on the disk under exactly this name, past every lookup the program makes.
std::string OnDisk(const CString& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(FsPath(path).c_str(), "rb")) {
        char buf[8192];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

// Names in a folder that are a save's temporary file (hidden, as the saves make them).
std::vector<std::string> HiddenNames(const CString& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(FsPath(folder).c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The files ListFolder names in a folder, but for the temporary files of saves another thread's
// batch keeps waiting there.
std::vector<CString> Listed(const CString& folder)
{
    std::vector<CString> names;
    for (const CString& name : ListFolder(folder, "*", ListKind::Files))
        if (name.Find(".~") < 0) names.push_back(name);
    return names;
}

// Records each step of the saves, and fails the steps a test names with the error it gives.
class StepRecorder
{
public:
    StepRecorder()
    {
        SetSaveStepHook([this](SaveStep step, const std::string& fs) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_steps.emplace_back(step, fs);
            for (const auto& [failStep, failPath, err] : m_failures)
                if (failStep == step && fs.find(failPath) != std::string::npos) return err;
            return 0;
        });
    }
    ~StepRecorder() { SetSaveStepHook(nullptr); }
    // Fails every `step` whose path contains `part`.
    void Fail(SaveStep step, const std::string& part, int err) { m_failures.emplace_back(step, part, err); }
    std::vector<std::pair<SaveStep, std::string>> Steps()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_steps;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<SaveStep, std::string>> m_steps;
    std::vector<std::tuple<SaveStep, std::string, int>> m_failures;
};

std::string Folded(const std::string& fs)
{
    return fs.size() > 1 && fs.back() == '/' ? fs : fs + "/";
}

} // namespace

class PlatformSafeSave : public TwTest
{
};

// A save on its own syncs its file, renames it and then syncs the folder; a batch syncs each
// folder that received a file once, after every rename into it, and no folder that received none.
TEST_F(PlatformSafeSave, FolderIsSyncedAfterTheRenamesIntoIt)
{
    struct Case
    {
        const char* name;
        bool batched;
        int perFolder; // saves into each of two folders (over 16 in all: the file system is synced once)
    };
    const Case cases[] = {{"alone", false, 1}, {"few", true, 3}, {"many", true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString base = TempDir() + c.name + "/";
        const CString folders[] = {base + "one/", base + "two/", base + "same/"};
        for (const CString& f : folders)
            ASSERT_TRUE(CreateFolder(f));
        // A save of the bytes already there changes nothing: its folder needs no sync.
        ASSERT_TRUE(WriteWholeFile(folders[2] + "kept.htm", "kept"));
        StepRecorder recorder;
        {
            std::unique_ptr<CSafeSaveBatch> batch(c.batched ? new CSafeSaveBatch : nullptr);
            for (int f = 0; f < 2; ++f)
                for (int i = 0; i < c.perFolder; ++i)
                    ASSERT_TRUE(WriteWholeFile(folders[f] + CString("p" + std::to_string(i) + ".htm"), "new"));
            ASSERT_TRUE(WriteWholeFile(folders[2] + "kept.htm", "kept"));
            if (batch) {
                ASSERT_TRUE(batch->Commit().ok());
            }
        }
        const auto steps = recorder.Steps();
        if (!c.batched) {
            ASSERT_EQ(steps.size(), 6u);
            for (int f = 0; f < 2; ++f) {
                EXPECT_EQ(steps[f * 3].first, SaveStep::SyncFile);
                EXPECT_EQ(steps[f * 3 + 1], std::make_pair(SaveStep::Rename, FsPath(folders[f] + "p0.htm")));
                EXPECT_EQ(steps[f * 3 + 2], std::make_pair(SaveStep::SyncFolder, FsPath(folders[f])));
            }
            continue;
        }
        for (int f = 0; f < 3; ++f) {
            const std::string folder = FsPath(folders[f]);
            std::vector<size_t> syncs;
            size_t lastRename = 0;
            int renames = 0;
            for (size_t i = 0; i < steps.size(); ++i) {
                if (steps[i].first == SaveStep::SyncFolder && Folded(steps[i].second) == folder) syncs.push_back(i);
                if (steps[i].first == SaveStep::Rename && steps[i].second.rfind(folder, 0) == 0) {
                    lastRename = i;
                    ++renames;
                }
            }
            if (f == 2) {
                EXPECT_EQ(renames, 0);
                EXPECT_TRUE(syncs.empty()) << "no file went into " << folder;
                continue;
            }
            EXPECT_EQ(renames, c.perFolder);
            ASSERT_EQ(syncs.size(), 1u) << "each folder once: " << folder;
            EXPECT_GT(syncs[0], lastRename) << "after the renames into " << folder;
        }
    }
}

// A step that fails fails the save: alone, the save throws and its target keeps its old bytes;
// in a batch, the commit names each target it could not put in place with the reason, and puts
// the others in place. No temporary file is left.
TEST_F(PlatformSafeSave, CommitNamesEachSaveItCouldNotPutInPlace)
{
    struct Case
    {
        const char* name;
        int saves; // 0: a save on its own; over 16: the file system is synced once
        SaveStep step;
        const char* failing;        // part of the failing step's path
        std::set<std::string> lost; // the saves reported as not put in place
        bool keepsOld;              // whether those keep their old bytes
    };
    const Case cases[] = {
        {"aloneRename", 0, SaveStep::Rename, "/one/p0.htm", {"one/p0.htm"}, true},
        {"aloneFolder", 0, SaveStep::SyncFolder, "/one/", {"one/p0.htm"}, false},
        {"fewRename", 3, SaveStep::Rename, "/two/p1.htm", {"two/p1.htm"}, true},
        {"fewFile", 3, SaveStep::SyncFile, "/.p2.htm.~", {"one/p2.htm", "two/p2.htm"}, true},
        {"fewFolder", 3, SaveStep::SyncFolder, "/two/", {"two/p0.htm", "two/p1.htm", "two/p2.htm"}, false},
        {"manyRename", 12, SaveStep::Rename, "/one/p7.htm", {"one/p7.htm"}, true},
        {"manyFile", 12, SaveStep::SyncFile, "/two/.p3.htm.~", {"two/p3.htm"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString base = TempDir() + c.name + "/";
        const int perFolder = c.saves ? c.saves : 1;
        std::vector<std::string> names;
        for (const char* folder : {"one/", "two/"}) {
            ASSERT_TRUE(CreateFolder(base + folder));
            for (int i = 0; i < (c.saves ? perFolder : 1); ++i) {
                names.push_back(std::string(folder) + "p" + std::to_string(i) + ".htm");
                ASSERT_TRUE(WriteWholeFile(base + CString(names.back()), "old"));
            }
        }
        StepRecorder recorder;
        recorder.Fail(c.step, c.failing, c.step == SaveStep::SyncFolder ? EIO : ENOSPC);
        std::set<std::string> lost;
        if (!c.saves) {
            CString error;
            EXPECT_FALSE(WriteWholeFile(base + "one/p0.htm", "new", &error));
            EXPECT_GE(error.Find("p0.htm"), 0) << error.str();
            lost.insert("one/p0.htm");
        } else {
            CSafeSaveBatch batch;
            for (const std::string& name : names)
                ASSERT_TRUE(WriteWholeFile(base + CString(name), "new"));
            const CSaveCommit placed = batch.Commit();
            for (const CSaveFailure& failure : placed.Failures()) {
                lost.insert(failure.target.str().substr(base.GetLength()));
                EXPECT_EQ(failure.osError, c.step == SaveStep::SyncFolder ? EIO : ENOSPC);
                EXPECT_GE(failure.Reason().Find(FileNameOf(failure.target)), 0) << failure.Reason().str();
            }
            EXPECT_EQ(placed.ok(), lost.empty());
        }
        EXPECT_EQ(lost, c.lost);
        for (const std::string& name : names) {
            const bool failed = c.lost.count(name) != 0;
            const bool saved = !c.saves ? name == "one/p0.htm" : true;
            const std::string want = !saved ? "old" : failed && c.keepsOld ? "old" : "new";
            EXPECT_EQ(OnDisk(base + CString(name)), want) << name;
        }
        EXPECT_TRUE(HiddenNames(base + "one/").empty());
        EXPECT_TRUE(HiddenNames(base + "two/").empty());
    }
}

// Eight threads of one batch save 60 pages 1 to 3 times each, read each back, list the folder
// one time in 50 and commit the batch one time in 50: every read sees the last bytes, and no
// page is lost or left in a temporary file.
TEST_F(PlatformSafeSave, ThreadsOfOneBatchLoseNoPage)
{
    const CString folder = TempDir() + "pages/";
    ASSERT_TRUE(CreateFolder(folder));
    constexpr int kThreads = 8, kPages = 60;
    auto name = [&](int t, int i) { return CString("p" + std::to_string(t) + "_" + std::to_string(i) + ".htm"); };
    auto bytes = [](int t, int i, int round) {
        return "page " + std::to_string(t) + "/" + std::to_string(i) + " round " + std::to_string(round) +
               std::string(size_t((i * 131 + round * 977) % 4000), 'x');
    };
    std::atomic<int> faults{0};
    std::mutex noteLock;
    std::vector<std::string> notes;
    auto fault = [&](std::string what) {
        ++faults;
        std::lock_guard<std::mutex> guard(noteLock);
        if (notes.size() < 10) notes.push_back(std::move(what));
    };
    {
        CSafeSaveBatch batch;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                CSafeSaveBatch::CMember member(batch);
                int step = 0;
                for (int i = 0; i < kPages; ++i) {
                    const int rounds = 1 + (i + t) % 3;
                    for (int r = 0; r < rounds; ++r) {
                        if (!WriteWholeFile(folder + name(t, i), bytes(t, i, r))) fault("save failed");
                        std::string seen;
                        if (!ReadWholeFile(folder + name(t, i), seen) || seen != bytes(t, i, r))
                            fault("read back " + name(t, i).str());
                        // A listing beside the saves (readdir may miss or repeat a name another
                        // thread creates meanwhile, so only the end state is checked).
                        if (++step % 50 == 0 && ListFolder(folder, "*", ListKind::Files).empty()) fault("no listing");
                        if (step % 50 == 25 && !batch.Commit().ok()) fault("commit failed");
                    }
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_TRUE(batch.Commit().ok());
    }
    EXPECT_EQ(faults.load(), 0) << (notes.empty() ? "" : notes.front());
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPages; ++i)
            EXPECT_EQ(OnDisk(folder + name(t, i)), bytes(t, i, (i + t) % 3)) << name(t, i).str();
    EXPECT_TRUE(HiddenNames(folder).empty());
}

// A reader beside a writer that saves a page again and again in one batch, 100,000 and 50,000
// bytes in turn, reads one version whole each time; a thread outside the batch reads what is on
// the disk until the batch commits.
TEST_F(PlatformSafeSave, ReaderBesideARewrittenSaveReadsOneVersionWhole)
{
    const CString page = TempDir() + "page.htm";
    const std::string onDisk(70000, 'c');
    const std::string versions[] = {std::string(100000, 'a'), std::string(50000, 'b')};
    ASSERT_TRUE(WriteWholeFile(page, onDisk));
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0}, torn{0}, outsideTorn{0};
    {
        CSafeSaveBatch batch;
        std::thread writer([&] {
            CSafeSaveBatch::CMember member(batch);
            for (int i = 0; i < 400; ++i)
                if (!WriteWholeFile(page, versions[i % 2])) ++torn;
            writing = false;
        });
        std::thread reader([&] {
            CSafeSaveBatch::CMember member(batch);
            for (int i = 0; writing || i < 50; ++i) {
                std::string seen;
                if (i % 2 == 0) {
                    if (!ReadWholeFile(page, seen)) seen = "unreadable";
                } else {
                    CFile f;
                    if (f.Open(page, CFile::modeRead | CFile::typeBinary)) {
                        char block[16384];
                        for (UINT n; (n = f.Read(block, sizeof block)) > 0;)
                            seen.append(block, n);
                    } else {
                        seen = "unopened";
                    }
                }
                ++reads;
                if (seen != versions[0] && seen != versions[1] && seen != onDisk) ++torn;
            }
        });
        std::thread outside([&] {
            while (writing) {
                std::string seen;
                if (!ReadWholeFile(page, seen) || seen != onDisk) ++outsideTorn;
            }
        });
        writer.join();
        reader.join();
        outside.join();
        ASSERT_TRUE(batch.Commit().ok());
    }
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(outsideTorn.load(), 0) << "a thread outside the batch reads the disk";
    EXPECT_EQ(OnDisk(page), versions[1]);
    EXPECT_TRUE(HiddenNames(TempDir()).empty());
}

// Two threads with a batch each: one's commit puts its own saves in place and leaves the
// other's waiting, which reach the disk with their own commit; each thread sees (and lists) only
// its own batch's waiting saves.
TEST_F(PlatformSafeSave, CommitPutsOnlyItsOwnBatchsSavesInPlace)
{
    const CString mine = TempDir() + "mine.htm", theirs = TempDir() + "theirs.htm";
    ASSERT_TRUE(WriteWholeFile(mine, "old mine"));
    ASSERT_TRUE(WriteWholeFile(theirs, "old theirs"));
    std::mutex lock;
    std::condition_variable changed;
    int stage = 0;
    auto waitFor = [&](int s) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return stage >= s; });
    };
    auto reach = [&](int s) {
        std::lock_guard<std::mutex> guard(lock);
        stage = s;
        changed.notify_all();
    };
    std::thread other([&] {
        CSafeSaveBatch batch;
        EXPECT_TRUE(WriteWholeFile(theirs, "new theirs"));
        EXPECT_TRUE(WriteWholeFile(TempDir() + "added.htm", "added"));
        // Its waiting saves are files of the folder to this thread, under their own names.
        EXPECT_EQ(Listed(TempDir()), (std::vector<CString>{"added.htm", "mine.htm", "theirs.htm"}));
        reach(1);
        waitFor(2); // the first thread has committed its batch
        EXPECT_EQ(OnDisk(theirs), "old theirs") << "another batch's commit left it waiting";
        std::string seen;
        EXPECT_TRUE(ReadWholeFile(theirs, seen));
        EXPECT_EQ(seen, "new theirs");
        EXPECT_TRUE(batch.Commit().ok());
        EXPECT_EQ(OnDisk(theirs), "new theirs");
        EXPECT_EQ(OnDisk(TempDir() + "added.htm"), "added");
    });
    {
        CSafeSaveBatch batch;
        ASSERT_TRUE(WriteWholeFile(mine, "new mine"));
        waitFor(1);
        std::string seen;
        EXPECT_TRUE(ReadWholeFile(theirs, seen));
        EXPECT_EQ(seen, "old theirs") << "the other batch's save is not this thread's";
        EXPECT_EQ(Listed(TempDir()), (std::vector<CString>{"mine.htm", "theirs.htm"}));
        EXPECT_FALSE(FileExists(TempDir() + "added.htm"));
        EXPECT_TRUE(batch.Commit().ok());
        EXPECT_EQ(OnDisk(mine), "new mine");
        reach(2);
    }
    other.join();
}

// What a killed save left goes, anywhere below the web, also where the file it was saving never
// came to be; what merely looks like it, or a save still at work, stays.
TEST_F(PlatformSafeSave, StaleRemovalTakesWhatSavesLeftAndOnlyThat)
{
    struct Case
    {
        const char* name;
        const char* beside; // the file beside it, or null
        bool old;           // changed before this process started
        bool removed;
    };
    const Case cases[] = {
        {"sub/.page.htm.~Ab12Cd", nullptr, true, true}, // a page whose first save was killed
        {".page.htm.~Zz9Yy8", "page.htm", true, true},  // beside its page
        {".home.htm.Qw3Er4", "home.htm", true, true},   // an earlier version's, beside its page
        {".notes.backup", nullptr, true, false},        // a user's file of the same shape
        {".kept.htm.~Ab12Cd", nullptr, false, false},   // a save still at work
        {".x.htm.~Ab1", nullptr, true, false},          // too short for a save's name
        {"sub/.a.htm.~Ab12C!", nullptr, true, false},   // not letters and digits
    };
    const CString web = TempDir() + "web/";
    ASSERT_TRUE(CreateFolder(web + "sub/"));
    for (const Case& c : cases) {
        // Made as a killed save leaves it, not through a save (which would write its target).
        FILE* left = std::fopen(FsPath(web + c.name).c_str(), "wb");
        ASSERT_NE(left, nullptr) << c.name;
        std::fclose(left);
        if (c.beside) {
            ASSERT_TRUE(WriteWholeFile(web + FolderOf(c.name) + c.beside, "page"));
        }
        if (c.old) {
            const timeval past[2] = {{ProcessStartTime() - 100, 0}, {ProcessStartTime() - 100, 0}};
            ASSERT_EQ(::utimes(FsPath(web + c.name).c_str(), past), 0);
        }
    }
    int expected = 0;
    for (const Case& c : cases)
        expected += c.removed ? 1 : 0;
    EXPECT_EQ(RemoveStaleSaveFiles(web), expected);
    for (const Case& c : cases) {
        struct stat st;
        EXPECT_EQ(::lstat(FsPath(web + c.name).c_str(), &st) != 0, c.removed) << c.name;
    }
}
