#pragma once
// One column of a dBase table as the table builders describe it before the table is created.

#include "platform/core/CString.h"

class CFieldDef
{
public:
    // Type codes.
    enum {
        TypeMemo = -1,
        TypeChar = 0,
        TypeInteger = 1,
        TypeFloat = 2,
        TypeTimestamp = 3,
        TypeLogical = 4,
        TypeCounter = 7
    };
    // Key types.
    enum { KeyNone = 0, KeyPrimary = 1, KeyUnique = 2, KeyDuplicates = 3 };

    CFieldDef();
    CFieldDef(const char* name, int attribute, int type, int width, int keyType);
    CFieldDef(const CFieldDef&) = default;
    CFieldDef& operator=(const CFieldDef& other);

    // An empty name leaves the definition unchanged.
    void Set(const char* name, int attribute, int type, int width, int keyType);
    void SetNameAndAttribute(const char* name, int attribute);
    void SetTypeWidthKey(int type, int width, int keyType);

    void SetName(const char* name) { m_name = name; }
    const CString& GetName() const { return m_name; }
    void SetAttribute(int attribute) { m_attribute = attribute; }
    int GetAttribute() const { return m_attribute; }
    void SetType(int type);
    int GetType() const { return m_type; }
    const CString& GetTypeName();
    void SetWidth(int width) { m_width = width; }
    int GetWidth() const { return m_width; }
    // Float columns of width 4 or more get the decimals asked for, every other column none.
    void SetDecimals(int decimals);
    int GetDecimals() const { return m_decimals; }
    void SetKeyType(int keyType) { m_keyType = keyType; }
    int GetKeyType() const { return m_keyType; }
    void SetSortOrder(int sortOrder) { m_sortOrder = sortOrder; }
    int GetSortOrder() const { return m_sortOrder; }

    // The name of a type code ("INVALID" for codes without one).
    static const char* TypeNameOf(int type);

    bool operator==(const CFieldDef& other) const;
    bool operator!=(const CFieldDef& other) const { return !(*this == other); }

private:
    CString m_name = "New Field";
    int m_attribute = 0;
    int m_type = TypeChar;
    CString m_typeName = "CHAR";
    int m_width = 10;
    int m_decimals = 0;
    int m_keyType = KeyNone;
    int m_sortOrder = 0;
};
