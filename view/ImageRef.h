#pragma once
// What an image element holds: a reference to the shared, measured record of a picture named on
// the page. References to the same name share one CImageInfo, which the table of records only
// lists; the record goes, and leaves the table, when the last reference is released. A picture
// that cannot be measured is shown as the placeholder picture.

#include <functional>
#include <map>
#include <memory>

#include "platform/core/CString.h"
#include "platform/core/RefCounted.h"
#include "platform/gfx/GdiTypes.h"

class CCanvas;
class CImageCache;

// Where the references of one view find their pictures: the cache, and how a name written on the
// page becomes a file path (empty when it names nothing that can be read here).
struct CImageSite
{
    CImageCache* m_pCache = nullptr; // the program's cache when null
    std::function<CString(const CString& name)> m_resolve;
};

class CImageInfo : public CRefCounted
{
public:
    // Resets the record and measures the named picture for the site: the placeholder's name is
    // looked up as it stands, any other name resolved to a path first.
    void Measure(const CString& name, const CImageSite& site);

    CString m_strName;
    int m_nWidth = 14, m_nHeight = 14;
    RECT m_rcExtent;
    bool m_bMeasured = false;
    // The name the table lists the record under (as written on the page, or the placeholder's).
    CString m_strKey;

protected:
    // The last reference takes the record out of the table.
    void OnFree() override;
};

class CImageRef
{
public:
    CImageRef(const CString& name, const CImageSite& site);
    ~CImageRef() { Release(); }
    CImageRef(const CImageRef&) = delete;
    CImageRef& operator=(const CImageRef&) = delete;

    // Another reference to the same record (for a cloned image).
    std::unique_ptr<CImageRef> Copy() const;
    // One use less; the last use removes the record from the table. Safe to call twice.
    void Release();
    // Whether the picture is missing and the placeholder stands in for it.
    bool IsPlaceholder() const;

    // A new reference; answers whether it is the placeholder.
    static bool Create(const CString& name, const CImageSite& site, std::unique_ptr<CImageRef>& out);
    static void Delete(std::unique_ptr<CImageRef>& ref) { ref.reset(); }
    // Whether the named picture is missing (for the page's properties).
    static bool Probe(const CString& name, const CImageSite& site);

    // Paints the picture into the rectangle; a missing picture whose placeholder cannot be
    // painted either is drawn as an empty frame, so the user sees where it stands.
    void Paint(CCanvas& canvas, const RECT& rect) const;

    const CImageInfo* GetInfo() const { return m_pInfo.get(); }
    const CString& GetName() const { return m_strName; }

    // The picture shown for an image that cannot be loaded (an application setting).
    static void SetPlaceholderName(const CString& name);
    static const CString& GetPlaceholderName();
    // Records in the table, by name as written on the page.
    static std::size_t GetTableCount();

private:
    CImageRef() = default;
    CImageCache& Cache() const;

    CRefPtr<CImageInfo> m_pInfo;
    CString m_strName;
    CImageCache* m_pCache = nullptr;
};

// The file a picture's address on a page names, found as the program's local server finds what
// the published page asks for: a relative address from the page's folder, a site address
// ("/...", with or without the server-script prefix "/cgi-bin/isapiquib") from the folder the
// server serves (the installation folder), a "file:" address as it stands; query and fragment
// cut off, %-escapes decoded, names matched without regard to case. Empty for an address of
// another scheme (http:, data:), one that climbs out of its folder, or when that folder is not
// known.
CString ResolveImageAddress(const CString& address, const CString& pageFolder, const CString& serverFolder);
