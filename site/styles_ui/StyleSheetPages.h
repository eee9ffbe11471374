/*
 * Declares the pages that CStyleSheet holds as members and adds to itself. Each keeps a reference
 * to that sheet and reaches the model through it, so a page cannot be used apart from its sheet.
 * Edits go into the model while the sheet is open, and saving them is left to the sheet.
 */
#pragma once
// The five pages of the style sheet editor. Each is a thin view of the sheet's CStyleSheetModel:
// its controls read and write the model's fields.

#include "site/styles/StyleSheetModel.h"
#include "ui/base/PropertyPage.h"

// A forward declaration is enough for the references below, and StyleSheet.h must include this
// header because it holds the pages by value.
class CStyleSheet;

class CStyleGeneral : public CPropertyPage
{
public:
    enum { IDD = 1560, IDC_NAME = 1001 };
    explicit CStyleGeneral(CStyleSheet& sheet);

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CStyleSheet& m_sheet;
};

class CStyleBanners : public CPropertyPage
{
public:
    enum { IDD = 1563 };
    // Per slot (banner, menu, menu on, submenu, submenu on): the image edit, Import, Properties.
    static const int kImageIds[kStyleSlotCount];
    // These arrays are parallel and indexed by slot; a new slot needs an entry in each, in the
    // same position.
    static const int kImportIds[kStyleSlotCount];
    static const int kPropertiesIds[kStyleSlotCount];
    static const char* const kCaptions[kStyleSlotCount];
    static const char* const kImportNames[kStyleSlotCount];
    explicit CStyleBanners(CStyleSheet& sheet);

    // `slot` indexes the arrays unchecked, so it must be from 0 to kStyleSlotCount - 1.
    void Import(int slot);
    void Properties(int slot);
    void EnableProperties();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CStyleSheet& m_sheet;
};

class CStyleImages : public CPropertyPage
{
public:
    enum {
        IDD = 1561,
        IDC_RULER = 1190,
        IDC_RULER_IMPORT = 1191,
        IDC_BULLET = 1192,
        IDC_BULLET_IMPORT = 1193,
        IDC_BACKGROUND = 1194,
        IDC_BACKGROUND_IMPORT = 1195,
        IDC_CUSTOM = 1196
    };
    explicit CStyleImages(CStyleSheet& sheet);

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableBackground();
    CStyleSheet& m_sheet;
};

class CStyleColors : public CPropertyPage
{
public:
    // Colour i uses each base plus i. The bases are ten apart, so more than ten colours would make
    // the ranges overlap.
    enum { IDD = 1562, IDC_FIRST_CHECK = 1300, IDC_FIRST_BUTTON = 1310, IDC_FIRST_SWATCH = 1320 };
    explicit CStyleColors(CStyleSheet& sheet);
    // What the colour dialog's OK does for the colour.
    void TakeColour(int index, COLORREF colour);

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void Show(int index);
    CStyleSheet& m_sheet;
};

class CStyleOptions : public CPropertyPage
{
public:
    enum {
        IDD = 1566,
        // IDC_AUTO_TEXT and IDC_AUTO_MENUS must stay consecutive: one handler is bound to the
        // range between them.
        IDC_AUTO_TEXT = 1210,
        IDC_AUTO_MENUS = 1211,
        IDC_SINGLE = 1209,
        IDC_PER_PAGE = 1180,
        IDC_MENU_GRAPHIC = 1212,
        IDC_MENU_TEXT = 1213,
        IDC_MENU_HORIZONTAL = 1214,
        IDC_MENU_VERTICAL = 1215,
        IDC_SUB_GRAPHIC = 1044,
        IDC_SUB_TEXT = 1162,
        IDC_SUB_HORIZONTAL = 1216,
        IDC_SUB_VERTICAL = 1217
    };
    explicit CStyleOptions(CStyleSheet& sheet);
    void OnOK() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableMenus();
    CStyleSheet& m_sheet;
};
