#pragma once
// The "Image Properties" sheet without its windows: the values of its four pages (the picture's
// location, alignment, activation and properties), loaded from an image and its enclosing link,
// the checks of its OK button, and the result the page view applies: an attribute record, a
// link address and a link target.

#include <functional>
#include <memory>

#include "editor/imagelink/LinkModels.h"
#include "elements/Image.h"
#include "platform/gfx/GdiTypes.h"

class CAnchor;

namespace ImageStrings {
constexpr UINT HyperlinkWarning = 61243;
constexpr UINT CannotDisplay = 61290;
constexpr UINT Caption = 61342;
} // namespace ImageStrings

// How big the picture a link names is; false when it cannot be loaded.
using PictureMeasurer = std::function<bool(const CString& link, SIZE& size)>;
// Measures a picture file on disk: a "file://" link or an absolute path as it stands, any other
// link relative to `baseFolder` (the folder of the page being edited).
bool MeasurePictureFile(const CString& link, const CString& baseFolder, SIZE& size);
// The file a link names: absolute paths and "file://" links as they stand, others below baseFolder.
CString PictureFileOfLink(const CString& link, const CString& baseFolder);

// One button of the Alignment page and the code it stands for.
struct ImageAlignButton
{
    int id;
    const char* label;
    int code;
};
extern const ImageAlignButton kImageAlignButtons[6];

// What OK asks when the sheet's values may not be what the user meant.
// The Activation page's hyperlink does not name a page (".htm"): keep it, change it (back to that
// page) or cancel the sheet.
enum class LinkNotPage { Keep, Change, CancelSheet };
struct CLinkNotPageRequest : CUserDecision<CLinkNotPageRequest, LinkNotPage>
{
    CLinkNotPageRequest() : CUserDecision(LinkNotPage::Change) {}
    CString link;
};
// The picture cannot be shown (missing or unreadable): keep it, or change it on the URL page.
enum class PictureNotShown { Keep, Change };
struct CPictureNotShownRequest : CUserDecision<CPictureNotShownRequest, PictureNotShown>
{
    CPictureNotShownRequest() : CUserDecision(PictureNotShown::Change) {}
    CString link;
};
// The size is above the limit: change it on the Properties page, or cancel the sheet.
enum class PictureTooBig { Change, CancelSheet };
struct CPictureTooBigRequest : CUserDecision<CPictureTooBigRequest, PictureTooBig>
{
    CPictureTooBigRequest() : CUserDecision(PictureTooBig::Change) {}
    int width = 0, height = 0;
};

class CImagePropertiesModel
{
public:
    // Activation modes.
    static constexpr int MappedImage = 0, Hyperlink = 1, NoActivation = 2;
    // The sheet's pages.
    enum Page { UrlPage, AlignmentPage, ActivationPage, PropertiesPage };

    // An existing image (with the link around it, if any), or a new one (image null).
    CImagePropertiesModel(CImage* image, const CAnchor* anchor, bool inputImage = false);

    bool HasActivationPage() const { return !m_bInputImage; }
    // The index of a page in the sheet (the Activation page is missing for an image input).
    int PageIndex(Page page) const;
    // The Alignment page's button for the code, or 0 for a code no button stands for.
    int AlignButtonOfCode() const;

    // The Properties page becomes active: unset sizes take the picture's.
    void OnPropertiesActive();
    // What OK pressed (after the active page agreed to be left) comes to: the sheet applies its
    // values, is cancelled, or stays open on `stayOn`, with what the user is told.
    enum class SheetEnd { Stay, Apply, Cancel };
    struct Check
    {
        SheetEnd end = SheetEnd::Apply;
        Page stayOn = UrlPage;
        CUserResult told;
    };
    Check CheckOK(CUserRequests& requests);
    // The result (after OK).
    CUserResult GetAttributes(CImageAttributes& out, CString& link, CString& target, const SiteLinkContext& context,
                              CUserRequests& requests);

    // The picture the map editor draws over; fails, telling so, when it is missing.
    CUserResult MapPictureFile(const CString& baseFolder, CString& file) const;
    // The map editor's result, named after the picture file.
    void TakeEditedMap(std::unique_ptr<CImageMap> map, const CString& pictureFile);
    // The hyperlink chosen with the Activation page's button, made site-relative.
    CUserResult SetHyperlinkFromSheet(const CString& link, const SiteLinkContext& context, CUserRequests& requests);

    bool m_bInputImage;
    bool m_bExisting;
    CUrlPageModel m_urlPage;
    int m_nAlign = 0;
    CString m_strAlt;
    int m_nBorder = 0, m_nVSpace = 0, m_nHSpace = 0, m_nWidth = 0, m_nHeight = 0;
    int m_nActivation = NoActivation;
    CString m_strMapFile, m_strHyperlink;
    std::unique_ptr<CImageMap> m_pMap;
    PictureMeasurer m_measure;
};
