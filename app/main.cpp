// The desktop program: everything it does lives in the tw_app library.
#include "app/MosswickApp.h"

wxIMPLEMENT_APP_NO_MAIN(CMosswickApp);

int main(int argc, char** argv)
{
    const int result = wxEntry(argc, argv);
    // Cancelling the search for the installation folder is a normal end, not a failed start.
    return CMosswickApp::EndedByCancel() ? 0 : result;
}
