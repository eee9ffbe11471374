#pragma once
// A line of text laid over a banner or button image, without its windows: the image with the
// text drawn on it exactly as the page generator draws a style graphic, the region the text is
// aligned in and its rules, the font taken from a font dialog, and the image written back.
//
// Style mode describes a style graphic: nothing is written, the caller takes the description.
// Image mode draws into an image file: the result is saved as GIF or JPEG.

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/imaging/ImageSurface.h"
#include "site/styles/StyleSheetModel.h"

class CBannerTextModel
{
public:
    // The smallest rubber band taken as a region, on at least one side.
    static constexpr int kMinBand = 8;
    enum OutputType { kOutputGif = 0, kOutputJpeg = 1 };

    CBannerTextModel(const CString& imagePath, bool styleMode);

    // The description the caller hands in and reads back after OK.
    CStyleTextDescription m_desc;

    // Loads the image and prepares the region and the font from the description. False, with
    // "Image loading failed" in `error`, when the image cannot be read. Problems that leave the
    // text editable (a region outside the image, a font not installed) come back in `notes`.
    bool Load(CString& error, std::vector<CString>* notes = nullptr);
    bool IsLoaded() const { return !m_clean.GetImage().IsNull(); }
    int ImageWidth() const { return m_clean.GetImage().Width(); }
    int ImageHeight() const { return m_clean.GetImage().Height(); }
    int ImageFormat() const { return m_clean.GetFormat(); }
    bool IsStyleMode() const { return m_bStyleMode; }
    const CString& GetImagePath() const { return m_strImagePath; }

    // The image with the text drawn on it, as it will be written (style mode: as the page
    // generator will draw it, a text too wide for its region shortened with the ellipsis).
    void Redraw();
    const CRasterImage& GetDisplayed() const { return m_displayed.GetImage(); }

    // The region, in image pixels; empty for the whole image.
    const RECT& GetRegion() const { return m_region; }
    bool IsEntireRegion() const { return IsRectEmpty(m_region); }
    // "Entire Region": ticked empties the region, cleared sets it one pixel inside the image.
    void SetEntireRegion(bool ticked);
    // A rubber band from the mouse (any corner order): taken when it spans at least kMinBand on
    // one side, kept inside the image. False (the region unchanged) otherwise.
    bool TakeBand(const RECT& band);
    // A region moved or resized with the tracker: normalised and kept inside the image with a
    // one-pixel margin; a moved region keeps its size.
    void MoveRegion(const RECT& region, bool moved);
    // The rectangle the text is aligned in: the region, or the whole image.
    RECT DrawingRect() const;

    // Font dialog results: the face, the size in points and the flags, rebuilt from scratch
    // (bold exactly when the weight is 700).
    void SetFont(const CString& face, int points, int weight, bool italic, bool underline, bool strikeOut,
                 COLORREF colour);
    static WORD FlagsFor(int weight, bool italic, bool underline, bool strikeOut);
    // The font the text is drawn with (height in points).
    LOGFONT GetFont() const;

    // Image mode output: the file and its type. They start as the image itself in its own type.
    CString m_strOutputPath;
    int m_nOutputType = kOutputGif;
    // The Image page's first name: the image's folder and "untitled1" with the image's own type.
    CString DefaultOutputName() const;
    // The name with its extension (from the file name's last ".") replaced by the type's, or
    // the type's appended when it has none.
    static CString WithTypeExtension(const CString& name, int type);

    // OK in style mode: the region stored into the description, the whole image when empty.
    void StoreRegion();
    // OK or Apply in image mode: writes the drawn image. False with "Image saving failed".
    bool SaveImage(CString& error) const;

private:
    RECT KeepInside(RECT region, bool keepSize) const;

    CString m_strImagePath;
    bool m_bStyleMode;
    CImageSurface m_clean;
    CImageSurface m_displayed;
    LOGFONT m_font{};
    RECT m_region{};
};
