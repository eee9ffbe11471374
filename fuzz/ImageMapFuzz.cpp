// The image map editor and the link routines on what a page brings: every map of a page loaded
// into the editor's drawing (coordinates of any shape and length), clicked at points of the
// input, built back into a map and written; and the page's text run through the protocol and
// link routines of the link dialogs.
//
// Checks beyond crashes: every drawn shape comes back as one area, the picture as the default
// area, and a map built twice from the same drawing is the same.

#include <string>

#include "editor/imagelink/ImageMapEditor.h"
#include "editor/imagelink/LinkModels.h"
#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string Describe(const CImageMap* map)
{
    std::string text;
    if (!map) return text;
    for (const CImageArea& a : map->m_areas)
        text +=
            std::to_string(a.m_nShape) + a.m_strCoords.str() + "|" + a.m_strHref.str() + "|" + a.m_strAlt.str() + ";";
    return text;
}

void EditMap(const CImageMap& map, const std::uint8_t* data, std::size_t size)
{
    CImageMapEditor editor(&map);
    const int width = size > 0 ? data[0] * 4 : 100, height = size > 1 ? data[1] * 4 : 100;
    editor.Start(width, height);
    // Clicks at points of the input, each typing a link into what it selected.
    for (std::size_t i = 2; i + 1 < size && i < 42; i += 2) {
        editor.OnMouseDown(data[i] * 2 - 64, data[i + 1] * 2 - 64);
        editor.m_strLink = std::to_string(i).c_str();
        if (data[i] % 7 == 0) editor.RemoveShown();
    }
    const int objects = editor.m_drawing.GetCount();
    std::unique_ptr<CImageMap> built = editor.BuildMap();
    if (built && static_cast<int>(built->m_areas.size()) != objects) __builtin_trap();
    if (built && (built->m_areas.empty() || built->m_areas.front().m_nShape != 3)) __builtin_trap();
    if (Describe(editor.BuildMap().get()) != Describe(built.get())) __builtin_trap();
    if (built) {
        CImageAttributes attributes;
        attributes.m_strUseMap = "m";
        attributes.m_pMap = std::move(built);
        CMemoryHtmlFormatter out(false);
        attributes.WriteAttributes(nullptr, out);
    }
}

void LinkRoutines(const CString& text)
{
    CString link = text;
    GetUrlProtocolIndex(link);
    SetUrlProtocol(link, "http");
    SetUrlProtocol(link, text.Left(8));
    CString built;
    BuildUrl(built, static_cast<int>(text.GetLength() % 11) - 1, text, link);
    ImportedImageName(text);
    MapNameForPicture(text);
    ParseMapCoords(text, true);
    ParseMapCoords(text, false);
    CHyperlinkModel dlg;
    dlg.m_url = text;
    dlg.OnInitDialog();
    for (int item = 0; item < 11; ++item)
        dlg.OnSelChangeProtocol(item);
    CUrlPageModel page(false, true, text, "*.htm", CString(), true, true);
    page.OnInitDialog();
    page.OnKillActive();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CHTMLDoc page;
    page.LoadBuffer(bytes);
    for (const auto& map : page.GetImageMaps())
        EditMap(*map, data, size);
    LinkRoutines(CString(bytes.substr(0, 600)));
    return 0;
}
