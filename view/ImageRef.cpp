/*
 * Shares one measured record among the images that name the same picture, and turns addresses
 * written on a page into file paths. A new reference looks its name up in a static table; on a
 * miss the record is resolved, measured through the site's cache and listed. If measuring fails,
 * the reference moves to the placeholder's record. The table holds plain pointers, so a record
 * takes itself out when its last reference goes. Painting uses the path kept in the record.
 */
#include "view/ImageRef.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/gfx/Canvas.h"
#include "view/ImageCache.h"

namespace {
// The records in use by name; each record's references keep it, the table only finds it.
std::map<CString, CImageInfo*>& Table()
{
    static std::map<CString, CImageInfo*> table;
    return table;
}

CString& PlaceholderName()
{
    static CString name;
    return name;
}

CImageCache& CacheOf(const CImageSite& site)
{
    return site.m_pCache ? *site.m_pCache : CImageCache::Global();
}

// Returns a plain pointer that the caller must put into a CRefPtr at once, since the table does
// not own it. A listed record is returned without measuring again.
CImageInfo* FindOrMeasure(const CString& name, const CImageSite& site)
{
    auto& table = Table();
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    auto info = std::make_unique<CImageInfo>();
    info->Measure(name, site);
    info->m_strKey = name;
    CImageInfo* raw = info.release();
    table.emplace(name, raw);
    return raw;
}
} // namespace

// The pointer is compared as well as the key, so that a record cannot remove an entry that belongs
// to another record of the same name.
void CImageInfo::OnFree()
{
    auto& table = Table();
    auto it = table.find(m_strKey);
    if (it != table.end() && it->second == this) table.erase(it);
}

void CImageInfo::Measure(const CString& name, const CImageSite& site)
{
    m_strName.Empty();
    // An empty name, an empty path or an exception from the cache leaves this 14 by 14 size and
    // m_bMeasured false.
    m_nWidth = m_nHeight = 14;
    m_rcExtent = RECT{0, 0, 14, 14};
    m_bMeasured = false;
    if (name.IsEmpty()) return;
    const CString path = name == PlaceholderName() ? name : (site.m_resolve ? site.m_resolve(name) : name);
    m_strName = path;
    if (path.IsEmpty()) return;
    try {
        m_bMeasured = CacheOf(site).GetImageExtent(path, m_rcExtent) != 0;
        m_nWidth = RectWidth(m_rcExtent);
        m_nHeight = RectHeight(m_rcExtent);
    } catch (const CBmpCacheException&) {
        // Width and height are assigned after the call that throws and are still 14; the rectangle
        // was handed to that call and is set back.
        m_rcExtent = RECT{0, 0, 14, 14};
    }
}

CImageRef::CImageRef(const CString& name, const CImageSite& site) : m_strName(name), m_pCache(&CacheOf(site))
{
    m_pInfo.reset(FindOrMeasure(name, site));
    if (!m_pInfo->m_bMeasured && name != PlaceholderName()) {
        // Only a record in use stays in the table; one made just now goes again here.
        m_pInfo.reset();
        m_strName = PlaceholderName();
        m_pInfo.reset(FindOrMeasure(m_strName, site));
    }
}

// Uses the private default constructor and not the table, so nothing is looked up or measured.
std::unique_ptr<CImageRef> CImageRef::Copy() const
{
    std::unique_ptr<CImageRef> copy(new CImageRef);
    copy->m_pInfo = m_pInfo;
    copy->m_strName = m_strName;
    copy->m_pCache = m_pCache;
    return copy;
}

void CImageRef::Release()
{
    m_pInfo.reset();
}

// Compares names, so an element that asks for the placeholder picture by its own name also gets
// true.
bool CImageRef::IsPlaceholder() const
{
    return m_strName == PlaceholderName();
}

bool CImageRef::Create(const CString& name, const CImageSite& site, std::unique_ptr<CImageRef>& out)
{
    out = std::make_unique<CImageRef>(name, site);
    return out->IsPlaceholder();
}

// Takes a real reference for a moment: a name in use is answered from its record, and a record
// made just for the question leaves the table with Delete.
bool CImageRef::Probe(const CString& name, const CImageSite& site)
{
    std::unique_ptr<CImageRef> ref;
    const bool missing = Create(name, site, ref);
    Delete(ref);
    return missing;
}

CImageCache& CImageRef::Cache() const
{
    return m_pCache ? *m_pCache : CImageCache::Global();
}

