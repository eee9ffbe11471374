#pragma once
// The registry stand-in: keys of HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE kept in one INI-style
// file per root under $XDG_CONFIG_HOME/tradewyn/ (~/.config/tradewyn/ when it is not set), with
// the Windows key paths ("Software\\Corvallen Software\\Tradewyn\\2.0\\Setup") and value names.
// Key paths and value names are found without regard to case.

#include "platform/core/CString.h"

enum class HKEY_ROOT { CurrentUser, LocalMachine };
constexpr HKEY_ROOT HKEY_CURRENT_USER = HKEY_ROOT::CurrentUser;
constexpr HKEY_ROOT HKEY_LOCAL_MACHINE = HKEY_ROOT::LocalMachine;

// The user's configuration folder of the program ($XDG_CONFIG_HOME/tradewyn/), created on demand.
CString UserConfigFolder();

class CRegKey
{
public:
    CRegKey() = default;
    // Opens an existing key: ERROR_SUCCESS or ERROR_FILE_NOT_FOUND.
    LONG Open(HKEY_ROOT root, const char* path);
    // Opens the key, creating it (and its parents) when missing.
    LONG Create(HKEY_ROOT root, const char* path);
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }

    // ERROR_FILE_NOT_FOUND when the value is missing, ERROR_INVALID_PARAMETER when it has the
    // other type. The value name "" is the key's default value.
    LONG QueryStringValue(const char* name, CString& value) const;
    LONG QueryDWORDValue(const char* name, DWORD& value) const;
    LONG SetStringValue(const char* name, const char* value);
    LONG SetDWORDValue(const char* name, DWORD value);
    LONG DeleteValue(const char* name);
    // Deletes a subkey of this key with everything below it.
    LONG RecurseDeleteKey(const char* subkey);

    // Deletes a key with its subkeys.
    static LONG DeleteKey(HKEY_ROOT root, const char* path);
    static bool KeyExists(HKEY_ROOT root, const char* path);

private:
    LONG WriteRaw(const char* name, const CString& raw);
    // The stored text of value `name` behind its type `prefix` ("sz:", "dword:"); a value of
    // another type is ERROR_INVALID_PARAMETER.
    LONG ReadRaw(const char* name, const char* prefix, CString& text) const;

    HKEY_ROOT m_root = HKEY_CURRENT_USER;
    CString m_path;
    bool m_open = false;
};
