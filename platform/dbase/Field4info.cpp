/*
 * Appends one DbfField for each accepted add(), in call order; a null or empty name reports
 * e4fieldName and adds nothing.
 */
#include "platform/dbase/Field4info.h"

#include "platform/dbase/Code4.h"
#include "platform/dbase/DbaseCodes.h"

int Field4info::add(const char* name, char type, int length, int decimals)
{
    if (!name || !*name) return m_code->error(e4fieldName, "a field without a name");
    DbfField f;
    f.name = name;
    f.type = type;
    f.length = length;
    f.decimals = decimals;
    m_fields.push_back(std::move(f));
    return 0;
}
