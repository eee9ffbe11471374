/*
 * Registers the designer's child frame with wxWidgets' run-time class information.
 */
#include "app/ui/MaxMDIChild.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMaxMDIChild, wxDocMDIChildFrame);
