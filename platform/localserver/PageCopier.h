#pragma once
// Copying a page with the files it depends on (its images and the pages of its frame set) by
// the user's save options, in place of the page-copy library.

#include <map>
#include <set>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/localserver/UrlDescriptor.h"

// The three save options of section "Save Options" of the profile file.
struct SaveOptions
{
    int howToCopy = 0; // 0 keep the source's folders, 1 only for images below the page, 2 all beside the page
    int copyFrames = 0;
    int copyImages = 0;
};
SaveOptions ReadSaveOptions(const char* profileFile);
// HowToCopy in the low bits, CopyImages shifted left by 16, CopyFrames by 17.
DWORD CombineSaveOptions(const SaveOptions& options);
SaveOptions SplitSaveOptions(DWORD value);

// Lower-cased target name -> the source it was fetched from.
using FetchedNameMap = std::map<CString, CString>;

class CPageCopier
{
public:
    // Settles the session and the options for the copies that follow.
    void Begin(DWORD session, const CString& credentials, const CString& serverHost, DWORD options);
    // Copies the page at `source` (a path of this machine or an http URL) to the file `target`,
    // with its dependent files as the options say; references in the copied page are rewritten
    // where a file lands elsewhere than the page expects. Returns 1 when the page was copied,
    // 0 when it could not be read or written. Dependent files that fail are left out.
    int Copy(const CString& target, const CString& source, FetchedNameMap& names);
    void End();

private:
    int CopyPage(const CString& target, const CString& source, FetchedNameMap& names, int depth);

    DWORD m_session = 0;
    SaveOptions m_options;
    std::set<CString> m_copied; // lower-cased targets written in this copy, against frame loops
};

// The target of a page copy when the caller gives none.
CString DefaultCopyTarget(BOOL hasSession);

// Copies `source` to `target` (or the default target) with the save options of `profileFile`,
// noting the target in `names` first. Returns the copier's result; the map is emptied again.
int CopyPageWithOptions(const UrlDescriptor& source, const CString& sourceName, const CString& target, BOOL targetGiven,
                        const char* profileFile, FetchedNameMap& names);
