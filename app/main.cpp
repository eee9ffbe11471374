// The desktop program: everything it does lives in the tw_app library.
#include "app/MosswickApp.h"

wxIMPLEMENT_APP(CMosswickApp);
