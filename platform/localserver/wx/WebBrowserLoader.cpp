#include "platform/localserver/wx/WebBrowserLoader.h"

#include <dlfcn.h>

#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"

namespace {

WebBrowserMaker& makerSlot()
{
    static WebBrowserMaker maker;
    return maker;
}

// The notice for a control the engine could not make: no engine on this system.
CString NoEngineNotice()
{
    return CString(LoadResString(61870)) + "\n\n" + LoadResString(61871);
}

} // namespace

CString WebBrowserModulePath()
{
    return ProgramFolder() + "../lib/tradewyn-webview.so";
}

WebBrowserEntry LoadWebBrowserModule(const CString& path, CString& whyNot)
{
    whyNot.Empty();
    // Its symbols are bound as they are first called: most of the engine is never called.
    void* module = ::dlopen(FsPath(path).c_str(), RTLD_LAZY | RTLD_LOCAL);
    const char* error = module ? nullptr : ::dlerror();
    WebBrowserEntry entry = nullptr;
    if (module) {
        entry = reinterpret_cast<WebBrowserEntry>(::dlsym(module, kWebBrowserEntryName));
        if (!entry) error = ::dlerror();
    }
    if (!entry) {
        CString text;
        text.Format(LoadResString(61872), path.c_str(), error ? error : "");
        whyNot = text + "\n\n" + LoadResString(61873);
    }
    return entry;
}

std::unique_ptr<CWebBrowser> CreateWebBrowser(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                                              CString& whyNot)
{
    whyNot.Empty();
    if (makerSlot()) return makerSlot()(parent, id, pos, size, whyNot);
    // The module is loaded once; a failure is not tried again until the program starts anew.
    static CString problem;
    static const WebBrowserEntry entry = LoadWebBrowserModule(WebBrowserModulePath(), problem);
    if (!entry) {
        whyNot = problem;
        return nullptr;
    }
    std::unique_ptr<CWebBrowser> browser(entry(parent, id, pos, size));
    if (!browser) whyNot = NoEngineNotice();
    return browser;
}

WebBrowserMaker SetWebBrowserMaker(WebBrowserMaker maker)
{
    WebBrowserMaker old = std::move(makerSlot());
    makerSlot() = std::move(maker);
    return old;
}
