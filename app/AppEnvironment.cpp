/*
 * Carries the state that lasts for the whole run: a private temporary folder, the configuration
 * record, the page editor's recent-page list and the launch of the tutorial. The constructor makes
 * the folder and one file name in it, which CopyToTempFile later refills. StartUp loads the record
 * from disk or builds a default one, so the display size and the system colour callback have to be
 * set before it runs. CleanUp drops the record and the folder with its contents, and the
 * destructor calls it too.
 */
#include "app/AppEnvironment.h"

#include "platform/localserver/LocalRecentFileList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/CommandIds.h"
#include "view/ConfigRecord.h"
#include "platform/core/File.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/Process.h"
#include "platform/core/Registry.h"
#include "platform/core/StringTable.h"
#include "platform/localserver/ServerLibrary.h"
#include "platform/localserver/ServerSession.h"

namespace {

// Copies until end of file; false on a read or write error, in which case part of the data may
// already be in the target. Both descriptors stay open for the caller to close.
bool copyStream(int from, int to)
{
    char block[1024];
    for (;;) {
        const ssize_t n = ::read(from, block, sizeof block);
        if (n < 0) return false;
        if (n == 0) return true;
        // write may take fewer bytes than offered: of 1024 read, 600 may go out first, and the
        // next turn sends the remaining 424 from block + 600.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, block + done, static_cast<size_t>(n - done));
            if (w <= 0) return false;
            done += w;
        }
    }
}

} // namespace

CAppEnvironment::CAppEnvironment() : m_pointSizes{8, 10, 12, 14, 18, 24, 36}
{
    // Without a folder the file name stays empty, and CopyToTempFile then returns FALSE.
    m_tempFolder = MakePrivateTempFolder("tradewyn-");
    if (!m_tempFolder.IsEmpty()) MakeTempFileNameIn(m_tempFolder, m_tempFileName, "www");
    m_tempFileCopy = m_tempFileName;
}

void CAppEnvironment::InitEditorSession(const char* profileFile)
{
    // m_activeEditorFrame has to be set before this call, otherwise no list is made.
    if (!m_activeEditorFrame) return;
    // An editor that has not ended its session yet keeps its entries.
    if (m_localRecent) m_localRecent->WriteList(profileFile);
    m_localRecent = std::make_unique<CLocalRecentFileList>("Recent File List Local", "File%d", 4, 30);
    m_localRecent->ReadList(profileFile);
}

// Writing comes before the reset, which destroys the entries. A second call finds no list and does
// nothing.
void CAppEnvironment::EndEditorSession(const char* profileFile)
{
    if (!m_localRecent) return;
    m_localRecent->WriteList(profileFile);
    m_localRecent.reset();
}

CAppEnvironment::~CAppEnvironment()
{
    // CleanUp empties m_tempFolder once it has removed it, so running again after an explicit call
    // does no harm.
    CleanUp();
}

CString CAppEnvironment::ConfigFilePath()
{
    const CString folder = UserConfigFolder();
    // Room for 256 characters and the terminating null; a longer value is cut.
    char buffer[257] = {};
    GetPrivateProfileString("Stavemark", "Config-File", "C:\\WWWCONF.DAT", buffer, sizeof buffer,
                            folder + "DRAVONIX.INI");
    // Three forms are told apart: the default "C:\WWWCONF.DAT" becomes WWWCONF.DAT in the
    // configuration folder, a path starting with "/" is kept, and anything else is taken relative
    // to that folder.
    CString value = ToSlashes(CString(buffer));
    // A Windows path ("C:\WWWCONF.DAT") names a file of the user's configuration folder.
    if (value.GetLength() >= 2 && value[1] == ':') return folder + FileNameOf(value);
    if (value.Left(1) == "/") return value;
    return JoinPath(folder, value);
}

