/*
 * Validates one tag definition and appends it to the list, reporting a missing name or key
 * expression through the Code4 object.
 */
#include "platform/dbase/Tag4info.h"

#include "platform/core/CString.h"
#include "platform/dbase/Code4.h"
#include "platform/dbase/DbaseCodes.h"

int Tag4info::add(const char* name, const char* expression, const char* filter, int unique, int descending)
{
    if (!name || !*name || !expression || !*expression)
        return m_code->error(e4tagInfo, "a tag needs a name and a key expression");
    TagDef t;
    CString n(name);
    n.Trim();
    n.MakeUpper();
    // Trimming comes before the cut, so leading blanks use up none of the ten characters: "
    // customer_name" becomes "CUSTOMER_N".
    t.name = n.Left(10).str();
    t.expression = expression;
    t.filter = filter ? filter : "";
    t.unique = unique;
    t.descending = descending != 0;
    m_tags.push_back(std::move(t));
    return 0;
}
