/*
 * Holds an applet's values between the element and the dialog that edits them. LoadFrom copies
 * them out of an applet, Validate checks the sizes, and Apply hands ChangeElement one action that
 * stores the new values and one that restores the old. For chosen class files the model compares
 * their folders with the site's, copies them in and derives the code and codebase from the first
 * one.
 */
#include "editor/dialogs/AppletModel.h"

#include "editor/dialogs/ElementChangeAction.h"
#include "platform/core/CopyFile.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"

namespace {
const struct
{
    const char* name;
    int code;
} kAlignCodes[] = {{"left", 1}, {"right", 3}, {"top", 5}, {"middle", 6}, {"bottom", 7}};

// A full copy of an applet's values. The order of the members matters: Of and Apply fill the
// struct by position, so a new value must be added in the same place in both, and in StoreInto.
struct AppletValues
{
    CString code, codebase, alt;
    int align, width, height, hspace, vspace;
    std::vector<CApplet::CParam> params;

    static AppletValues Of(const CApplet& a)
    {
        return {a.m_strCode, a.m_strCodebase, a.m_strAlt,  a.m_nAlign, a.m_nWidth,
                a.m_nHeight, a.m_nHSpace,     a.m_nVSpace, a.m_params};
    }
    void StoreInto(CApplet& a) const
    {
        a.m_strCode = code;
        a.m_strCodebase = codebase;
        a.m_strAlt = alt;
        a.m_nAlign = align;
        a.m_nWidth = width;
        a.m_nHeight = height;
        a.m_nHSpace = hspace;
        a.m_nVSpace = vspace;
        a.m_params = params;
    }
};
} // namespace

int CAppletModel::AlignCode(const CString& name)
{
    for (const auto& entry : kAlignCodes)
        if (name == entry.name) return entry.code;
    return 1;
}

CString CAppletModel::AlignName(int code)
{
    for (const auto& entry : kAlignCodes)
        if (code == entry.code) return entry.name;
    return CString();
}

void CAppletModel::LoadFrom(const CApplet& applet)
{
    m_strCode = applet.m_strCode;
    m_strCodebase = applet.m_strCodebase;
    m_strAlt = applet.m_strAlt;
    m_strAlign = AlignName(applet.m_nAlign);
    m_nWidth = applet.m_nWidth;
    m_nHeight = applet.m_nHeight;
    m_nHSpace = applet.m_nHSpace;
    m_nVSpace = applet.m_nVSpace;
    m_params = applet.m_params;
}

std::optional<EntryProblem> CAppletModel::Validate() const
{
    using namespace AppletControls;
    const struct
    {
        int control, value;
    } sizes[] = {{Width, m_nWidth}, {Height, m_nHeight}, {HSpace, m_nHSpace}, {VSpace, m_nVSpace}};
    // The first value out of range is reported, in the order width, height, spacings; 0 and 1000
    // pass, 1001 does not.
    for (const auto& size : sizes)
        if (size.value < MinSize || size.value > MaxSize) return RangeProblem(size.control, MinSize, MaxSize);
    return std::nullopt;
}

CApplet* CAppletModel::MakeApplet() const
{
    auto* applet = new CApplet();
    applet->ResetChildren();
    // No transaction is passed: the applet is new, so there is no earlier state to go back to.
    Apply(*applet, nullptr);
    return applet;
}

void CAppletModel::Apply(CApplet& applet, CEditTransaction* transaction) const
{
    const AppletValues old = AppletValues::Of(applet);
    const AppletValues values{m_strCode, m_strCodebase, m_strAlt, AlignCode(m_strAlign), m_nWidth, m_nHeight,
                              m_nHSpace, m_nVSpace,     m_params};
    // The actions hold copies of both value sets but refer to the applet itself, so it must
    // outlive them; the model need not.
    ChangeElement(
        &applet, transaction, [&applet, old] { old.StoreInto(applet); },
        [&applet, values] { values.StoreInto(applet); });
}

std::optional<EntryProblem> CParameterModel::Validate() const
{
    if (m_strName.IsEmpty() || m_strValue.IsEmpty())
        return EntryProblem{m_strName.IsEmpty() ? AppletControls::ParamName : AppletControls::ParamValue,
                            LoadResString(AppletDialogText::BothFieldsRequired)};
    return std::nullopt;
}

// The folders must be equal: with site "/web", a file in "/web/java" also counts as outside.
bool CAppletModel::AnyOutsideFolder(const std::vector<CString>& paths, const CString& siteFolder)
{
    const CString site = AddTrailingSlash(siteFolder);
    for (const CString& path : paths)
        if (AddTrailingSlash(FolderOf(path)).CompareNoCase(site) != 0) return true;
    return false;
}

// A file that fails keeps its old path and the rest are still tried, so false can come with some
// paths already changed.
bool CAppletModel::CopyIntoFolder(std::vector<CString>& paths, const CString& siteFolder)
{
    bool all = true;
    for (CString& path : paths) {
        const CString target = JoinPath(siteFolder, FileNameOf(path));
        if (CopyFileKeepStatus(path, target, FALSE).ok())
            path = target;
        else
            all = false;
    }
    return all;
}

void CAppletModel::TakeClassFiles(const std::vector<CString>& paths, const CString& siteFolder)
{
    if (paths.empty()) return;
    m_strCode = FileNameOf(paths.front());
    // With site "/web" and file "/web/java/A.class" the codebase is "java". The added slash keeps
    // "/web2/" from matching "/web".
    const CString site = AddTrailingSlash(siteFolder), folder = AddTrailingSlash(FolderOf(paths.front()));
    // The class base the page names: the folder below the site folder, "." for the site folder
    // itself, else the folder as it is.
    CString codebase = RemoveTrailingSlash(folder);
    if (folder.GetLength() >= site.GetLength() && folder.Left(site.GetLength()).CompareNoCase(site) == 0) {
        const CString below = RemoveTrailingSlash(folder.Mid(site.GetLength()));
        codebase = below.IsEmpty() ? CString(".") : below;
    }
    m_strCodebase = codebase;
}
