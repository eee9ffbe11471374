#include "platform/localserver/wx/WebBrowserLoader.h"

#include <list>
#include <string>

#include "platform/core/Paths.h"
#include "platform/core/SharedLibrary.h"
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
    // Opened as the program opens its other libraries on first use (symbols bound as they are
    // first called: most of the engine is never called), and kept open while the program runs.
    static std::list<CSharedLibrary> modules;
    CSharedLibrary& module = modules.emplace_back(FsPath(path));
    const auto entry = module.Function<WebBrowserEntry>(kWebBrowserEntryName);
    if (!entry) {
        std::string error = module.Problem();
        if (error.empty()) error = module.FileName() + ": undefined symbol: " + kWebBrowserEntryName;
        CString text;
        text.Format(LoadResString(61872), path.c_str(), error.c_str());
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
