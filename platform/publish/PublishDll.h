#pragma once
// The two calls of the publishing library, as the program makes them: Go > 5. Publish Web and
// File > Web Properties. Both take four texts (Windows-1252): the installation folder, the web
// folder, the web's site name and a fourth text, which is the caption of the library's windows
// and message boxes (empty: the program's name). The library shows its own dialogs and
// messages; the caller reports nothing. Implemented in tw_publish_wx (needs a running wxApp).

#include "platform/publish/Publisher.h"

// Results of DLL_PUBLISH_Publish.
enum : int {
    PUBLISH_RESULT_DONE = 0,       // every changed file was sent
    PUBLISH_RESULT_UP_TO_DATE = 1, // nothing had changed
    PUBLISH_RESULT_CANCELLED = 2,  // the user cancelled; what was sent stays recorded
    PUBLISH_RESULT_FAILED = 3,     // a message named the failure
    PUBLISH_RESULT_NOT_SET_UP = 4, // no target, and the user closed Web Properties without one
};

// Publishes the web: asks for the properties when none are set, shows the progress dialog with
// a Cancel button, then a message with the outcome.
// When nothing changed it asks whether to publish everything again; files the site has and the
// web no longer has are listed and removed when the user agrees.
int DLL_PUBLISH_Publish(const char* installFolder, const char* webFolder, const char* siteName, const char* caption);

// The same, with work run before the list of files is made (pages still to be built); when it
// answers false its text is shown and nothing is sent.
int PublishWebWithDialogs(const char* installFolder, const char* webFolder, const char* siteName, const char* caption,
                          const PublishPrepareCallback& prepare);

// Runs the Web Properties dialog of the web: IDOK when the properties were saved, IDCANCEL when
// the user cancelled, -1 when the web folder does not exist (a message said so).
int DLL_PUBLISH_WebPropertiesDataEdit(const char* installFolder, const char* webFolder, const char* siteName,
                                      const char* caption);
