#pragma once
// One style file: the "Style" section with the style's name and its banner and menu options, and
// one section per text-bearing graphic (banner, menu, menuon, submenu, submenuon) with its image
// file and the description of the text drawn on it. Every accessor is a single private-profile
// call on the file, so nothing is cached and a write is on disk when the setter returns; only a
// file opened to be read as it is now (kReadOnce) is read once, on its first value, and again
// after a write through it. A missing file, section or key reads as the default; no accessor
// reports failure.

#include <memory>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/gfx/GdiTypes.h"

// Every value is read through a buffer of this size (terminating NUL included): longer values
// come back cut to 59 characters. Text getters need a buffer at least this large.
constexpr int kStyleValueSize = 60;

class CIniDocument;

// Font attribute word of a graphic's text.
constexpr WORD kStyleFontBold = 0x1000;
constexpr WORD kStyleFontItalic = 0x0100;
constexpr WORD kStyleFontUnderline = 0x0010;
constexpr WORD kStyleFontStrikeOut = 0x0001;

class CStyleFile
{
public:
    // `stamp` 1 writes the style's name (the file's title) into the file; readers pass 0, or
    // kReadOnce to read many values of a file that does not change meanwhile (a build's run).
    static constexpr int kReadOnce = 2;
    CStyleFile(const CString& path, int stamp);
    ~CStyleFile();
    CStyleFile(const CStyleFile&) = delete;
    CStyleFile& operator=(const CStyleFile&) = delete;

    const CString& GetPath() const { return m_strPath; }

    // Section "Style".
    char* GetName(char* buffer);
    void SetBannerDefaults(int perPage);
    void GetBannerDefaults(int& perPage);
    void SetAutomaticBannerText(int on);
    void GetAutomaticBannerText(int& on);
    void SetAutomaticMenus(int on);
    void GetAutomaticMenus(int& on);

    // Graphic sections; `suffix` is the graphic suffix ("_banner", "_menu", ...).
    void SetType(const char* suffix, int text);
    void GetType(const char* suffix, int& text);
    void SetOrientation(const char* suffix, int vertical);
    void GetOrientation(const char* suffix, int& vertical);
    void SetFile(const char* suffix, const char* file);
    char* GetFile(const char* suffix, char* buffer);
    void SetText(const char* suffix, const char* text);
    char* GetText(const char* suffix, char* buffer);
    void SetRect(const char* suffix, int left, int top, int right, int bottom);
    void GetRect(const char* suffix, RECT& rect);
    // The face is at most 31 characters; `face` must hold LF_FACESIZE bytes.
    void SetFont(const char* suffix, const char* face, int size, WORD attributes);
    void GetFont(const char* suffix, char* face, int& size, WORD& attributes);
    void SetHorizontalAlignment(const char* suffix, int align);
    void GetHorizontalAlignment(const char* suffix, int& align);
    void SetVerticalAlignment(const char* suffix, int align);
    void GetVerticalAlignment(const char* suffix, int& align);
    void SetColor(const char* suffix, COLORREF colour);
    void GetColor(const char* suffix, COLORREF& colour);
    void SetShadowSize(const char* suffix, int size);
    void GetShadowSize(const char* suffix, int& size);
    void SetShadowColor(const char* suffix, COLORREF colour);
    void GetShadowColor(const char* suffix, COLORREF& colour);

    // The style's name as the stamp writes it: the path's last component without its extension.
    static CString NameFromPath(const CString& path);

private:
    void Read(const char* section, const char* key, const char* def, char* buffer);
    void Write(const char* section, const char* key, const char* value);
    // Reads a two-state key: `def` (compared without case) gives `defState`, anything else the
    // other state.
    int ReadFlag(const char* section, const char* key, const char* def, int defState);
    int ReadNumber(const char* section, const char* key, const char* def);
    COLORREF ReadColour(const char* section, const char* key, const char* def);
    void WriteNumber(const char* section, const char* key, int value);
    void WriteColour(const char* section, const char* key, COLORREF colour);

    CString m_strPath;
    bool m_bReadOnce = false;
    std::unique_ptr<CIniDocument> m_pRead; // the file as read, with kReadOnce
};
