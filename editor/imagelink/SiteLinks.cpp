#include "editor/imagelink/SiteLinks.h"

#include "platform/core/CopyFile.h"
#include "platform/core/Paths.h"

#include <utility>

const UrlProtocolRow UrlProtocolTable[kUrlProtocolCount] = {
    {"file", "://"}, {"ftp", "://"}, {"gopher", "://"}, {"http", "://"}, {"https", "://"},
    {"mailto", ":"}, {"news", ":"},  {"telnet", ":"},   {"wais", ":"},   {"unknown", ":"},
};

namespace {

const char* const kNotAccessible = "If you publish this page the link: %s will not be accessible";
const char* const kCopyFailed = "An error occurred while copying the image - operation aborted";
const char* const kFilePrefix = "file://";

CUserResult NotAccessible(const CString& link)
{
    CString text;
    text.Format(kNotAccessible, link.c_str());
    return CUserResult().Tell(text);
}

// The extension of a path: from its last "." on, or the whole path when it has none.
CString ExtensionFromLastDot(const CString& path)
{
    int dot = path.ReverseFind('.');
    return dot < 0 ? path : path.Mid(dot);
}

// Whether an outside file is a picture a browser shows, which is copied into the web.
bool IsWebPicture(const CString& ext)
{
    for (const char* known : {".gif", ".jpg", ".jpeg", ".png"})
        if (ext.CompareNoCase(known) == 0) return true;
    return false;
}

// The web-folder markers a link may still carry from the folder the web was made in.
void TrimWebsiteMarker(CString& link)
{
    int colon = link.Find(':');
    if (colon >= 0) {
        CString from = link.Mid(colon);
        if (PathBeginsWith(from, ":website"))
            link = from.Mid(8);
        else if (PathBeginsWith(from, ":\\\\website"))
            link = from.Mid(10);
        return;
    }
    if (PathBeginsWith(link, "website")) link = link.Mid(7);
}

// Copies the outside picture into the web as `name`. The copy goes to a temporary file that is
// renamed into place, so a failure never leaves half a picture in the web. Fails (the link left
// to lose its markers only) when the picture is not copied and the link is not taken either.
CUserResult ImportImage(const CString& source, const CString& folder, const CString& name, CString& link,
                        CUserRequests& requests)
{
    // A name that would lead out of the folder (through a link already standing there) is never
    // written to.
    if (!IsInsideFolder(folder, name)) return NotAccessible(link).Fail();
    const CString target = folder + name;
    if (FileExists(target)) {
        long long targetSize = 0, targetTime = 0, sourceSize = 0, sourceTime = 0;
        if (GetFileInfo(target, targetSize, targetTime) && GetFileInfo(source, sourceSize, sourceTime) &&
            targetSize == sourceSize && targetTime == sourceTime) {
            link = name; // the same picture is already there
            return {};
        }
        if (Decide(requests, CReplacePictureRequest(target)) != ReplacePicture::Replace)
            return NotAccessible(link).Fail();
    }
    if (!FileExists(source) || !CopyFileKeepStatus(source, target, FALSE, COPY_KEEP_SOURCE_TIMES).ok())
        return CUserResult().Tell(kCopyFailed); // the link stays as it was, and no marker is trimmed
    link = name;
    return {};
}

} // namespace

CString GetUrlProtocolName(int index)
{
    return index >= 0 && index < kUrlProtocolCount ? CString(UrlProtocolTable[index].name) : CString();
}

int FindUrlProtocol(const CString& name)
{
    for (int i = 0; i < kUrlProtocolCount; ++i)
        if (name.CompareNoCase(UrlProtocolTable[i].name) == 0) return i;
    return kUrlProtocolUnknown;
}

int GetUrlProtocolIndex(const CString& link)
{
    int colon = link.Find(':');
    return colon < 0 ? -1 : FindUrlProtocol(link.Left(colon));
}

void SetUrlProtocol(CString& link, const CString& name)
{
    int index = FindUrlProtocol(name);
    CString result;
    if (index != kUrlProtocolUnknown)
        result = CString(UrlProtocolTable[index].name) + UrlProtocolTable[index].separator;
    int colon = link.Find(':');
    if (colon < 0)
        result += link;
    else {
        int rest = colon + 1;
        while (rest < link.GetLength() && link[rest] == '/')
            ++rest;
        result += link.Mid(rest);
    }
    link = result;
}

void BuildUrl(CString& out, int index, const CString& part1, const CString& part2)
{
    out.Empty();
    if (index >= 0 && index < kUrlProtocolUnknown)
        out = CString(UrlProtocolTable[index].name) + UrlProtocolTable[index].separator;
    out += part1;
    out += part2;
}

