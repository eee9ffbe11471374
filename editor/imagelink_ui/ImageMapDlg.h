#pragma once
// The "Image Map Editor" dialog and its drawing window: the picture with the hot spots drawn over
// it, where the user selects, draws (rectangles, circles, polygons) and removes them.

#include <functional>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/scrolwin.h>

#include "editor/imagelink/ImageMapEditor.h"
#include "ui/base/ContextHelpDialog.h"

// The drawing surface. It keeps the drawing of the editor's model and reports what the user does.
class CMapDrawCtrl : public wxScrolledCanvas
{
public:
    CMapDrawCtrl(wxWindow* parent, int id, CImageMapEditor& model);

    // Loads the picture (a missing or unreadable one leaves a blank area of a default size) and
    // answers its size.
    wxSize LoadPicture(const CString& file);

    // Left press in select mode, pointer moves, a new object and the Delete key.
    std::function<void(int x, int y)> m_onMouseDown;
    std::function<void(int x, int y)> m_onMouseMove;
    std::function<void()> m_onObjectCreated;
    std::function<void()> m_onDeleteKey;

    // Drawing as the mouse would: a press, moves and a release at picture coordinates (the
    // window's mouse handlers call these; tests too).
    void Press(int x, int y);
    void Drag(int x, int y);
    void Release(int x, int y);
    void DoubleClick(int x, int y);
    // Paints the picture and the shapes with the picture's top left corner at `origin`.
    void PaintTo(wxDC& dc, const wxPoint& origin);

private:
    void OnPaint(wxPaintEvent& event);
    wxPoint PicturePoint(const wxMouseEvent& event) const;
    void Finish(const CMapShape& shape);

    CImageMapEditor& m_model;
    wxBitmap m_picture;
    bool m_dragging = false;
    wxPoint m_start, m_end;
    std::vector<POINT> m_polygon; // the polygon being drawn
};

class CImageMapDlg : public CContextHelpDialog
{
public:
    enum {
        IDD = 1538,
        IDC_DRAW = 1000,
        IDC_REMOVE = 1003,
        IDC_BROWSE = 1004,
        IDC_SHAPE = 1005,
        IDC_LINK = 1006,
        IDC_POINTER = 1007,
        IDC_RECTANGLE = 1008,
        IDC_CIRCLE = 1009,
        IDC_POLYGON = 1010,
        IDC_STATUS = 1011,
        IDC_ALT = 1012
    };
    CImageMapDlg(wxWindow* parent, CImageMapEditor& model);
    BOOL OnCommand(int id) override;

    CMapDrawCtrl* GetDrawing() const { return m_pDraw; }
    CImageMapEditor& m_model;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ReadFields();
    void ShowFields();
    void SetMode(int mode);
    CMapDrawCtrl* m_pDraw = nullptr;
};

// Runs the editor over model.m_strPictureFile; true on OK with the new map in model.m_pResult.
bool RunImageMapDialog(wxWindow* parent, CImageMapEditor& model);
