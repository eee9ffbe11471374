#pragma once
// The "Insert Order Button" sheet without its windows: the chosen product, how the order control
// looks (a text button or an image) and what it does (the product's detail page, or the shopping
// cart with an optional quantity field); the settings the sheet remembers per web; and the HTML
// the page or the clipboard receives.

#include "platform/core/CString.h"

struct CUserResult;

// The "Insert Order" page's controls and what they allow.
struct COrderPageState
{
    enum {
        IDD = 1599,
        IDC_BUTTON = 1269,
        IDC_IMAGE = 1270,
        IDC_CART = 1268,
        IDC_DETAIL = 1267,
        IDC_IMAGE_LABEL = 1266,
        IDC_TEXT_LABEL = 1265,
        IDC_IMAGE_FILE = 1006,
        IDC_BUTTON_TEXT = 1015,
        IDC_QUANTITY = 1003,
        IDC_BROWSE = 1016
    };

    bool image = false; // else the text button
    bool cart = false;  // else the product detail
    bool quantity = false;

    // Which controls can be used: the image file and Browse for an image, the button text for
    // a text button, the quantity only for a text button that puts the product into the cart.
    bool ImageEnabled() const { return image; }
    bool TextEnabled() const { return !image; }
    bool QuantityEnabled() const { return cart && !image; }
};

class CInsertOrderModel
{
public:
    // The settings file of a web: the web folder (ending in "/"), the web's site name and ".ini".
    static CString SettingsFile(const CString& webFolder, const CString& siteName);

    // The web folder ends in "/".
    explicit CInsertOrderModel(const CString& webFolder = CString());

    CString m_strWebFolder;
    CString m_strSettingsFile; // the sheet reads it when it opens and writes it on OK
    CString m_strSourcePath;   // the edited page's path
    CString m_strProductId;
    CString m_strButtonText;
    int m_bQuantity = 0;
    CString m_strImageFile; // a file name inside the web folder
    int m_bImageStyle = 0, m_bTextStyle = 1, m_bCartAction = 0, m_bDetailAction = 1;

    // Section "Editor" of the settings file; values that are not understood keep what was.
    void LoadSettings(const CString& file);
    int SaveSettings(const CString& file) const;

    COrderPageState PageState() const;
    void TakePageState(const COrderPageState& state);

    // OK and "&Put on clipboard" are allowed only with a product and what the chosen style needs
    // (a button text, or an image file).
    bool CanFinish() const;
    void SetSourceText(const CString& path) { m_strSourcePath = path; }
    // The order control's HTML. On the web's home page the links go through the server's script
    // path; on any other page they are relative.
    CString GetHtml() const;

    // Browse: the chosen image becomes the image file and is copied into the web folder (unless it
    // is already there); the folder it came from is remembered for the next Browse. False when the
    // copy failed (the image file is then left as it was), telling why; fails quietly for no path.
    CUserResult TakeBrowsedImage(const CString& chosenPath);
    // Where the next Browse starts: the folder last browsed, at first the web folder.
    static CString& BrowseFolder();
};
