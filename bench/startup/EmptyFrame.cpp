// The yardstick of the start-up measure: a wxWidgets program that shows one empty frame from
// OnInit and does nothing else. It links the same toolkit as the real program, so what the real
// program takes beyond this is its own. With --maximised the frame fills the work area as the
// program's main window does, so that the X server's cost of drawing a window of that size is in
// both figures.
#include <wx/app.h>
#include <wx/frame.h>

#include <cstring>

class EmptyFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Empty Frame");
        if (argc > 1 && std::strcmp(argv[1].c_str(), "--maximised") == 0) {
            frame->SetSize(wxGetClientDisplayRect());
            frame->Maximize(true);
        }
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(EmptyFrameApp);
