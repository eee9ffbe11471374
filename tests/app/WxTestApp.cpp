// Starts the program's application object (without its start-up) once for the window tests.
#include <wx/image.h>

#include "app/MosswickApp.h"
#include "app/Resources.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

const bool g_registered = RegisterWxTestEnvironment([] { return new CMosswickApp; },
                                                    [] {
                                                        wxInitAllImageHandlers();
                                                        LoadAppResources();
                                                    });

} // namespace

bool WxReady()
{
    return g_registered && WxTestReady();
}
