/*
 * Keeps the step factories and two optional hooks in process-wide storage that starts empty.
 * Start-up code fills it, and the lookups and calls below then act on whatever is registered at
 * that moment. Nothing here locks, so registration and use must not overlap on different threads.
 */
#include "app/GoSteps.h"

#include <map>
#include <utility>

#include "app/CommandIds.h"

namespace {

std::map<GoStep, GoStepFactory>& registry()
{
    // A function-local static is built on first use, so registration works even during another
    // file's static initialisation.
    static std::map<GoStep, GoStepFactory> steps;
    return steps;
}

} // namespace

int GoStepCommand(GoStep step)
{
    switch (step) {
    case GoStep::SelectStyle: return ID_GO_SELECT_STYLE;
    case GoStep::BuildWeb: return ID_GO_BUILD_WEB;
    case GoStep::DefineData: return ID_GO_DEFINE_DATA;
    case GoStep::PreviewWeb: return ID_GO_PREVIEW_WEB;
    case GoStep::PublishWeb: return ID_GO_PUBLISH_WEB;
    }
    return 0;
}

void RegisterGoStep(GoStep step, GoStepFactory factory)
{
    registry()[step] = std::move(factory);
}

void UnregisterGoStep(GoStep step)
{
    registry().erase(step);
}

// The pointer refers into the map: it lasts until this step is unregistered, and registering the
// step again changes the factory behind it.
const GoStepFactory* FindGoStep(GoStep step)
{
    const auto it = registry().find(step);
    return it == registry().end() ? nullptr : &it->second;
}

GoStepAvailability RegisteredGoSteps()
{
    GoStepAvailability available;
    available.selectStyle = FindGoStep(GoStep::SelectStyle) != nullptr;
    available.buildWeb = FindGoStep(GoStep::BuildWeb) != nullptr;
    available.defineData = FindGoStep(GoStep::DefineData) != nullptr;
    available.previewWeb = FindGoStep(GoStep::PreviewWeb) != nullptr;
    available.publishWeb = FindGoStep(GoStep::PublishWeb) != nullptr;
    // Not tied to a registered step, unlike the other flags.
    available.webCommands = true;
    return available;
}

namespace {
std::function<void(const CString&, const CString&, const CString&)>& MarkedPagesHook()
{
    static std::function<void(const CString&, const CString&, const CString&)> hook;
    return hook;
}
} // namespace

void SetBuildMarkedPagesHook(std::function<void(const CString&, const CString&, const CString&)> hook)
{
    MarkedPagesHook() = std::move(hook);
}

void BuildMarkedPagesOfWeb(const CString& webFolder, const CString& installFolder, const CString& styleName)
{
    // An empty folder means no web is open, so the hook is not called.
    if (MarkedPagesHook() && !webFolder.IsEmpty()) MarkedPagesHook()(webFolder, installFolder, styleName);
}

namespace {
std::function<void(wxWindow*, const CString&)>& BannerTextHook()
{
    static std::function<void(wxWindow*, const CString&)> hook;
    return hook;
}
} // namespace

void SetEditBannerTextHook(std::function<void(wxWindow*, const CString&)> hook)
{
    BannerTextHook() = std::move(hook);
}

bool EditBannerText(wxWindow* owner, const CString& installFolder)
{
    if (!BannerTextHook()) return false;
    BannerTextHook()(owner, installFolder);
    // True says that the hook ran, not that the user changed a text.
    return true;
}
