#include "site/styles/StyleFile.h"

#include <cstdio>
#include <cstring>

#include "platform/core/IniDocument.h"
#include "platform/core/Profile.h"

namespace {

constexpr const char* kStyleSection = "Style";

// A graphic's section is its suffix without the leading underscore ("_menuon" -> "menuon").
const char* SectionOf(const char* suffix)
{
    if (!suffix || !*suffix) return "";
    return suffix + 1;
}

// Red in the low byte, each component taken modulo 256.
COLORREF ColourFromParts(int red, int green, int blue)
{
    return static_cast<COLORREF>(static_cast<BYTE>(red)) | (static_cast<COLORREF>(static_cast<BYTE>(green)) << 8) |
           (static_cast<COLORREF>(static_cast<BYTE>(blue)) << 16);
}

} // namespace

CStyleFile::CStyleFile(const CString& path, int stamp) : m_strPath(path), m_bReadOnce(stamp == kReadOnce)
{
    if (stamp == 1) Write(kStyleSection, "Name", NameFromPath(path).c_str());
}

CStyleFile::~CStyleFile() = default;

CString CStyleFile::NameFromPath(const CString& path)
{
    int slash = path.ReverseFind('/');
    int backslash = path.ReverseFind('\\');
    int cut = slash > backslash ? slash : backslash;
    CString name = cut >= 0 ? path.Mid(cut + 1) : path;
    int dot = name.ReverseFind('.');
    if (dot >= 0) name = name.Left(dot);
    return name;
}

void CStyleFile::Read(const char* section, const char* key, const char* def, char* buffer)
{
    if (!m_bReadOnce) {
        GetPrivateProfileString(section, key, def, buffer, kStyleValueSize, m_strPath.c_str());
        return;
    }
    if (!m_pRead) {
        m_pRead = std::make_unique<CIniDocument>();
        m_pRead->Load(m_strPath);
    }
    GetProfileString(*m_pRead, section, key, def, buffer, kStyleValueSize);
}

void CStyleFile::Write(const char* section, const char* key, const char* value)
{
    // A file that cannot be written stays as it was; the style file reports nothing.
    WritePrivateProfileString(section, key, value, m_strPath.c_str());
    m_pRead.reset();
}

int CStyleFile::ReadFlag(const char* section, const char* key, const char* def, int defState)
{
    char value[kStyleValueSize];
    Read(section, key, def, value);
    return CString(value).CompareNoCase(def) == 0 ? defState : !defState;
}

int CStyleFile::ReadNumber(const char* section, const char* key, const char* def)
{
    char value[kStyleValueSize];
    Read(section, key, def, value);
    int number = 0;
    if (std::sscanf(value, "%d", &number) != 1) std::sscanf(def, "%d", &number);
    return number;
}

COLORREF CStyleFile::ReadColour(const char* section, const char* key, const char* def)
{
    char value[kStyleValueSize];
    Read(section, key, def, value);
    int red = 0, green = 0, blue = 0;
    // Components that do not parse keep the default's.
    std::sscanf(def, "%d,%d,%d", &red, &green, &blue);
    std::sscanf(value, "%d,%d,%d", &red, &green, &blue);
    return ColourFromParts(red, green, blue);
}

void CStyleFile::WriteNumber(const char* section, const char* key, int value)
{
    CString text;
    text.Format("%d", value);
    Write(section, key, text.c_str());
}

