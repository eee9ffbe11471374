#pragma once
// Private-profile (INI) files with the Windows semantics the program relies on: sections and
// keys found without regard to case, blanks around a value and one pair of enclosing quotes
// stripped on reading, every other line kept byte for byte on writing, CR LF line ends.
// A file that cannot be read as a whole is never rewritten: the write fails instead.

#include <vector>

#include "platform/core/CString.h"

class CIniDocument;

// Copies the value (or `def` when the file, section or key is missing) into `buffer`, cut to
// size - 1 bytes and NUL-terminated; returns the number of bytes copied. A null section lists
// the section names, a null key the key names of the section, each NUL-terminated with a
// final extra NUL, as the Windows call does.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer, DWORD size,
                              const char* file);
// The same, from a file read once (CIniDocument::Load) for many values.
DWORD GetProfileString(const CIniDocument& doc, const char* section, const char* key, const char* def, char* buffer,
                       DWORD size);
// The value as a CString (no size limit), or `def`.
CString GetPrivateProfileCString(const char* section, const char* key, const char* def, const char* file);
// The leading decimal number of the value (sign allowed), `def` when missing; "0x.." is not hex.
UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* file);
// Writes or deletes: a null value deletes the key, a null key deletes the whole section.
// An existing key is updated in place, a new key goes to the end of its section, a new
// section to the end of the file. Returns FALSE when the file cannot be written.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

std::vector<CString> GetProfileSectionNames(const char* file);
std::vector<CString> GetProfileKeyNames(const char* section, const char* file);