void CImageRef::Paint(CCanvas& canvas, const RECT& rect) const
{
    // A released reference or an unmeasured placeholder goes straight to the frame below.
    if (m_pInfo && m_pInfo->m_bMeasured) {
        const SIZE size{RectWidth(rect), RectHeight(rect)};
        try {
            Cache().PaintCachedImage(canvas, m_pInfo->m_strName, POINT{rect.left, rect.top}, &size);
            return;
        } catch (const CBmpCacheException&) {
            // The file went away after it was measured: shown like a missing picture.
        }
    }
    canvas.FillRect(rect, RGB(255, 255, 255));
    canvas.FrameRect(rect, RGB(128, 128, 128));
}

void CImageRef::SetPlaceholderName(const CString& name)
{
    PlaceholderName() = name;
}

const CString& CImageRef::GetPlaceholderName()
{
    return PlaceholderName();
}

std::size_t CImageRef::GetTableCount()
{
    return Table().size();
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded once; false for a broken escape or a zero byte.
bool DecodeEscapes(const CString& text, std::string& out)
{
    const std::string in(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            // Two digits must follow: "%41" at the end of the text passes and gives 4 * 16 + 1 =
            // 65, an 'A', while "%4" fails.
            if (i + 2 >= in.size()) return false;
            const int high = HexValue(in[i + 1]), low = HexValue(in[i + 2]);
            if (high < 0 || low < 0) return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so that "%00" is refused too; the path is later built from C
        // strings, which would end there.
        if (c == '\0') return false;
        out.push_back(c);
    }
    return true;
}

// The casts keep bytes above 127 from reaching tolower as negative values, for which it is
// undefined.
bool StartsNoCase(const std::string& text, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

CString ResolveImageAddress(const CString& address, const CString& pageFolder, const CString& serverFolder)
{
    std::string name(static_cast<const char*>(address), static_cast<std::size_t>(address.GetLength()));
    // Blanks around the address and the part a server never sees as a file name go.
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return CString();
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    // Cut before decoding, so that an escaped "%3F" or "%23" stays part of the file name.
    name = name.substr(0, name.find_first_of("?#"));
    std::string decoded;
    if (!DecodeEscapes(CString(name.c_str()), decoded)) return CString();
    for (char& c : decoded)
        if (c == '\\') c = '/';
    CString base;
    std::string rest;
    if (StartsNoCase(decoded, "file://")) {
        rest = decoded.substr(7);
        if (StartsNoCase(rest, "localhost/")) rest = rest.substr(9);
        if (rest.empty() || rest[0] != '/') return CString();
        static const CString kRoot("/");
        base = kRoot;
    } else {
        // Any other scheme names nothing on this machine.
        const auto colon = decoded.find(':');
        // A colon marks a scheme when it stands before the first slash: "data:x" is refused,
        // "a/b:c.gif" is not.
        if (colon != std::string::npos && decoded.find('/') > colon) return CString();
        if (!decoded.empty() && decoded[0] == '/') {
            base = serverFolder;
            rest = decoded;
            // The preview reaches the webs through the server-script prefix; the same files
            // are there without it.
            if (StartsNoCase(rest, "/cgi-bin/isapiquib/")) rest = rest.substr(18);
        } else {
            // A page below the server's folder may climb to its folders' parents as far as that.
            const CString root = AddTrailingSlash(serverFolder);
            if (!serverFolder.IsEmpty() && pageFolder.GetLength() >= root.GetLength() &&
                pageFolder.Left(root.GetLength()) == root) {
                base = root;
                // With server folder "/srv", page folder "/srv/web/a" and address "../x.gif" this
                // is "web/a/../x.gif", which ends as "/srv/web/x.gif". Three ".." would climb out
                // of "/srv" and are refused.
                rest = std::string(static_cast<const char*>(pageFolder.Mid(root.GetLength()))) + "/" + decoded;
            } else {
                base = pageFolder;
                rest = decoded;
            }
        }
    }
    if (base.IsEmpty()) return CString();
    std::vector<std::string> parts;
    std::size_t at = 0;
    // The last part has no slash after it: slash is then the text's size, and at becomes one more,
    // which ends the loop.
    while (at <= rest.size()) {
        const std::size_t slash = std::min(rest.find('/', at), rest.size());
        const std::string part = rest.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return CString(); // out of the folder it is taken from
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return CString();
    CString path = AddTrailingSlash(base);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) path += "/";
        path += CString(parts[i].c_str());
    }
    CString found;
    // When ResolvePath answers false the path built here is returned, so a non-empty answer does
    // not prove that the file exists.
    return ResolvePath(path, found) ? found : path;
}