CString FileOfUrlPath(const CString& path)
{
    if (path.Find('%') < 0 || FileExists(path)) return path;
    const std::string& text = path.str();
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            // The rest of the link is the program's own text: its name on disk.
            bytes += FsPath(CString(text.substr(i, 1)));
        }
    }
    const CString decoded = PathFromFs(bytes);
    return FileExists(decoded) ? decoded : path;
}

bool PathBeginsWith(const CString& path, const CString& prefix)
{
    return path.GetLength() >= prefix.GetLength() && path.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

bool IsPageFileName(const CString& name)
{
    int dot = name.ReverseFind('.');
    if (dot < 0) return false;
    CString ext = name.Mid(dot);
    return ext.CompareNoCase(".htm") == 0 || ext.CompareNoCase(".html") == 0;
}

CString HomePageLinkPrefix(const CString& webFolder)
{
    CString folder = RemoveTrailingSlash(webFolder);
    int slash = folder.ReverseFind('/');
    return "/cgi-bin/isapiquib/" + folder.Mid(slash + 1) + "/";
}

CString ImportedImageName(const CString& path)
{
    int slash = path.ReverseFind('/');
    CString name = path.Mid(slash + 1);
    // A backslash would read as a folder separator on the host the web is published to.
    static const char kReplaced[] = " !@#$%^&*()?:;'\"`>,<\\";
    for (const char* c = kReplaced; *c; ++c)
        name.Replace(*c, '_');
    return name;
}

namespace {
ActivePageSource& ActivePage()
{
    static ActivePageSource source;
    return source;
}
} // namespace

ActivePageSource SetActivePageSource(ActivePageSource source)
{
    std::swap(ActivePage(), source);
    return source;
}

SiteLinkContext SiteLinkContextFor(const CString& webFolder, const CString& installFolder)
{
    SiteLinkContext context;
    context.webFolder = webFolder;
    context.installFolder = installFolder;
    if (ActivePage()) context.pagePath = ActivePage()();
    return context;
}

CUserResult MakeSiteRelativeLink(CString& link, const SiteLinkContext& context, CUserRequests& requests)
{
    // A path typed to a file on this computer ("/home/.../Brötchen mit Leerzeichen.jpg") is the
    // file Browse would have chosen: it comes into the web the same way, or the published page
    // would point at a file the server never gets.
    if (GetUrlProtocolIndex(link) < 0 && link.GetLength() > 1 && link[0] == '/' && link[1] != '/' && FileExists(link))
        link = kFilePrefix + link;
    if (GetUrlProtocolIndex(link) == kUrlProtocolFile) {
        const CString& web = context.webFolder;
        const CString styles = context.installFolder.IsEmpty() ? CString() : context.installFolder + "styles/";
        const CString& page = context.pagePath;
        const CString path = FileOfUrlPath(link.Mid(7));
        const CString ext = ExtensionFromLastDot(path);
        // Without an open web (or style folder) nothing begins with the empty folder name.
        const bool pageInWeb = !web.IsEmpty() && PathBeginsWith(page, web);
        const bool pageInStyles = !styles.IsEmpty() && PathBeginsWith(page, styles);
        const bool pageIsHome = !web.IsEmpty() && page.CompareNoCase(web + "home.html") == 0;
        const bool targetIsPage = ext.CompareNoCase(".html") == 0 || ext.CompareNoCase(".htm") == 0;

        if (!pageInWeb && !pageInStyles) {
            if (PathBeginsWith(link, kFilePrefix)) link = link.Mid(7);
        } else if (!web.IsEmpty() && PathBeginsWith(path, web)) {
            link = path.Mid(web.GetLength());
            if (pageIsHome && targetIsPage) link = HomePageLinkPrefix(web) + link;
            return {};
        } else if (pageInStyles && PathBeginsWith(path, styles)) {
            link = path.Mid(styles.GetLength());
            return {};
        } else if (!IsWebPicture(ext)) {
            CUserResult told = NotAccessible(link);
            TrimWebsiteMarker(link);
            return told;
        } else {
            CUserResult imported = ImportImage(path, pageInWeb ? web : styles, ImportedImageName(path), link, requests);
            if (imported.ok()) return imported;
            TrimWebsiteMarker(link);
            CUserResult kept; // the link is kept, as told
            kept.TakeNotices(std::move(imported));
            return kept;
        }
    }
    TrimWebsiteMarker(link);
    return {};
}
