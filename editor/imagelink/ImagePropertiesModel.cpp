/*
 * Loads an image's settings into editable values, checks them when OK is pressed and writes them
 * to a fresh attribute record. The constructor does the loading, CheckOK decides how the sheet
 * ends, and GetAttributes belongs after it because CheckOK fills in sizes that are still unset.
 * Picture sizes come through the m_measure callback; while none is set, a picture counts as one
 * that cannot be measured.
 */
#include "editor/imagelink/ImagePropertiesModel.h"

#include "editor/imagelink/ImageMapEditor.h"
#include "editor/imagelink/SiteLinks.h"
#include "elements/Inline.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/imaging/ImageFile.h"
#include "platform/localserver/Location.h"

const ImageAlignButton kImageAlignButtons[6] = {
    {1612, "&Top", 5},  {1614, "&Middle", 6}, {1613, "&Bottom", 7},
    {1032, "&Left", 1}, {1034, "&Right", 3},  {1636, "&Default", 0},
};

namespace {
constexpr int kMaxImageSide = 10000;
const char* const kNotAccessible = "File not accessible: %s";
} // namespace

// The two parts are joined without a separator, so baseFolder has to end in one: "/site/" and
// "img/a.gif" give "/site/img/a.gif". An empty link stays empty instead of naming the folder.
CString PictureFileOfLink(const CString& link, const CString& baseFolder)
{
    CString path = link;
    if (PathBeginsWith(path, "file://")) path = FileOfUrlPath(StripFileUrlPrefix(path));
    if (path.IsEmpty() || path[0] == '/') return path;
    return baseFolder + path;
}

bool MeasurePictureFile(const CString& link, const CString& baseFolder, SIZE& size)
{
    ImageFileInfo info;
    if (link.IsEmpty() || !GetImageFileInfo(PictureFileOfLink(link, baseFolder), info)) return false;
    // The size is written before it is judged, so a picture with a zero side changes the caller's
    // size although the answer is false.
    size.cx = info.width;
    size.cy = info.height;
    return info.width > 0 && info.height > 0;
}

CImagePropertiesModel::CImagePropertiesModel(CImage* image, const CAnchor* anchor, bool inputImage)
    : m_bInputImage(image ? image->m_bInputImage != 0 : inputImage), m_bExisting(image != nullptr),
      m_urlPage(true, image != nullptr, image ? image->GetAttributes().m_strSrc : CString(), "*.gif", CString(),
                image != nullptr, false)
{
    if (!image) return;
    const CImageAttributes& a = image->GetAttributes();
    m_nAlign = a.m_nAlign;
    m_strAlt = a.m_strAlt;
    m_nBorder = a.m_nBorder;
    m_nVSpace = a.m_nVSpace;
    m_nHSpace = a.m_nHSpace;
    m_nWidth = a.m_nWidth;
    m_nHeight = a.m_nHeight;
    // An image input has no Activation page, so its link and map are not loaded and m_nActivation
    // stays NoActivation.
    if (m_bInputImage) return;
    if (anchor) {
        m_nActivation = a.m_bIsMap ? MappedImage : Hyperlink;
        (m_nActivation == MappedImage ? m_strMapFile : m_strHyperlink) = anchor->GetLink().m_strHref;
    }
    // Looked at after the anchor, so the map wins when an image has both. The model takes its own
    // copy, which keeps edits away from the image until the result is applied.
    if (const CImageMap* map = image->GetImageMap()) {
        m_nActivation = MappedImage;
        m_pMap = std::make_unique<CImageMap>(*map);
    }
}

int CImagePropertiesModel::PageIndex(Page page) const
{
    switch (page) {
    case UrlPage: return 0;
    case AlignmentPage: return 1;
    case ActivationPage: return HasActivationPage() ? 2 : -1;
    case PropertiesPage: return HasActivationPage() ? 3 : 2;
    }
    return -1;
}

int CImagePropertiesModel::AlignButtonOfCode() const
{
    for (const ImageAlignButton& b : kImageAlignButtons)
        if (b.code == m_nAlign) return b.id;
    return 0;
}

void CImagePropertiesModel::OnPropertiesActive()
{
    SIZE size{0, 0};
    if (!m_measure || !m_measure(m_urlPage.m_strLink, size)) return;
    // Each side is filled on its own, without scaling: width 50 and height 0 over a 200 by 100
    // picture give 50 by 100.
    if (m_nWidth < 1) m_nWidth = size.cx;
    if (m_nHeight < 1) m_nHeight = size.cy;
}

