/*
 * Hands out one library object, built on the first call.
 */
#include "data/SharedCode4.h"

Code4& GetSharedCode4()
{
    static Code4 code;
    return code;
}
