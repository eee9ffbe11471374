#pragma once
// The values of the "Java Applet Settings" dialog and its "Parameters" dialog, without a window:
// loading them from an applet, their rules, the applet an insert makes and the change of an
// existing applet as one undoable edit.

#include <optional>
#include <vector>

#include "editor/dialogs/SmallElementModels.h"
#include "elements/Inline.h"

class CEditTransaction;

namespace AppletDialogText {
constexpr UINT CopyClassFiles = 61548;
constexpr UINT BothFieldsRequired = 61549;
constexpr UINT DeleteConfirm = 61488;
constexpr UINT BrowseTitle = 62407;
} // namespace AppletDialogText

namespace AppletControls {
constexpr int Code = 1112, Browse = 1127, Codebase = 1114, Alt = 1113, Params = 1131, Add = 1115, Modify = 1116,
              Remove = 1117, Width = 1118, Height = 1119, HSpace = 1120, VSpace = 1121, Align = 32824, ParamName = 1129,
              ParamValue = 1130;
}

struct CAppletModel
{
    static constexpr int MinSize = 0, MaxSize = 1000;
    // The alignment choices in the order the list shows them.
    static constexpr const char* AlignChoices[] = {"top", "middle", "bottom", "left", "right"};

    // An Insert's start: 128 x 128, no spacing, aligned left.
    CString m_strCode, m_strCodebase, m_strAlt, m_strAlign = "left";
    int m_nWidth = 128, m_nHeight = 128, m_nHSpace = 0, m_nVSpace = 0;
    std::vector<CApplet::CParam> m_params;

    void LoadFrom(const CApplet& applet);
    // OK is offered only while the class base URL is given.
    bool CanOk() const { return !m_strCodebase.IsEmpty(); }
    // Each size and spacing must be 0..1000.
    std::optional<EntryProblem> Validate() const;

    // The applet's alignment code of a name: "left" 1, "right" 3, "top" 5, "middle" 6,
    // "bottom" 7, anything else 1; and the name of a code ("" for a code with none).
    static int AlignCode(const CString& name);
    static CString AlignName(int code);

    // Browse: whether any of the chosen class files lies outside the site folder (the folder part
    // compared without case), copying them in under their own names, and taking the first file
    // as the class (the class base becomes its folder below the site, "." for the site itself).
    static bool AnyOutsideFolder(const std::vector<CString>& paths, const CString& siteFolder);
    static bool CopyIntoFolder(std::vector<CString>& paths, const CString& siteFolder);
    void TakeClassFiles(const std::vector<CString>& paths, const CString& siteFolder);
    // The site folder the class files belong in (set by the caller).
    CString m_strSiteFolder;

    // A new applet with its placeholder box.
    CApplet* MakeApplet() const;
    // The applet takes every value (its parameters replaced), undoably with a recording
    // transaction.
    void Apply(CApplet& applet, CEditTransaction* transaction) const;
};

// "Parameters": one name/value pair; both must be given.
struct CParameterModel
{
    CString m_strName, m_strValue;
    bool m_bInsert = false;

    std::optional<EntryProblem> Validate() const;
};
