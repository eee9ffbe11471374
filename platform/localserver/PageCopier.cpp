#include "platform/localserver/PageCopier.h"

#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/localserver/Credentials.h"
#include "platform/localserver/DocumentFetch.h"
#include "platform/localserver/HttpFetch.h"
#include "platform/localserver/ServerSession.h"

namespace {

constexpr int kMaxFrameDepth = 4;

enum class RefKind { Image, Frame };

struct Reference
{
    size_t start = 0; // of the attribute value in the page
    size_t length = 0;
    RefKind kind = RefKind::Image;
};

bool IsUrl(const CString& location)
{
    return strncasecmp(location, "http://", 7) == 0 || strncasecmp(location, "https://", 8) == 0;
}

bool ReadLocation(const CString& location, std::string& bytes)
{
    if (!IsUrl(location)) return ReadWholeFile(location, bytes);
    HttpFetchResult fetched = FetchUrlToFile(location);
    if (fetched.error != kFetchOk) return false;
    bool ok = ReadWholeFile(fetched.file, bytes);
    RemoveFile(fetched.file);
    return ok;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The image and frame references of a page: src of img, frame and iframe, background of body,
// table and cells, as the options ask.
std::vector<Reference> FindReferences(const std::string& page, bool images, bool frames)
{
    std::vector<Reference> refs;
    size_t at = 0;
    while ((at = page.find('<', at)) != std::string::npos) {
        size_t i = at + 1;
        size_t nameStart = i;
        while (i < page.size() && std::isalnum(static_cast<unsigned char>(page[i])))
            ++i;
        std::string tag = Lower(page.substr(nameStart, i - nameStart));
        if (tag.empty()) {
            at = i;
            continue;
        }
        // Attributes up to the closing ">".
        while (i < page.size() && page[i] != '>') {
            while (i < page.size() && (std::isspace(static_cast<unsigned char>(page[i])) || page[i] == '/'))
                ++i;
            size_t attrStart = i;
            while (i < page.size() && !std::isspace(static_cast<unsigned char>(page[i])) && page[i] != '=' &&
                   page[i] != '>')
                ++i;
            std::string attr = Lower(page.substr(attrStart, i - attrStart));
            while (i < page.size() && std::isspace(static_cast<unsigned char>(page[i])))
                ++i;
            if (i >= page.size() || page[i] != '=') {
                if (i == attrStart && i < page.size() && page[i] != '>') ++i;
                continue;
            }
            ++i;
            while (i < page.size() && std::isspace(static_cast<unsigned char>(page[i])))
                ++i;
            size_t valueStart = i;
            size_t valueEnd = i;
            if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
                char quote = page[i];
                valueStart = i + 1;
                valueEnd = page.find(quote, valueStart);
                if (valueEnd == std::string::npos) valueEnd = page.size();
                i = valueEnd + 1;
            } else {
                while (i < page.size() && !std::isspace(static_cast<unsigned char>(page[i])) && page[i] != '>')
                    ++i;
                valueEnd = i;
            }
            bool isImage =
                images && ((tag == "img" && attr == "src") ||
                           (attr == "background" && (tag == "body" || tag == "table" || tag == "td" || tag == "th")));
            bool isFrame = frames && (tag == "frame" || tag == "iframe") && attr == "src";
            if ((isImage || isFrame) && valueEnd > valueStart)
                refs.push_back({valueStart, valueEnd - valueStart, isFrame ? RefKind::Frame : RefKind::Image});
        }
        at = i;
    }
    return refs;
}

// Where a dependent file goes, relative to the copied page's folder; empty to leave it alone.
CString DestinationFor(const CString& reference, RefKind kind, int howToCopy)
{
    CString ref = reference;
    int cut = ref.Find('?');
    if (cut >= 0) ref = ref.Left(cut);
    cut = ref.Find('#');
    if (cut >= 0) ref = ref.Left(cut);
    ref = ToSlashes(ref);
    CString fileName = FileNameOf(ref);
    if (fileName.IsEmpty()) return CString();
    bool below = ref[0] != '/' && ref.Find("..") < 0 && ref.Find(':') < 0;
    switch (howToCopy) {
    case 0: return below ? ref : fileName;
    case 1: return below && kind == RefKind::Image ? ref : fileName;
    default: return fileName;
    }
}

bool HasScheme(const CString& reference)
{
    int colon = reference.Find(':');
    int slash = reference.Find('/');
    return colon > 1 && (slash < 0 || colon < slash);
}

} // namespace

SaveOptions ReadSaveOptions(const char* profileFile)
{
    SaveOptions options;
    options.howToCopy = static_cast<int>(GetPrivateProfileInt("Save Options", "HowToCopy", 0, profileFile));
    options.copyFrames = static_cast<int>(GetPrivateProfileInt("Save Options", "CopyFrames", 0, profileFile));
    options.copyImages = static_cast<int>(GetPrivateProfileInt("Save Options", "CopyImages", 0, profileFile));
    return options;
}

