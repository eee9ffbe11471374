#pragma once
// The style gallery's work without a window: which styles the style folder offers, the preview
// page of a style with its sample graphics, deleting a style's files and choosing a style for a
// web (copying its file, page and images into the web and regenerating the web's pages).
// What they have to say comes back as their result's notices; the gallery view stays a thin list
// over these calls.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

class CDesignProgress;
class CStyleGraphicsProgress;

// One entry of the gallery list.
struct GalleryStyle
{
    CString name;
    int image = 1; // 0 marks the web's current style, 1 every other style
};

// The image suffixes of a style page, in the order a source is tested against them.
extern const char* const kGallerySuffixes[7];
// The index into kGallerySuffixes of the first suffix found in `source`, -1 for none; `tail`
// gets the source from that suffix on ("_banner.gif" of "spring_banner.gif").
int FindGraphicSuffix(const CString& source, CString* tail = nullptr);

// The styles listed in `stylesFolder` (ending in "/"): every <name>.html whose <name>.sty exists,
// except names containing "preview" and the error page "style-error". A page without its style
// file is told in `told` (string 3100 with the style file's path) and left out.
std::vector<GalleryStyle> ListGalleryStyles(const CString& stylesFolder, const CString& webStyle, CUserResult& told);

// Clears the read-only state of the file and deletes it; true when it is gone.
bool DeleteFileForced(const CString& path);
// Deletes <name>.html and <name>.sty (not for the name "preview") and every <name>_*.* file.
void DeleteStyleFiles(const CString& stylesFolder, const CString& name);

// Builds preview_<name>.html with its redrawn graphics; done when built, failed when not (the
// caller then shows the error page). Its notices are what reading, drawing and saving told.
CUserResult BuildPreviewPage(const CString& stylesFolder, const CString& name);
// BuildPreviewPage, and on failure style-error.html copied over the preview page. Returns what
// BuildPreviewPage returned.
CUserResult PreparePreview(const CString& stylesFolder, const CString& name);

// Why the style cannot be chosen for a web (its style file or page unreadable, its menu or
// submenu markers incomplete, its page without the style sheet marker), or empty when it can.
// `loaded` (when given) receives the loaded style page.
CString CheckStyleForWeb(const CString& stylesFolder, const CString& name, class CTagDocument* loaded = nullptr);

// What choosing a style for a web needs and what shows its progress.
struct StyleChoice
{
    CString installFolder; // ends in "/"
    CString webFolder;     // ends in "/"
    CString styleName;
    CStyleGraphicsProgress* progress = nullptr; // status bar and progress gauge, may be null
    CDesignProgress* pages = nullptr;           // the page count and its Cancel, may be null
};

enum class StyleChoiceResult {
    Copied,        // style copied; the web had no pages to regenerate
    Regenerated,   // style copied and every page of the web regenerated
    MenuIncomplete // the style cannot be used (CheckStyleForWeb; told in the notices): the web is unchanged
};

// Copies the style into the web as "default.sty", "default_html.html" and the "default_"
// images, redraws the web's style graphics and, when the web has a site index, applies the
// style to every page. What the style and the pages have to say is added to `told`, in order.
StyleChoiceResult ChooseStyleForWeb(const StyleChoice& choice, CUserResult& told);
