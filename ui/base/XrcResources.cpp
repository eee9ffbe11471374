/*
 * Keeps one program-wide record of which XRC handlers are registered; it can go from None to Frame
 * or All, and from Frame to All, but not back. Loading a subsystem's resources brings it to All
 * before the init function runs.
 */
#include "ui/base/XrcResources.h"

#include <set>

#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xh_menu.h>
#include <wx/xrc/xh_toolb.h>
#include <wx/xrc/xmlres.h>

namespace {

enum class Handlers { None, Frame, All };

Handlers& Registered()
{
    static Handlers registered = Handlers::None;
    return registered;
}

} // namespace

void RegisterXrcHandlers()
{
    Handlers& registered = Registered();
    if (registered == Handlers::All) return;
    wxXmlResource* xrc = wxXmlResource::Get();
    // The full set has the frame's handlers too: a second copy would only be searched past.
    if (registered == Handlers::Frame) xrc->ClearHandlers();
    xrc->InitAllHandlers();
    registered = Handlers::All;
}

void RegisterFrameXrcHandlers()
{
    Handlers& registered = Registered();
    if (registered != Handlers::None) return;
    wxXmlResource* xrc = wxXmlResource::Get();
    xrc->AddHandler(new wxMenuBarXmlHandler);
    xrc->AddHandler(new wxMenuXmlHandler);
    xrc->AddHandler(new wxToolBarXmlHandler);
    xrc->AddHandler(new wxBitmapXmlHandler);
    xrc->AddHandler(new wxIconXmlHandler);
    registered = Handlers::Frame;
}

void LoadXrcResources(void (*init)())
{
    static std::set<void (*)()> loaded;
    RegisterXrcHandlers();
    // The set is keyed by function address, and the address goes in before init runs, so a nested
    // call with the same function does nothing.
    if (loaded.insert(init).second) init();
}
