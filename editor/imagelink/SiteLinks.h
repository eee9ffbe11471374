#pragma once
// Links the editor's dialogs produce: the protocol table behind every protocol combo box, the
// small routines that split a link into protocol and rest and join them again, and the turning
// of a link the user browsed on the local disk into one that still works once the web is
// published (relative to the web folder, or with an outside picture copied into the web).

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

#include <functional>

// One row of the protocol table: the name and what is written after it.
struct UrlProtocolRow
{
    const char* name;
    const char* separator;
};

// The ten rows, in the order of the URL page's protocol combo box.
constexpr int kUrlProtocolCount = 10;
constexpr int kUrlProtocolFile = 0;
constexpr int kUrlProtocolUnknown = 9; // also the answer for a name not in the table
extern const UrlProtocolRow UrlProtocolTable[kUrlProtocolCount];

// The name of a row; "" for an index outside the table.
CString GetUrlProtocolName(int index);
// The first row whose name equals `name` (any case), else 9.
int FindUrlProtocol(const CString& name);
// -1 for a link without a colon, else FindUrlProtocol of the text before the first colon.
int GetUrlProtocolIndex(const CString& link);
// Gives the link another protocol: the name and its separator (none for an unlisted name), then
// the text after the link's first colon without the slashes that directly follow it (the whole
// link when it has no colon).
void SetUrlProtocol(CString& link, const CString& name);
// The name and separator of row `index` (nothing for 9 or -1), then part1 and part2.
void BuildUrl(CString& out, int index, const CString& part1, const CString& part2);

// What MakeSiteRelativeLink reads from the program around it.
struct SiteLinkContext
{
    CString webFolder;     // the open web's folder, ending in "/"
    CString installFolder; // the installation folder, ending in "/" (its "styles/" holds the styles)
    CString pagePath;      // the page being edited
};

// The context for an open web's folders and the page the editor has active now (the window
// layer reads the folders from the application).
SiteLinkContext SiteLinkContextFor(const CString& webFolder, const CString& installFolder);

// Answers the file of the page the user edits now ("" for none or a new, unsaved page); the page
// editor installs it. Returns the source it replaces (none installed: no active page).
using ActivePageSource = std::function<CString()>;
ActivePageSource SetActivePageSource(ActivePageSource source);

// An outside picture is to be copied into the web, where a different file of its name stands:
// whether that file is replaced.
enum class ReplacePicture { Replace, Keep };
struct CReplacePictureRequest : CUserDecision<CReplacePictureRequest, ReplacePicture>
{
    explicit CReplacePictureRequest(const CString& existing) : CUserDecision(ReplacePicture::Keep), file(existing) {}
    CString file; // the full path of the file standing there
};

// Rewrites a browsed "file://" link in place so that it works from the published web: a file of
// the web becomes relative to the web folder (a page linked from the home page goes through the
// server's script runtime), a file of the style folder relative to it, and an outside ".gif",
// ".jpg", ".jpeg" or ".png" picture is copied into the web (deciding through `requests` before a different file of
// the same name is replaced). A link that cannot be made to work is kept, and the result tells the
// user once.
CUserResult MakeSiteRelativeLink(CString& link, const SiteLinkContext& context, CUserRequests& requests);

// The prefix a page of the web is reached through from the home page: "/cgi-bin/isapiquib/"
// followed by the web folder's last name and "/".
CString HomePageLinkPrefix(const CString& webFolder);
// Whether `path` begins with `prefix`, compared without case.
bool PathBeginsWith(const CString& path, const CString& prefix);
// The file a "file://" link's path names: as it stands when that file exists, else with its
// %-escapes read as the bytes of a UTF-8 name (a file manager copies "Br%C3%B6tchen%20x.jpg").
CString FileOfUrlPath(const CString& path);
// Whether the text from the last "." of `name` on is ".htm" or ".html" (any case).
bool IsPageFileName(const CString& name);
// The name an imported picture gets in the web: the file name of `path` with blanks and the
// characters that cannot stand in a link replaced by "_".
CString ImportedImageName(const CString& path);
