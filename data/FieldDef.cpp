/*
 * Describes one table column by name, attribute, type, width, decimals, key and sort order. The
 * type code leads and the type name is derived from it, while SetDecimals judges by the type and
 * width held at that moment, so it has to be called after both are set.
 */
#include "data/FieldDef.h"

CFieldDef::CFieldDef()
{
    Set("New Field", 0, TypeChar, 10, KeyNone);
}

CFieldDef::CFieldDef(const char* name, int attribute, int type, int width, int keyType)
{
    Set(name, attribute, type, width, keyType);
}

// Copies member by member; a new member must be added here and in operator== or it is lost in
// assignments and ignored in comparisons.
CFieldDef& CFieldDef::operator=(const CFieldDef& other)
{
    if (this == &other) return *this;
    m_name = other.m_name;
    m_attribute = other.m_attribute;
    m_type = other.m_type;
    m_typeName = other.m_typeName;
    m_width = other.m_width;
    m_decimals = other.m_decimals;
    m_keyType = other.m_keyType;
    m_sortOrder = other.m_sortOrder;
    return *this;
}

void CFieldDef::Set(const char* name, int attribute, int type, int width, int keyType)
{
    // When a constructor passes a null or empty name, the member defaults from the header stay in
    // force.
    if (!name || !*name) return;
    m_name = name;
    m_attribute = attribute;
    SetType(type);
    m_width = width;
    // Must follow the type and width: TypeFloat of width 10 gets 2 decimals, of width 3 none.
    SetDecimals(2);
    m_keyType = keyType;
    m_sortOrder = 0;
}

void CFieldDef::SetNameAndAttribute(const char* name, int attribute)
{
    SetName(name);
    SetAttribute(attribute);
}

void CFieldDef::SetTypeWidthKey(int type, int width, int keyType)
{
    SetType(type);
    SetWidth(width);
    SetKeyType(keyType);
}

void CFieldDef::SetType(int type)
{
    m_type = type;
    m_typeName = TypeNameOf(type);
}

const CString& CFieldDef::GetTypeName()
{
    m_typeName = TypeNameOf(m_type);
    return m_typeName;
}

void CFieldDef::SetDecimals(int decimals)
{
    // The decimals are kept: a float column built from a definition holds cents.
    m_decimals = (m_type == TypeFloat && m_width >= 4) ? decimals : 0;
}

const char* CFieldDef::TypeNameOf(int type)
{
    switch (type) {
    case TypeMemo: return "MEMO";
    case TypeChar: return "CHAR";
    case TypeInteger: return "INTEGER";
    case TypeFloat: return "FLOAT";
    case TypeTimestamp: return "TIMESTAMP";
    case TypeLogical: return "LOGICAL";
    case TypeCounter: return "NUMERIC";
    default: return "INVALID";
    }
}

bool CFieldDef::operator==(const CFieldDef& other) const
{
    if (this == &other) return true;
    return m_name == other.m_name && m_attribute == other.m_attribute && m_type == other.m_type &&
           m_typeName == other.m_typeName && m_width == other.m_width && m_decimals == other.m_decimals &&
           m_keyType == other.m_keyType && m_sortOrder == other.m_sortOrder;
}
