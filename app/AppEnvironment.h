#pragma once
// The application-wide environment: the configuration block read at start-up, screen and
// printer resolutions, the HTML point sizes and the program's temporary files. One object for
// the whole run (GetAppEnvironment); tests build their own.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class wxDocTemplate;
class wxFrame;
class CLocalRecentFileList;
struct CUserResult;

class CAppEnvironment
{
public:
    // Makes the process's private temporary folder and the environment's temporary file in it.
    CAppEnvironment();
    ~CAppEnvironment();
    CAppEnvironment(const CAppEnvironment&) = delete;
    CAppEnvironment& operator=(const CAppEnvironment&) = delete;

    // Reads the configuration block (or builds the default one) and records the page-editor
    // template, which is null while the page editor is not part of the program. False when
    // start-up must end.
    BOOL StartUp(wxDocTemplate* editorTemplate);
    // Frees the configuration record and removes the private temporary folder. Returns 0.
    int CleanUp();

    // The block named by "Config-File" of "DRAVONIX.INI" in the user's configuration folder.
    BOOL ReadConfigRecord();
    const std::vector<unsigned char>& GetConfigRecord() const { return m_configRecord; }
    bool HasConfigRecord() const { return !m_configRecord.empty(); }
    // The configuration block's path as "DRAVONIX.INI" names it.
    static CString ConfigFilePath();

    // 1-based position (1..7) of a point size among the HTML font sizes, 0 when absent.
    int FindFontSizeIndex(short points) const;
    const std::vector<WORD>& GetPointSizes() const { return m_pointSizes; }

    // Copies the source file into the environment's temporary file (empty when no source).
    BOOL CopyToTempFile(const char* source);
    const CString& GetTempFileName() const { return m_tempFileName; }
    // The process's own temporary folder (ends in "/"); nobody else writes into it.
    const CString& GetTempFolder() const { return m_tempFolder; }

    // The page editor's session: while an editor frame is open, the recent-page list (section
    // "Recent File List Local" of the profile, four entries) is read from and, at its end,
    // written back to `profileFile`.
    void InitEditorSession(const char* profileFile);
    void EndEditorSession(const char* profileFile);
    CLocalRecentFileList* GetLocalRecentList() const { return m_localRecent.get(); }

    // The designer tutorial: starts the tutorial program "VZKREC" of the installation folder
    // there, without waiting for it, with the script of the server mode (TutorialScriptFor).
    // The program does not come with every installation: when the folder lacks it, or it does
    // not start, the result fails and tells so.
    CUserResult RunTutorial(const CString& installFolder);

    int m_started = 0;
    wxFrame* m_activeEditorFrame = nullptr;
    wxDocTemplate* m_editorTemplate = nullptr;
    int m_screenPpiX = 0, m_screenPpiY = 0;
    int m_printerPpiX = 0, m_printerPpiY = 0;
    int m_printing = 0;
    int m_printValue = 0;
    short m_printValue16 = 0;
    int m_editorOption = 1;
    // View > Background Image: the editor's pages show their background picture (off at start).
    bool m_bShowBackgroundImage = false;
    int m_serverMode = 0;

    // The system window colour that replaces the record's background when its flag asks for it,
    // and the display size in pixels and millimetres for the default record; set by the program.
    std::function<COLORREF()> m_systemWindowColour;
    int m_displayWidthPixels = 1024;
    int m_displayWidthMm = 270;

private:
    std::unique_ptr<CLocalRecentFileList> m_localRecent;
    CString m_tempFolder;
    CString m_tempFileName;
    CString m_tempFileCopy;
    std::vector<unsigned char> m_configRecord;
    std::vector<WORD> m_pointSizes;
};

// The tutorial program's name in the installation folder.
inline constexpr const char* kTutorialProgram = "VZKREC";
// The tutorial program's script: "DURARIR.INI" without a server session (server mode 0),
// "LTUTOR.INI" for a session on the local server, "RTUTOR.INI" for a remote one.
CString TutorialScriptFor(int serverMode, bool remoteSession);

// The program's one environment object.
CAppEnvironment& GetAppEnvironment();

// The same in a given folder.
BOOL MakeTempFileNameIn(const CString& folder, CString& out, const char* prefix);

// Removes the program's leftover temporary files from its private folder: "quib-*" files of
// more than 12 bytes and empty "www*.tmp" files whose name is longer than 6 characters.
void PurgeTempFiles(const CString& folder);
