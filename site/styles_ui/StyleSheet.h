#pragma once
// The style sheet editor: a property sheet over CStyleSheetModel with the Style, Banners,
// Images, Colors and Options pages. OK saves the style; a refused save keeps the sheet open on
// the page concerned.

#include "site/styles/StyleSheetModel.h"
#include "site/styles_ui/StyleSheetPages.h"
#include "ui/base/NoApplyPropertySheet.h"

class wxListCtrl;

class CStyleSheet : public CNoApplyPropertySheet
{
public:
    // `stylesFolder` ends in "/". Caption 10000 "New Style Sheet" or 10001 "Edit Style Sheet".
    CStyleSheet(UINT captionId, wxWindow* parent, UINT selectPage, const CString& stylesFolder);
    CStyleSheet(const char* caption, wxWindow* parent, UINT selectPage, const CString& stylesFolder);

    void InitDefaults();

    // The gallery's list, to find a name that is taken; may stay null.
    wxListCtrl* m_pGalleryList = nullptr;
    CStyleSheetModel m_model;

    // Editing: the style's page and style file are read first; a style that cannot be read is
    // reported and the sheet ends with IDCANCEL without opening.
    int DoModal() override;
    // The same for a sheet shown without its own loop (tests).
    bool Open();

    BOOL OnCommand(int id) override;
    void OnOK();
    // The style's name after a save.
    const CString& GetSavedName() const { return m_model.m_strName; }

    // Asks for an image file ("Ruler", "Bullet", "Background", "Banner", ...): its full path, or
    // an empty text. Editing a style asks first whether to replace the image.
    CString ImportStyleImage(const char* kind);
    // The title as the name edit keeps it: the caption without its name part, " - " and the name.
    void ShowNameInTitle(const CString& name);

private:
    bool LoadForEditing();

    CStyleGeneral m_general;
    CStyleBanners m_banners;
    CStyleImages m_images;
    CStyleColors m_colors;
    CStyleOptions m_options;
    bool m_loaded = false;
};
