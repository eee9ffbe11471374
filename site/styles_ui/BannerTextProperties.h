#pragma once
// The banner text sheet: a preview of the image with the text drawn on it (dragging on it sets
// the region the text is aligned in) above the General, Font, Shadow and, for an image file,
// Image pages. The pages are thin over CBannerTextModel, which draws exactly as the page
// generator does.

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

#include "site/styles/BannerTextModel.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"

class CBannerTextProperties;
class wxStaticText;

// The preview: the drawn image, fitted to the window or at its actual size with scroll bars.
class CBannerPreviewWnd : public wxScrolledCanvas
{
public:
    enum { kFitToWindow = 0, kActualSize = 1 };
    CBannerPreviewWnd(wxWindow* parent, int id, CBannerTextProperties& sheet);

    // The model's image changed: the bitmap is made again and the window repainted.
    void ImageChanged();
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    double GetScale() const { return m_dScale; }

    // Window and image pixels, as the mode and the scroll position map them.
    wxPoint ToImage(const wxPoint& window) const;
    wxPoint ToWindow(const wxPoint& image) const;
    // A press, drag and release as the mouse makes them (tests call these directly).
    void PressAt(const wxPoint& window);
    void DragTo(const wxPoint& window);
    void ReleaseAt(const wxPoint& window);

private:
    enum class Drag { None, Band, Move, Resize };
    void OnPaint(wxPaintEvent&);
    void OnSize(wxSizeEvent&);
    void OnMouse(wxMouseEvent& event);
    void LayScrollBars();
    wxRect DisplayedImage() const;
    wxRect RegionOnWindow(const RECT& region) const;
    RECT DragRegion(const wxPoint& window) const;

    CBannerTextProperties& m_sheet;
    wxBitmap m_bitmap;
    wxBitmap m_scaled;
    int m_nMode = kFitToWindow;
    double m_dScale = 1.0;
    Drag m_drag = Drag::None;
    wxPoint m_start;      // image pixels
    RECT m_startRegion{}; // the region when the drag began
    int m_corner = 0;     // the corner being resized: 0 top left, 1 top right, 2 bottom right, 3 bottom left
    RECT m_band{};        // image pixels, while dragging
};

class CBTGeneralPage : public CPropertyPage
{
public:
    enum {
        IDD = 1555,
        IDC_TEXT = 1169,
        IDC_HORIZONTAL = 1134,
        IDC_VERTICAL = 1133,
        IDC_ENTIRE = 1170,
        IDC_FIT = 1175,
        IDC_ACTUAL = 1176
    };
    explicit CBTGeneralPage(CBannerTextProperties& sheet);
    void ShowEntireRegion(bool ticked);

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CBannerTextProperties& m_sheet;
};

class CBTFontPage : public CPropertyPage
{
public:
    enum { IDD = 266, IDC_FACE = 1127, IDC_SIZE = 1128, IDC_FONT = 1125, IDC_SWATCH = 1131 };
    explicit CBTFontPage(CBannerTextProperties& sheet);
    // What the font dialog gave, as OK of the dialog stores it.
    void TakeFont(const wxFont& font, const wxColour& colour);

protected:
    bool BuildPage(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnFontButton();
    CBannerTextProperties& m_sheet;
};

class CBTShadowPage : public CPropertyPage
{
public:
    enum { IDD = 1556, IDC_SIZE = 1172, IDC_COLOR = 1168, IDC_SWATCH = 1174 };
    explicit CBTShadowPage(CBannerTextProperties& sheet);

protected:
    bool BuildPage(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CBannerTextProperties& m_sheet;
};

class CBTImagePage : public CPropertyPage
{
public:
    enum {
        IDD = 1554,
        IDC_NAME = 1177,
        IDC_GIF = 1178,
        IDC_JPEG = 1179,
        IDC_WIDTH = 1230,
        IDC_HEIGHT = 1231,
        IDC_COLORS = 1232,
        IDC_BYTES = 1233
    };
    explicit CBTImagePage(CBannerTextProperties& sheet);

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void ChooseType(int type);
    CBannerTextProperties& m_sheet;
};

class CBannerTextProperties : public CNoApplyPropertySheet
{
public:
    // `noImagePage` set: style mode (the caller takes the description; nothing is written).
    CBannerTextProperties(const char* caption, const CString& imagePath, BOOL noImagePage, wxWindow* parent = nullptr,
                          UINT selectPage = 0);

    // Loads the image first: one that cannot be read is reported and the sheet ends at once
    // with IDCANCEL. Notes about the description (a region outside the image, a font that is
    // not installed) are shown before the sheet opens.
    int DoModal() override;
    // The same for a sheet shown without its own loop (tests); false when the image failed.
    bool Open();

    BOOL OnCommand(int id) override;

    CBannerTextModel m_model;
    BOOL m_bNoImagePage;

    CBannerPreviewWnd* GetPreview() const { return m_pPreview; }
    CBTGeneralPage& GeneralPage() { return m_general; }
    CBTFontPage& FontPage() { return m_font; }
    // Draws again and repaints after a change of any page.
    void RedrawPreview();
    void UpdateRegionReadout(const RECT& rect, bool clear);
    wxString GetPositionReadout() const;

protected:
    BOOL OnInitDialog() override;

private:
    bool LoadImage();
    bool SaveImage();

    CBTGeneralPage m_general;
    CBTFontPage m_font;
    CBTShadowPage m_shadow;
    CBTImagePage m_image;
    CBannerPreviewWnd* m_pPreview = nullptr;
    wxStaticText* m_pPosition = nullptr;
    wxStaticText* m_pSize = nullptr;
    bool m_loaded = false;
};

// Opens the sheet on an image file in image mode (the application's banner text command and
// the page properties' Advanced... button): the text drawn on the image is saved to it, or to
// the file named on the Image page. `text` is the text to start with and receives the text of
// an OK. Returns IDOK or IDCANCEL.
int RunBannerTextProperties(wxWindow* parent, const char* caption, const CString& imagePath, CString& text);

// The application's banner text command: asks for an existing image file, starting in the
// installation's "styles" folder, and opens the sheet on it ("Banner Text Properties").
// Returns IDCANCEL when no file was chosen.
int RunEditBannerText(wxWindow* owner, const CString& installFolder);

// The wx bitmap of a picture.
wxBitmap BitmapFromRaster(const CRasterImage& image);
