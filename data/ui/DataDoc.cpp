/*
 * Gives CDataDoc its wxWidgets run-time class information, with wxDocument as base.
 */
#include "data/ui/DataDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDataDoc, wxDocument);
