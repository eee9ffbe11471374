#pragma once
// The page editor as Go step 4 opens it: the program's wiring, and its Preview Web template
// (page document, editor frame, page view) inside the shown main frame, on the small web.

#include "tests/support/AppWindowTest.h"

class CEditorFrame;
class CMultiDocTemplate;

class EditorWindowTest : public AppWindowTest
{
protected:
    void SetUp() override;
    // The undo history is the program's own: what one test leaves in it would reach the next.
    void TearDown() override;

    // Opens the editor as the Go step does; null (and a failed test) when it does not open.
    CEditorFrame* OpenEditor();

    CMultiDocTemplate* templ = nullptr;
};
