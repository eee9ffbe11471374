#include "site/styles/BannerTextModel.h"

#include <algorithm>

#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/gfx/FontFaces.h"
#include "platform/imaging/ImageFile.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleGraphics.h"
#include "site/styles/StyleStrings.h"

namespace {

RECT Normalised(const RECT& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

} // namespace

CBannerTextModel::CBannerTextModel(const CString& imagePath, bool styleMode)
    : m_strOutputPath(imagePath), m_strImagePath(imagePath), m_bStyleMode(styleMode)
{
    m_desc.bPresent = 0;
    m_desc.text.Empty();
}

bool CBannerTextModel::Load(CString& error, std::vector<CString>* notes)
{
    if (m_strImagePath.IsEmpty()) {
        error = LoadResString(IDS_BANNER_IMAGE_LOAD_FAILED);
        return false;
    }
    CString reason;
    CRasterImage image;
    ImageTransparency transparency;
    int format = kImageFormatUnknown;
    if (!LoadImageFile(m_strImagePath, image, transparency, &format, &reason)) {
        error = LoadResString(IDS_BANNER_IMAGE_LOAD_FAILED);
        if (!reason.IsEmpty()) error += ": " + reason;
        return false;
    }
    // The surface loads the same file again; a file that changed in between fails here too.
    if (!m_clean.LoadImage(m_strImagePath)) {
        error = LoadResString(IDS_BANNER_IMAGE_LOAD_FAILED);
        return false;
    }
    // The image keeps its own type unless the user picks another.
    m_nOutputType = m_clean.GetFormat() == kImageFormatJpeg ? kOutputJpeg : kOutputGif;

    const RECT& stored = m_desc.rect;
    const int w = ImageWidth(), h = ImageHeight();
    m_region = RECT{};
    if (m_bStyleMode && !IsRectNull(stored) && !(RectWidth(stored) >= w && RectHeight(stored) >= h)) {
        const RECT r = Normalised(stored);
        if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || IsRectEmpty(r)) {
            if (notes) notes->push_back(LoadResString(IDS_BANNER_REGION_OUTSIDE));
        } else {
            m_region = r;
        }
    }
    if (m_desc.face.IsEmpty()) m_desc.face = "Arial";
    if (notes && !IsFontFaceInstalled(m_desc.face)) {
        CString text;
        text.Format(LoadResString(IDS_BANNER_FONT_NOT_INSTALLED), m_desc.face.c_str());
        notes->push_back(text);
    }
    m_font = CStyleGraphics::BuildFont(m_desc.face, m_desc.size, m_desc.flags);
    Redraw();
    return true;
}

void CBannerTextModel::Redraw()
{
    m_displayed = m_clean;
    if (!IsLoaded()) return;
    m_font = CStyleGraphics::BuildFont(m_desc.face, m_desc.size, m_desc.flags);
    m_displayed.SetFont(&m_font);
    if (!m_desc.text.IsEmpty())
        m_displayed.DrawAlignedText(m_desc.text, DrawingRect(), m_desc.hAlign, m_desc.vAlign, m_desc.colour,
                                    m_desc.shadowSize, m_desc.shadowColour, m_bStyleMode);
    m_displayed.SetFont(nullptr);
}

RECT CBannerTextModel::DrawingRect() const
{
    if (IsRectEmpty(m_region)) return RECT{0, 0, ImageWidth(), ImageHeight()};
    return m_region;
}

void CBannerTextModel::SetEntireRegion(bool ticked)
{
    if (ticked)
        m_region = RECT{};
    else
        m_region = RECT{1, 1, ImageWidth() - 1, ImageHeight() - 1};
}

bool CBannerTextModel::TakeBand(const RECT& band)
{
    const RECT r = Normalised(band);
    if (RectWidth(r) < kMinBand && RectHeight(r) < kMinBand) return false;
    const RECT inside = KeepInside(r, false);
    if (IsRectEmpty(inside)) return false;
    m_region = inside;
    return true;
}

void CBannerTextModel::MoveRegion(const RECT& region, bool moved)
{
    const RECT r = KeepInside(Normalised(region), moved);
    if (!IsRectEmpty(r)) m_region = r;
}

RECT CBannerTextModel::KeepInside(RECT r, bool keepSize) const
{
    const int minX = 1, minY = 1, maxX = ImageWidth() - 1, maxY = ImageHeight() - 1;
    if (keepSize) {
        const int w = std::min<int>(RectWidth(r), maxX - minX), h = std::min<int>(RectHeight(r), maxY - minY);
        const int left = std::clamp<int>(r.left, minX, std::max(minX, maxX - w));
        const int top = std::clamp<int>(r.top, minY, std::max(minY, maxY - h));
        return RECT{left, top, left + w, top + h};
    }
    r.left = std::max<LONG>(r.left, minX);
    r.top = std::max<LONG>(r.top, minY);
    r.right = std::min<LONG>(r.right, maxX);
    r.bottom = std::min<LONG>(r.bottom, maxY);
    return r;
}

WORD CBannerTextModel::FlagsFor(int weight, bool italic, bool underline, bool strikeOut)
{
    WORD flags = 0;
    if (weight == FW_BOLD) flags |= kStyleFontBold;
    if (italic) flags |= kStyleFontItalic;
    if (underline) flags |= kStyleFontUnderline;
    if (strikeOut) flags |= kStyleFontStrikeOut;
    return flags;
}

void CBannerTextModel::SetFont(const CString& face, int points, int weight, bool italic, bool underline, bool strikeOut,
                               COLORREF colour)
{
    m_desc.face = face.Left(LF_FACESIZE - 1);
    m_desc.size = points;
    m_desc.flags = FlagsFor(weight, italic, underline, strikeOut);
    m_desc.colour = colour;
    Redraw();
}

LOGFONT CBannerTextModel::GetFont() const
{
    return CStyleGraphics::BuildFont(m_desc.face, m_desc.size, m_desc.flags);
}

CString CBannerTextModel::WithTypeExtension(const CString& name, int type)
{
    const char* ext = type == kOutputJpeg ? ".jpg" : ".gif";
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    const int dot = name.ReverseFind('.');
    if (dot > slash) return name.Left(dot) + ext;
    return name + ext;
}

CString CBannerTextModel::DefaultOutputName() const
{
    const int slash = m_strImagePath.ReverseFind('/');
    if (slash < 0) return m_strImagePath;
    return WithTypeExtension(m_strImagePath.Left(slash + 1) + "untitled1", m_nOutputType);
}

void CBannerTextModel::StoreRegion()
{
    m_desc.rect = IsRectEmpty(m_region) ? RECT{0, 0, ImageWidth(), ImageHeight()} : m_region;
}

bool CBannerTextModel::SaveImage(CString& error) const
{
    const int format = m_nOutputType == kOutputJpeg ? kImageFormatJpeg : kImageFormatGif;
    if (!IsLoaded() || m_strOutputPath.IsEmpty() ||
        SaveImageFile(m_strOutputPath, m_displayed.GetImage(), m_displayed.GetTransparency(), format) != 1) {
        error = LoadResString(IDS_BANNER_IMAGE_SAVE_FAILED);
        return false;
    }
    return true;
}