void CStyleFile::WriteColour(const char* section, const char* key, COLORREF colour)
{
    CString text;
    text.Format("%d,%d,%d", static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
    Write(section, key, text.c_str());
}

// Section "Style".

char* CStyleFile::GetName(char* buffer)
{
    Read(kStyleSection, "Name", "", buffer);
    return buffer;
}

void CStyleFile::SetBannerDefaults(int perPage)
{
    Write(kStyleSection, "Banner Defaults", perPage ? "BannerPerPage" : "SingleBanner");
}

void CStyleFile::GetBannerDefaults(int& perPage)
{
    perPage = ReadFlag(kStyleSection, "Banner Defaults", "SingleBanner", 0);
}

void CStyleFile::SetAutomaticBannerText(int on)
{
    Write(kStyleSection, "Automatic Banner Text", on ? "Yes" : "No");
}

void CStyleFile::GetAutomaticBannerText(int& on)
{
    on = ReadFlag(kStyleSection, "Automatic Banner Text", "Yes", 1);
}

void CStyleFile::SetAutomaticMenus(int on)
{
    Write(kStyleSection, "Automatic Menus", on ? "Yes" : "No");
}

void CStyleFile::GetAutomaticMenus(int& on)
{
    on = ReadFlag(kStyleSection, "Automatic Menus", "Yes", 1);
}

// Graphic sections.

void CStyleFile::SetType(const char* suffix, int text)
{
    Write(SectionOf(suffix), "Type", text ? "Text" : "Graphic");
}

void CStyleFile::GetType(const char* suffix, int& text)
{
    text = ReadFlag(SectionOf(suffix), "Type", "Graphic", 0);
}

void CStyleFile::SetOrientation(const char* suffix, int vertical)
{
    Write(SectionOf(suffix), "Orientation", vertical ? "Vertical" : "Horizontal");
}

void CStyleFile::GetOrientation(const char* suffix, int& vertical)
{
    vertical = ReadFlag(SectionOf(suffix), "Orientation", "Horizontal", 0);
}

void CStyleFile::SetFile(const char* suffix, const char* file)
{
    Write(SectionOf(suffix), "File", file ? file : "");
}

char* CStyleFile::GetFile(const char* suffix, char* buffer)
{
    Read(SectionOf(suffix), "File", "", buffer);
    return buffer;
}

void CStyleFile::SetText(const char* suffix, const char* text)
{
    Write(SectionOf(suffix), "Text", text ? text : "");
}

char* CStyleFile::GetText(const char* suffix, char* buffer)
{
    Read(SectionOf(suffix), "Text", "", buffer);
    return buffer;
}

void CStyleFile::SetRect(const char* suffix, int left, int top, int right, int bottom)
{
    CString text;
    text.Format("%d,%d,%d,%d", left, top, right, bottom);
    Write(SectionOf(suffix), "Rect", text.c_str());
}

void CStyleFile::GetRect(const char* suffix, RECT& rect)
{
    char value[kStyleValueSize];
    Read(SectionOf(suffix), "Rect", "0,0,0,0", value);
    int left = 0, top = 0, right = 0, bottom = 0;
    std::sscanf(value, "%d,%d,%d,%d", &left, &top, &right, &bottom);
    rect = {left, top, right, bottom};
}

void CStyleFile::SetFont(const char* suffix, const char* face, int size, WORD attributes)
{
    CString text;
    text.Format("%s,%d,%u", face ? face : "", size, static_cast<unsigned>(attributes & 0xFFFF));
    Write(SectionOf(suffix), "Font", text.c_str());
}

void CStyleFile::GetFont(const char* suffix, char* face, int& size, WORD& attributes)
{
    char value[kStyleValueSize];
    Read(SectionOf(suffix), "Font", "Arial,20,0", value);
    // The face runs to the first comma (cut to the 31 characters a font face holds); fields
    // that do not parse keep the default's values.
    char parsedFace[LF_FACESIZE] = "Arial";
    int parsedSize = 20;
    unsigned parsedAttributes = 0;
    const char* firstComma = std::strchr(value, ',');
    if (firstComma) {
        size_t n = static_cast<size_t>(firstComma - value);
        if (n > LF_FACESIZE - 1) n = LF_FACESIZE - 1;
        std::memcpy(parsedFace, value, n);
        parsedFace[n] = 0;
        if (std::strchr(firstComma + 1, ','))
            std::sscanf(firstComma + 1, "%d,%u", &parsedSize, &parsedAttributes);
        else
            std::sscanf(firstComma + 1, "%d", &parsedSize);
    } else {
        std::sscanf(value, "%31[^,]", parsedFace);
    }
    std::strcpy(face, parsedFace);
    size = parsedSize;
    attributes = static_cast<WORD>(parsedAttributes & 0xFFFF);
}

void CStyleFile::SetHorizontalAlignment(const char* suffix, int align)
{
    WriteNumber(SectionOf(suffix), "Horizontal Alignment", align);
}

void CStyleFile::GetHorizontalAlignment(const char* suffix, int& align)
{
    align = ReadNumber(SectionOf(suffix), "Horizontal Alignment", "2");
}

void CStyleFile::SetVerticalAlignment(const char* suffix, int align)
{
    WriteNumber(SectionOf(suffix), "Vertical Alignment", align);
}

void CStyleFile::GetVerticalAlignment(const char* suffix, int& align)
{
    align = ReadNumber(SectionOf(suffix), "Vertical Alignment", "2");
}

void CStyleFile::SetColor(const char* suffix, COLORREF colour)
{
    WriteColour(SectionOf(suffix), "Color", colour);
}

void CStyleFile::GetColor(const char* suffix, COLORREF& colour)
{
    colour = ReadColour(SectionOf(suffix), "Color", "0,0,0");
}

void CStyleFile::SetShadowSize(const char* suffix, int size)
{
    WriteNumber(SectionOf(suffix), "Shadow Size", size);
}

void CStyleFile::GetShadowSize(const char* suffix, int& size)
{
    size = ReadNumber(SectionOf(suffix), "Shadow Size", "0");
}

void CStyleFile::SetShadowColor(const char* suffix, COLORREF colour)
{
    WriteColour(SectionOf(suffix), "Shadow Color", colour);
}

void CStyleFile::GetShadowColor(const char* suffix, COLORREF& colour)
{
    colour = ReadColour(SectionOf(suffix), "Shadow Color", "128,128,128");
}
