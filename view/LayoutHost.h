#pragma once
// What laying out and painting a page asks of whoever shows it, in one object handed in with the
// page: where the pictures the page names are found and how big they are, the faces of the text
// formats, and whether the page's background picture is shown. The page carries its host
// (CHTMLDoc::SetLayoutHost; a table cell's page answers with its table's page's), so that every
// step of layout and paint reaches the same one, however it was started; a page nobody hosts is
// laid out and painted for the default host.

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"
#include "view/ImageRef.h"
#include "view/LayoutFonts.h"

class CHtmlNode;
class CHTMLDoc;

class ILayoutHost
{
public:
    virtual ~ILayoutHost() = default;
    // Where the pictures the page names are found (the image elements' and the background's).
    virtual const CImageSite& GetPictureSite() const = 0;
    // How big the picture of an image source is; false when it cannot be told (the picture then
    // takes the placeholder's size).
    virtual bool GetPictureSize(const CString& src, SIZE& size) const = 0;
    // The face and style of each text format, for text in the "Default" face.
    virtual const CTextFormatFaces& GetTextFormatFaces() const = 0;
    // View > Background Image: whether the page shows its background picture.
    virtual bool ShowsBackgroundPicture() const = 0;
};

// A host whose answers are set on it: the page view's, and the base of a test's own.
// Its picture sizes are those of the pictures its site finds (none without a resolver).
class CLayoutHost : public ILayoutHost
{
public:
    const CImageSite& GetPictureSite() const override { return m_pictures; }
    bool GetPictureSize(const CString& src, SIZE& size) const override;
    const CTextFormatFaces& GetTextFormatFaces() const override { return m_faces; }
    bool ShowsBackgroundPicture() const override { return m_bShowsBackground; }

    CImageSite m_pictures;
    CTextFormatFaces m_faces;
    bool m_bShowsBackground = true;
};

// The host of a page nobody hosts: pictures by their names as written (the background by the
// path resolved when the page was read) from the program's cache, every undeclared picture size
// the placeholder's, the default faces, the background picture shown.
const ILayoutHost& DefaultLayoutHost();

// The host the node's page carries, else the default one.
const ILayoutHost& LayoutHostOf(const CHtmlNode& node);
const ILayoutHost& LayoutHostOf(const CHTMLDoc& page);
