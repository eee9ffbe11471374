#pragma once
// The "Banner" page of the page properties sheet: the banner from the parent or a custom one,
// its image file and its generated text.

#include "ui/base/PropertyPage.h"
#include "platform/core/CString.h"

class CPagePropsRules;

class CDesignWebAddBanner : public CPropertyPage
{
public:
    enum {
        IDD = 321,
        IDC_FROM_PARENT = 1218, // the radio group 1218-1219
        IDC_CUSTOM = 1219,
        IDC_IMAGE_FILE = 1181,
        IDC_GENERATE = 1009,
        IDC_TEXT = 1169,
        IDC_IMAGE_LABEL = 11181,
        IDC_TEXT_LABEL = 11169,
        IDC_BROWSE = 11182,
        IDC_ADVANCED = 11183
    };
    explicit CDesignWebAddBanner(CPagePropsRules& rules);

    // Set by the sheet before it opens.
    BOOL m_bHomeType = FALSE;
    CString m_strEntryBannerText;

    // A file chosen with Browse: refused with a message when its type is not an image type.
    BOOL TakeImage(const CString& path);
    void EnableControls();

    BOOL OnKillActive() override;
    void OnOK() override;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void onRadio(int id);
    void onGenerate();
    void onBrowse();
    void onAdvanced();

    CPagePropsRules& m_rules;
    CString m_strFolder = ".";
};