CImagePropertiesModel::Check CImagePropertiesModel::CheckOK(CUserRequests& requests)
{
    const auto stay = [](Page page, CUserResult told = {}) { return Check{SheetEnd::Stay, page, std::move(told)}; };
    if (m_urlPage.m_strLink.IsEmpty() && !m_urlPage.m_bLock)
        return stay(UrlPage, CUserResult().Tell(CUserNotice{
                                 NoticeKind::Stop, LoadResString(LinkStrings::UrlNotSpecified), 0, kEditorCaption}));
    if (HasActivationPage() && m_nActivation == Hyperlink) {
        // Everything from the last dot is compared, so "a.HTM" passes, while "a.html" or a text
        // without a dot raises the question.
        int dot = m_strHyperlink.ReverseFind('.');
        if (dot < 0 || m_strHyperlink.Mid(dot).CompareNoCase(".htm") != 0) {
            CLinkNotPageRequest request;
            request.link = m_strHyperlink;
            switch (Decide(requests, request)) {
            case LinkNotPage::CancelSheet: return {SheetEnd::Cancel, UrlPage, {}};
            case LinkNotPage::Change: return stay(ActivationPage);
            case LinkNotPage::Keep: break;
            }
        }
    }
    SIZE size{0, 0};
    if (!m_measure || !m_measure(m_urlPage.m_strLink, size)) {
        // A locked page cannot send the user back to change the link, so an unmeasurable picture
        // is applied without asking.
        if (m_urlPage.m_bLock) return {SheetEnd::Apply, UrlPage, {}};
        CPictureNotShownRequest request;
        request.link = m_urlPage.m_strLink;
        // Keep ends the check here, so the size limit is not tested and unset sizes stay unset.
        if (Decide(requests, request) == PictureNotShown::Keep) return {SheetEnd::Apply, UrlPage, {}};
        return stay(UrlPage);
    }
    if (m_nWidth > kMaxImageSide || m_nHeight > kMaxImageSide) {
        CPictureTooBigRequest request;
        request.width = m_nWidth;
        request.height = m_nHeight;
        if (Decide(requests, request) == PictureTooBig::CancelSheet) return {SheetEnd::Cancel, UrlPage, {}};
        return stay(PropertiesPage);
    }
    if (m_nWidth < 1) m_nWidth = size.cx;
    if (m_nHeight < 1) m_nHeight = size.cy;
    return {SheetEnd::Apply, UrlPage, {}};
}

CUserResult CImagePropertiesModel::GetAttributes(CImageAttributes& out, CString& link, CString& target,
                                                 const SiteLinkContext& context, CUserRequests& requests)
{
    // This works on the page's link in place, so it has to run before the link is copied into
    // m_strSrc.
    CUserResult told = MakeSiteRelativeLink(m_urlPage.m_strLink, context, requests);
    out = CImageAttributes();
    out.m_strSrc = m_urlPage.m_strLink;
    out.m_nAlign = m_nAlign;
    out.m_strAlt = m_strAlt;
    out.m_nBorder = m_nBorder;
    out.m_nVSpace = m_nVSpace;
    out.m_nHSpace = m_nHSpace;
    out.m_nWidth = m_nWidth;
    out.m_nHeight = m_nHeight;
    link.Empty();
    if (HasActivationPage()) {
        if (m_nActivation == MappedImage) {
            // The record gets its own copy of the map, with the use-map name taken from it so that
            // the two agree. Without a map neither is set.
            if (m_pMap) {
                out.m_pMap = std::make_unique<CImageMap>(*m_pMap);
                out.m_strUseMap = m_pMap->m_strName;
            }
        } else if (m_nActivation == Hyperlink)
            link = m_strHyperlink;
    }
    target = m_urlPage.m_strTargetFrame;
    return told;
}

CUserResult CImagePropertiesModel::MapPictureFile(const CString& baseFolder, CString& file) const
{
    const CString& link = m_urlPage.m_strLink;
    file = PictureFileOfLink(link, baseFolder);
    if (!FileExists(file)) {
        file.Empty();
        CString text;
        // The message shows the link as entered, not the path it was resolved to.
        text.Format(kNotAccessible, link.c_str());
        return CUserResult().Tell(text, NoticeKind::Stop).Fail();
    }
    return {};
}

void CImagePropertiesModel::TakeEditedMap(std::unique_ptr<CImageMap> map, const CString& pictureFile)
{
    m_pMap = std::move(map);
    // The name is set anew on each edit, replacing the one the map came with. A null map simply
    // drops the current one.
    if (m_pMap) m_pMap->m_strName = MapNameForPicture(pictureFile);
}

CUserResult CImagePropertiesModel::SetHyperlinkFromSheet(const CString& link, const SiteLinkContext& context,
                                                         CUserRequests& requests)
{
    m_strHyperlink = link;
    return MakeSiteRelativeLink(m_strHyperlink, context, requests);
}
