/*
 * Registers the child frame class with the wxWidgets run-time type information, so that it can be
 * created from its class info and recognised by IsKindOf.
 */
#include "app/MaxMDIChild.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMaxMDIChild, wxDocMDIChildFrame);
