/*
 * Builds the program's single context on the first call and hands out that same object afterwards.
 */
#include "elements/ElementContext.h"

CElementContext& CElementContext::Get()
{
    static CElementContext context;
    return context;
}
