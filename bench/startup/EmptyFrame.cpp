// The yardstick of the start-up measure: a wxWidgets program that shows one empty frame from
// OnInit and does nothing else. It links the same toolkit as the real program, so what the real
// program takes beyond this is its own.
#include <wx/app.h>
#include <wx/frame.h>

class EmptyFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Empty Frame");
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(EmptyFrameApp);