BOOL CAppEnvironment::ReadConfigRecord()
{
    // Cleared first, so that every failure below leaves the record empty, which is what StartUp
    // tests.
    m_configRecord.clear();
    CString path;
    if (!ResolvePath(ConfigFilePath(), path)) return FALSE;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return FALSE;
    if (!IsConfigRecord(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return FALSE;
    m_configRecord.assign(bytes.begin(), bytes.end());
    // A non-zero flag replaces the background in memory only; the file is not written. White
    // stands in when no colour callback is set.
    if (ConfigField(m_configRecord, kConfigSysBackgroundOffset) != 0) {
        const COLORREF window = m_systemWindowColour ? m_systemWindowColour() : RGB(255, 255, 255);
        SetConfigField(m_configRecord, kConfigBackgroundOffset, window);
    }
    return TRUE;
}

BOOL CAppEnvironment::StartUp(wxDocTemplate* editorTemplate)
{
    m_started = 1;
    // The result can be ignored because an empty record says the same, and the default is then
    // built from the display size.
    ReadConfigRecord();
    m_serverMode = 0;
    if (m_configRecord.empty()) {
        m_configRecord = BuildDefaultConfigRecord(m_displayWidthPixels, m_displayWidthMm);
        if (m_configRecord.empty()) return FALSE;
    }
    m_editorTemplate = editorTemplate;
    return TRUE;
}

int CAppEnvironment::CleanUp()
{
    m_configRecord.clear();
    m_configRecord.shrink_to_fit();
    if (!m_tempFolder.IsEmpty()) {
        std::error_code ec;
        // With an error_code a failed removal is reported in ec instead of thrown, which matters
        // because the destructor comes through here.
        std::filesystem::remove_all(FsPath(m_tempFolder), ec);
        m_tempFolder.Empty();
    }
    return 0;
}

int CAppEnvironment::FindFontSizeIndex(short points) const
{
    // For 12 points the match is at index 2, giving 3; 11 points is not in the list and gives 0.
    for (size_t i = 0; i < m_pointSizes.size(); ++i) {
        if (m_pointSizes[i] == static_cast<WORD>(points)) return static_cast<int>(i) + 1;
    }
    return 0;
}

BOOL CAppEnvironment::CopyToTempFile(const char* source)
{
    m_tempFileCopy = m_tempFileName;
    if (m_tempFileCopy.IsEmpty()) return FALSE;
    // The target is truncated before the source is opened, so a source that cannot be opened
    // leaves an empty temporary file behind. Mode 0600 limits a newly created file to its owner.
    const int to = ::open(FsPath(m_tempFileCopy).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (to < 0) return FALSE;
    bool ok = true;
    if (source && *source) {
        CString resolved(source);
        ResolvePath(resolved, resolved);
        const int from = ::open(FsPath(resolved).c_str(), O_RDONLY);
        if (from < 0) {
            ::close(to);
            return FALSE;
        }
        ok = copyStream(from, to);
        ::close(from);
    }
    // close stands on the left so that it runs even after a failed copy; it can also report a
    // write error that surfaced late, which then fails the copy.
    ok = ::close(to) == 0 && ok;
    return ok ? TRUE : FALSE;
}

CAppEnvironment& GetAppEnvironment()
{
    // Built on the first call and destroyed at normal program exit, which removes the temporary
    // folder.
    static CAppEnvironment environment;
    return environment;
}

// The folder must end in "/", since the name is appended directly: prefix "www" and 0x1A2B give
// "www1A2B.tmp". On success the empty file stays on disk and reserves its name; on failure `out`
// is unchanged.
BOOL MakeTempFileNameIn(const CString& folder, CString& out, const char* prefix)
{
    if (folder.IsEmpty()) return FALSE;
    // The Windows call kept the first three characters of the prefix.
    const CString pre = CString(prefix ? prefix : "").Left(3);
    static std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        CString name;
        name.Format("%s%s%04X.tmp", folder.c_str(), pre.c_str(), static_cast<unsigned>(random() & 0xFFFF));
        // O_EXCL makes the existence test and the creation one step, so two processes cannot get
        // the same name. Only EEXIST leads to another try; a missing or unwritable folder would
        // fail the same way each time.
        const int fd = ::open(FsPath(name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            out = name;
            return TRUE;
        }
        if (errno != EEXIST) return FALSE;
    }
    return FALSE;
}

void PurgeTempFiles(const CString& folder)
{
    if (folder.IsEmpty()) return;
    long long size = 0, mtime = 0;
    for (const CString& name : ListFolder(folder, "quib-*")) {
        // A "quib-" file of 12 bytes stays, one of 13 goes.
        if (GetFileInfo(folder + name, size, mtime) && size > 12) RemoveFile(folder + name);
    }
    for (const CString& name : ListFolder(folder, "www*.tmp")) {
        // The constructor's own file matches too while it is empty; CopyToTempFile creates it
        // anew.
        if (name.GetLength() > 6 && GetFileInfo(folder + name, size, mtime) && size == 0) RemoveFile(folder + name);
    }
}

CString TutorialScriptFor(int serverMode, bool remoteSession)
{
    if (serverMode == 0) return "DURARIR.INI";
    return remoteSession ? "RTUTOR.INI" : "LTUTOR.INI";
}

CUserResult CAppEnvironment::RunTutorial(const CString& installFolder)
{
    CUserResult told;
    // The server session is consulted only when the server mode is not 0.
    const bool remote = m_serverMode != 0 && ServerLibrary().IsSessionRemote(ServerSession().handle);
    const CString script = TutorialScriptFor(m_serverMode, remote);
    CString program;
    CString text;
    // The tutorial reads its script from its own folder, where it is started.
    if (installFolder.IsEmpty() || !ResolvePath(JoinPath(installFolder, kTutorialProgram), program) ||
        ::access(FsPath(program).c_str(), X_OK) != 0) {
        text.Format(LoadResString(IDS_TUTORIAL_NOT_INSTALLED), installFolder.c_str());
        return told.Tell(text, NoticeKind::Warning).Fail();
    }
    if (StartDetachedProcess(program, {script}, installFolder) < 0) {
        text.Format(LoadResString(IDS_TUTORIAL_NOT_STARTED), program.c_str());
        return told.Tell(text, NoticeKind::Stop).Fail();
    }
    return told;
}