DWORD CombineSaveOptions(const SaveOptions& options)
{
    return static_cast<DWORD>(options.howToCopy) | (static_cast<DWORD>(options.copyImages) << 16) |
           (static_cast<DWORD>(options.copyFrames) << 17);
}

SaveOptions SplitSaveOptions(DWORD value)
{
    SaveOptions options;
    options.howToCopy = static_cast<int>(value & 0xFFFF);
    options.copyImages = static_cast<int>((value >> 16) & 1);
    options.copyFrames = static_cast<int>((value >> 17) & 1);
    return options;
}

void CPageCopier::Begin(DWORD session, const CString& /*credentials*/, const CString& /*serverHost*/, DWORD options)
{
    m_session = session;
    m_options = SplitSaveOptions(options);
    m_copied.clear();
}

int CPageCopier::Copy(const CString& target, const CString& source, FetchedNameMap& names)
{
    // Saving into the server's folders is the server's affair; without a session there is none.
    if (m_session != 0) return 0;
    return CopyPage(target, source, names, 0);
}

void CPageCopier::End()
{
    m_copied.clear();
}

int CPageCopier::CopyPage(const CString& target, const CString& source, FetchedNameMap& names, int depth)
{
    CString key = target;
    key.MakeLower();
    if (!m_copied.insert(key).second) return 1;
    std::string page;
    // A page being saved under a new name is copied from the file that holds its edited text,
    // which the map names under the page's own name; its old file would lose the edits.
    CString sourceKey = source;
    sourceKey.MakeLower();
    auto edited = names.find(sourceKey);
    const CString& readFrom = edited != names.end() && !edited->second.IsEmpty() ? edited->second : source;
    if (!ReadLocation(readFrom, page)) return 0;

    CString targetFolder = FolderOf(target);
    std::vector<Reference> refs =
        FindReferences(page, m_options.copyImages != 0, m_options.copyFrames != 0 && depth < kMaxFrameDepth);
    // Rewrite from the back so that earlier positions stay valid.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        CString reference(page.data() + it->start, static_cast<int>(it->length));
        if (HasScheme(reference) || reference[0] == '#') continue;
        CString destination = DestinationFor(reference, it->kind, m_options.howToCopy);
        CString from;
        if (destination.IsEmpty() || !ResolveLocation(source, reference, from)) continue;
        // A page of a web server names files of that server only: what does not resolve to a
        // URL (a rooted "\path", or "//host/x", which takes the page's scheme) is never read from this
        // machine's disk.
        if (IsUrl(source) && !IsUrl(from)) {
            if (from.Left(2) != "//") continue;
            from = source.Left(source.Find("//")) + from;
        }
        CString to = JoinPath(targetFolder, destination);
        if (!IsInsideFolder(targetFolder, destination)) continue;
        CreateFolder(FolderOf(to));
        bool copied = false;
        if (it->kind == RefKind::Frame)
            copied = CopyPage(to, from, names, depth + 1) == 1;
        else {
            std::string bytes;
            copied = ReadLocation(from, bytes) && WriteWholeFile(to, bytes);
        }
        if (!copied) continue;
        CString name = to;
        name.MakeLower();
        names[name] = from;
        if (destination != reference) page.replace(it->start, it->length, destination.c_str());
    }
    CreateFolder(targetFolder);
    return WriteWholeFile(target, page) ? 1 : 0;
}

CString DefaultCopyTarget(BOOL hasSession)
{
    if (hasSession) return CString("/~xxx.htm");
    // A fixed name in the shared temporary folder could be a link another user put there, or be
    // written by two copies at once: a new file of the process's own folder is neither.
    const CString folder = PrivateTempFolder();
    if (folder.IsEmpty()) return CString();
    std::string pattern = FsPath(folder) + "~xxx-XXXXXX.htm";
    int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return CString();
    close(fd);
    return PathFromFs(pattern);
}

int CopyPageWithOptions(const UrlDescriptor& source, const CString& sourceName, const CString& target, BOOL targetGiven,
                        const char* profileFile, FetchedNameMap& names)
{
    const ServerSessionValues& session = ServerSession();
    CString to = targetGiven ? target : DefaultCopyTarget(session.handle != 0);
    if (to.IsEmpty()) return 0;
    DWORD options = CombineSaveOptions(ReadSaveOptions(profileFile));
    CString key = to;
    key.MakeLower();
    names[key] = sourceName;

    CPageCopier copier;
    copier.Begin(session.handle, EncodeCredentials(session.user, session.password), session.serverHost, options);
    CString from = source.HasScheme() || source.HasHost() ? MakeURLFromDescr(source) : source.path;
    int result = copier.Copy(to, from, names);
    names.clear();
    copier.End();
    return result;
}
