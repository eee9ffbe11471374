// The desktop program: the application lives in tw_app, the subsystems' windows in their own
// libraries; WireProgram connects them before the application starts.
#include "app/ui/MosswickApp.h"
#include "program/ProgramWiring.h"

wxIMPLEMENT_APP_NO_MAIN(CMosswickApp);

int main(int argc, char** argv)
{
    WireProgram();
    const int result = wxEntry(argc, argv);
    // Cancelling the search for the installation folder is a normal end, not a failed start;
    // so is a second start that raised the running program's window.
    return CMosswickApp::EndedByCancel() || CMosswickApp::HandedToRunningInstance() ? 0 : result;
}
