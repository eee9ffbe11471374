/*
 * Turns a laid-out line list into plain text, with one row for the page, one for each line and an
 * indented one for each box, so that layouts can be compared as strings. It also provides a host
 * that finds pictures in a given folder and reads their sizes from the image files.
 */
#include "tests/tools/layout-dump/LayoutDump.h"

#include <cstdio>

#include "elements/Element.h"
#include "elements/Lists.h"
#include "elements/TString.h"
#include "platform/imaging/ImageFile.h"
#include "view/LineList.h"

namespace {
// The result is cut at 255 characters, so text of unknown length is appended by the callers
// instead of being formatted here.
std::string Printf(const char* format, auto... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// The box's characters, with tab and line feed made visible.
std::string BoxText(const CLayoutBox& box)
{
    const CHtmlNode* node = box.GetElement();
    // A bullet's number or symbol, so that numbering shows in the dump.
    if (node && node->IsType(ElementType::Bullet)) {
        std::string out;
        for (const char c : std::string(static_cast<const CBullet*>(node)->m_strText))
            out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c)
                                                        : Printf("\\x%02X", static_cast<unsigned char>(c));
        return " \"" + out + "\"";
    }
    if (!node || !node->IsType(ElementType::TString)) return {};
    const CString& text = static_cast<const CTString*>(node)->GetText();
    std::string out;
    // The end is exclusive: start 2 and end 5 show characters 2, 3 and 4. The length check guards
    // against a range beyond the text.
    for (int i = box.GetStart(); i < box.GetEnd() && i < text.GetLength(); ++i) {
        const char c = static_cast<const char*>(text)[i];
        out += c == '\t' ? std::string("\\t") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return " \"" + out + "\"";
}
} // namespace

std::string DumpLineList(const CLineList& list)
{
    std::string out =
        Printf("page lines=%d height=%d width=%d\n", list.GetLineCount(), list.m_nContentHeight, list.m_nContentWidth);
    int index = 0;
    for (const auto& line : list.GetLines()) {
        out += Printf("line %d x=%d y=%d w=%d h=%d ascent=%d spacing=%d%s\n", index++, line->m_x, line->GetTop(),
                      line->m_nWidth, line->m_nHeight, line->m_nAscent, line->m_nSpacingBelow,
                      line->m_bSoftBreak ? " soft" : "");
        for (const auto& box : line->GetBoxes()) {
            const CHtmlNode* node = box->GetElement();
            out += Printf("  %s x=%d y=%d w=%d h=%d [%d,%d)", node ? node->GetClassName() : "?", box->m_x,
                          box->GetTop(), box->m_nWidth, box->m_nHeight, box->GetStart(), box->GetEnd());
            out += BoxText(*box) + (box->HasNameMarker() ? " marker" : "") + "\n";
        }
    }
    return out;
}

CPicturesBesideHost::CPicturesBesideHost(const std::string& folder) : m_folder(folder)
{
    // The callback keeps a pointer to this object, so it must not be used after the host is gone.
    m_pictures.m_resolve = [this](const CString& src) { return CString(PathOf(src).c_str()); };
}

std::string CPicturesBesideHost::PathOf(const CString& src) const
{
    // No separator is added, so the folder must end with one: "pics/" and "a.png" give
    // "pics/a.png". The length is tested before the first character is read.
    return src.GetLength() > 0 && src[0] == '/' ? std::string(src) : m_folder + std::string(src);
}

bool CPicturesBesideHost::GetPictureSize(const CString& src, SIZE& size) const
{
    ImageFileInfo info;
    // On failure `size` keeps the caller's value.
    if (!GetImageFileInfo(PathOf(src).c_str(), info)) return false;
    size = SIZE{info.width, info.height};
    return true;
}
