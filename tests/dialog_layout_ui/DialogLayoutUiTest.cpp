// Every dialog and dialog page laid out in res/xrc, shown at the display's default theme and
// font size: none may have a control that reaches past its window or panel, a label or button
// narrower than its text, or a report column narrower than its heading. With TW_SCREENSHOT_DIR
// set, a picture of each is saved there for a look.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/Resources.h"
#include "data/ui/DataUi.h"
#include "editor/dialogs_ui/EditorDialogs.h"
#include "editor/find_ui/SpellDlg.h"
#include "editor/formdialogs_ui/FormFieldDialogs.h"
#include "editor/imagelink_ui/LinkDialogs.h"
#include "editor/panes_ui/PaneIds.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/styles_ui/StylesUi.h"
#include "store/ui/StoreResources.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestSupport.h"
#include "view/frames_ui/FrameDialogs.h"
#include "wizards/ui/FormWizard.h"

extern void InitRecordsXmlResource();

namespace {

struct Resource
{
    std::string file;
    std::string name;
    bool dialog;
};

// The top-level dialogs and panels of every layout file: the objects one level below
// <resource>, which the files indent by two blanks.
std::vector<Resource> AllResources()
{
    std::vector<Resource> out;
    const CString folder = SourceDir() + "res/xrc/";
    for (const CString& file : ListFolder(folder, "*.xrc", ListKind::Files)) {
        std::string text;
        if (!ReadWholeFile(folder + file, text)) {
            ADD_FAILURE() << "cannot read " << file.c_str();
            continue;
        }
        for (const char* cls : {"wxDialog", "wxPanel"}) {
            const std::string start = std::string("\n  <object class=\"") + cls + "\" name=\"";
            for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
                const size_t nameStart = at + start.size();
                const size_t nameEnd = text.find('"', nameStart);
                if (nameEnd == std::string::npos) break;
                out.push_back({file.str(), text.substr(nameStart, nameEnd - nameStart), std::string(cls) == "wxDialog"});
            }
        }
    }
    return out;
}

void LoadEveryLayout()
{
    LoadAppResources();
    InitStoreDialogResources();
    InitDataDialogResources();
    InitRecordsXmlResource();
    InitEditorDialogResources();
    InitFormDialogResources();
    InitImageLinkResources();
    InitEditorPanesResources();
    InitFindSpellResources();
    InitFramesResources();
    InitFormWizardResources();
    InitStylesXrc();
}

void Settle(wxWindow* window)
{
    window->Update();
    for (int i = 0; i < 10; ++i) {
        Pump();
        wxMilliSleep(5);
    }
}

void Screenshot(const std::string& name)
{
    const char* dir = std::getenv("TW_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    RunCommand("import -window root '" + std::string(dir) + "/" + name + ".png'");
}

class DialogLayout : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted());
        LoadEveryLayout();
    }
};

TEST_F(DialogLayout, NoLayoutCutsOffAControl)
{
    const std::vector<Resource> resources = AllResources();
    ASSERT_GT(resources.size(), 60u);
    int shown = 0;
    for (const Resource& r : resources) {
        SCOPED_TRACE(r.file + " " + r.name);
        wxDialog* dialog = nullptr;
        if (r.dialog) {
            dialog = wxXmlResource::Get()->LoadDialog(nullptr, r.name);
            ASSERT_NE(dialog, nullptr);
            if (dialog->GetSizer()) dialog->GetSizer()->SetSizeHints(dialog);
        } else {
            // A page or pane: shown in a dialog of its own, at the size its sizer asks.
            dialog = new wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(r.name.c_str()), wxDefaultPosition,
                                  wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
            wxPanel* panel = wxXmlResource::Get()->LoadPanel(dialog, r.name);
            ASSERT_NE(panel, nullptr);
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(panel, 1, wxEXPAND);
            dialog->SetSizerAndFit(sizer);
        }
        dialog->Show();
        Settle(dialog);
        ++shown;
        const std::vector<std::string> faults = CutOffControls(dialog);
        for (const std::string& fault : faults)
            ADD_FAILURE() << r.file << " " << r.name << ": " << fault;
        Screenshot("layout-" + r.name);
        dialog->Destroy();
        Pump();
    }
    EXPECT_EQ(shown, static_cast<int>(resources.size()));
}

} // namespace
