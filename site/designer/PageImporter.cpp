#include "site/designer/PageImporter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/core/UserPrompt.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/CopyFile.h"
#include "site/WebAssets.h"
#include "site/designer/AddPageUi.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PagesStrings.h"
#include "site/designer/StyleApplier.h"
#include "tagdoc/TagDocument.h"

namespace {

constexpr unsigned IDS_COPY_SOURCE_MISSING = 3009; // "Copy failed: source file not found.\n%1\n"

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

// A reference the page gets from elsewhere, not from a file beside it: an address with a scheme
// ("http:", "https:", "data:", "ftp:", ...; a one-letter scheme is a drive letter), an address
// without one ("//host/..."), or the local server's form ("/cgi-bin/isapiquib/").
bool IsOutsideReference(const CString& reference)
{
    if (StartsWithNoCase(reference, "//") || StartsWithNoCase(reference, "/cgi-bin/isapiquib/")) return true;
    const int colon = reference.Find(':');
    if (colon < 2) return false;
    for (int i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(reference[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) return false;
    }
    return true;
}

bool SameFile(const CString& a, const CString& b)
{
    const CResolvedPath ra = CResolvedPath::Existing(a);
    if (!ra.Exists()) return false;
    const CResolvedPath rb = CResolvedPath::Existing(b);
    if (!rb.Exists()) return false;
    std::error_code ec;
    return std::filesystem::equivalent(ra.Fs(), rb.Fs(), ec) && !ec;
}

void TellFileError(CUserResult& told, const CString& systemText, const CString& file,
                   NoticeKind kind = NoticeKind::Plain)
{
    CString text;
    text.Format(LoadResString(IDS_PAGES_FILE_ERROR), systemText.c_str(), file.c_str());
    told.Tell(text, kind);
}

// The system's text for a copy from `source` to `target` that failed.
CString CopyErrorText(const CString& source, const CString& target, int error)
{
    if (FileExists(target))
        error = EEXIST;
    else if (!FileExists(source))
        error = ENOENT;
    return CString(std::strerror(error ? error : EIO));
}

// The part after the last "\", else after the last "/", else the whole reference.
CString BareNameOf(const CString& reference)
{
    int cut = reference.ReverseFind('\\');
    if (cut < 0) cut = reference.ReverseFind('/');
    return cut >= 0 ? reference.Mid(cut + 1) : reference;
}

std::unique_ptr<CTagRecord> SectionComment(const char* text)
{
    auto comment = std::make_unique<CTagComment>(FALSE);
    comment->m_strText = text;
    return comment;
}

int NthRecord(const CTagDocument& doc, int tagId, int n)
{
    int seen = 0;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const CTagRecord* r = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (r && r->GetTagId() == tagId && ++seen == n) return i;
    }
    return -1;
}

bool HasSectionComment(const CTagDocument& doc, const char* marker)
{
    for (const auto& r : doc.m_arRecords) {
        if (!r || r->GetTagId() != TAG_COMMENT) continue;
        CString text = static_cast<const CTagComment&>(*r).m_strText;
        text.Trim();
        if (text.Left(static_cast<int>(std::strlen(marker))) == marker) return true;
    }
    return false;
}

// HTML files by extension, else text files; others are refused with a notice.
bool CheckFileType(CUserResult& told, const CString& source, BOOL& plainText)
{
    CString extension = ExtensionOf(source);
    if (!extension.IsEmpty()) extension = extension.Mid(1);
    extension.MakeLower();
    plainText = FALSE;
    if (extension.Find("htm") >= 0) return true;
    CString lower = source;
    lower.MakeLower();
    if (lower.Find(".txt") >= 0) {
        plainText = TRUE;
        return true;
    }
    CString text;
    text.Format(LoadResString(IDS_PAGES_INVALID_TYPE), extension.c_str());
    told.Tell(text);
    return false;
}

} // namespace

CPageImporter::CPageImporter(CSiteTree& tree, CStyleApplier& applier, CPageAdder& adder, CAddPageUi& ui)
    : m_tree(tree), m_applier(applier), m_adder(adder), m_ui(ui)
{
}

CUserResult CPageImporter::OnImportPage()
{
    CUserResult told;
    int place = PLACE_HOME;
    if (!m_adder.SelectPlace(place, true)) return told.Fail();
    // Every chosen file goes under the chosen page, not under the page imported before it.
    HSITEITEM parent = m_tree.GetSelectedItem();

    std::vector<CString> files;
    if (!m_ui.AskImportFiles(m_strImportFolder, files)) return told.Fail();

    const CString web = m_tree.GetWebFolder();
    bool added = false;
    for (const CString& chosen : files) {
        const CString source = ToSlashes(chosen);
        m_strImportFolder = FolderOf(source);
        const CString baseName = FileTitleOf(source);
        const CString htmlFile = baseName + ".html";
        if (baseName.IsEmpty() || !IsInsideFolder(web, htmlFile)) {
            told.TellString(IDS_PAGES_INVALID_NAME);
            continue;
        }
        // A second entry for a page of the tree would take that page's files with it when removed.
        if (m_adder.FindPage(0, htmlFile, -1)) {
            CString text;
            text.Format(LoadResString(IDS_PAGES_ALREADY_IN_WEB), htmlFile.c_str());
            told.Tell(text);
            continue;
        }
        // Refused before anything is copied, so that a refused file leaves nothing in the web.
        BOOL plainText = FALSE;
        if (!CheckFileType(told, source, plainText)) continue;
        const CString target = web + htmlFile;
        const CString scriptTarget = web + baseName + ".quib";
        bool copiedPage = false, copiedScript = false;
        if (!SameFile(source, target)) {
            // Another file of that name is the user's page already: it is neither replaced nor
            // imported in place of the file chosen.
            if (FileExists(target)) {
                CString text;
                text.Format(LoadResString(IDS_PAGES_FILE_EXISTS), target.c_str());
                told.Tell(text);
                continue;
            }
            const CString script = FolderOf(source) + baseName + ".quib";
            if (FileExists(script) && !FileExists(scriptTarget))
                copiedScript = CopyFileKeepStatus(script, scriptTarget, TRUE).ok();
            errno = 0;
            if (!CopyFileKeepStatus(source, target, TRUE).ok()) {
                TellFileError(told, CopyErrorText(source, target, errno), source, NoticeKind::Information);
                if (copiedScript) RemoveFile(scriptTarget);
                continue;
            }
            copiedPage = true;
        }

        const CString title = ImportPage(source, target, told);
        if (title.IsEmpty()) {
            // What this import copied goes again: no page of the web is left without an entry.
            if (copiedPage) RemoveFile(target);
            if (copiedScript) RemoveFile(scriptTarget);
            continue;
        }

        m_applier.SetStartItem(nullptr);
        m_tree.SelectItem(parent);
        if (m_adder.AddPage(place, PAGE_IMPORTED, title, baseName, told)) {
            added = true;
            m_adder.RunWizardForSelection(told);
        }
    }
    m_adder.FillPageTypeCombo();
    if (added) {
        m_applier.SetModified();
        m_adder.WriteIndex(told);
    } else {
        told.Fail();
    }
    m_adder.HideProgress();
    return told;
}

CString CPageImporter::CopyPageFile(const CString& sourceFolder, const CString& reference, const CString& fileName,
                                    CWebAssets& assets, CUserResult& told)
{
    const CString web = m_tree.GetWebFolder();
    // The name comes from the page: it must name a file of the web folder itself.
    if (fileName.IsEmpty() || fileName == "." || fileName == ".." || !IsInsideFolder(web, fileName)) return CString();
    CString relative = reference;
    relative.Replace('\\', '/');
    const CString source = sourceFolder + relative;
    const CString target = web + fileName;
    if (FileExists(target)) {
        if (!FileExists(source)) {
            CString text = LoadResString(IDS_COPY_SOURCE_MISSING);
            text.Replace("%1", source);
            told.Tell(text);
            return CString();
        }
        long long sourceSize = 0, sourceTime = 0, targetSize = 0, targetTime = 0;
        if (GetFileInfo(source, sourceSize, sourceTime) && GetFileInfo(target, targetSize, targetTime) &&
            sourceSize == targetSize && sourceTime == targetTime)
            return fileName; // the web holds this very file already
    }
    errno = 0;
    if (!CopyFileKeepStatus(source, target, TRUE).ok()) {
        TellFileError(told, CopyErrorText(source, target, errno), reference);
        return CString();
    }
    assets.AddAsset(fileName, nullptr, 1);
    return fileName;
}

CString CPageImporter::ImportPage(const CString& source, const CString& target, CUserResult& told)
{
    BOOL plainText = FALSE;
    if (!CheckFileType(told, source, plainText)) return CString();

    CTagDocument doc(target.c_str());
    if (!doc.Load(plainText)) {
        for (const CTagDocMessage& m : doc.TakeMessages())
            told.Tell(m.text);
        return CString();
    }
    const CString sourceFolder = FolderOf(ToSlashes(source));
    // What the asset list's reader and writer tell is told by the import.
    CWebAssets assets(told);
    assets.Read(WebAssetsPath(m_tree.GetWebFolder()));

    // Images: each file once, and every reference to it names the copy.
    std::map<CString, CString> handled;
    for (auto& record : doc.m_arRecords) {
        if (!record || record->GetTagId() != TAG_IMG || record->m_bEnd) continue;
        auto& img = static_cast<CTagImg&>(*record);
        const CString reference = img.m_strSrc;
        if (reference.IsEmpty() || IsOutsideReference(reference)) continue;
        const CString fileName = BareNameOf(reference);
        CString key = fileName;
        key.MakeLower();
        auto found = handled.find(key);
        const CString newSrc = found != handled.end()
                                   ? found->second
                                   : (handled[key] = CopyPageFile(sourceFolder, reference, fileName, assets, told));
        if (!newSrc.IsEmpty()) img.m_strSrc = newSrc;
    }

    // The background of the first body record.
    for (auto& record : doc.m_arRecords) {
        if (!record || record->GetTagId() != TAG_BODY || record->m_bEnd) continue;
        auto& body = static_cast<CTagBody&>(*record);
        if (!body.m_strBackground.IsEmpty() && !IsOutsideReference(body.m_strBackground)) {
            const CString newName =
                CopyPageFile(sourceFolder, body.m_strBackground, BareNameOf(body.m_strBackground), assets, told);
            if (!newName.IsEmpty()) body.m_strBackground = newName;
        }
        break;
    }

    CString title;
    const int titleIndex = NthRecord(doc, TAG_TITLE, 1);
    if (titleIndex >= 0)
        title = static_cast<const CTagTitle&>(*doc.m_arRecords[static_cast<size_t>(titleIndex)]).m_strTitle;
    if (title.IsEmpty()) title = target;

    FixLinks(doc);
    AddSectionComments(doc);

    const BOOL saved = doc.SaveAs(target.c_str());
    for (const CTagDocMessage& m : doc.TakeMessages())
        told.Tell(m.text);
    assets.Write();
    // A page that could not be written is not imported: no entry may point at it.
    return saved ? title : CString();
}

void CPageImporter::FixLinks(CTagDocument& doc) const
{
    for (auto& record : doc.m_arRecords) {
        if (!record || record->GetTagId() != TAG_A || record->m_bEnd) continue;
        auto& a = static_cast<CTagA&>(*record);
        const CString& href = a.m_strHref;
        if (href.IsEmpty()) continue;
        const char first = href[0];
        if (first == '/' || first == '\\' || first == '.') continue;
        if (href.Find(':') >= 0 || href.Find('?') >= 0 || href.Find("www.") >= 0 || href.Find(".html") >= 0) continue;
        const int at = href.Find(".htm");
        if (at < 0) continue;
        a.SetHref(href.Left(at) + ".html" + href.Mid(at + 4));
    }
}

void CPageImporter::AddSectionComments(CTagDocument& doc) const
{
    if (!HasSectionComment(doc, "tagname=\"BODY\"")) {
        int at = NthRecord(doc, TAG_BODY, 1);
        if (at < 0) {
            // After the whole title, not inside it: a comment within the title would show as
            // title text.
            at = NthRecord(doc, TAG_TITLE, 2);
            if (at < 0) at = NthRecord(doc, TAG_TITLE, 1);
        }
        if (at < 0) at = NthRecord(doc, TAG_HEAD, 1);
        if (at < 0) at = NthRecord(doc, TAG_HTML, 1);
        doc.InsertAt(at + 1, SectionComment(" tagname=\"BODY\" "));
    }
    if (!HasSectionComment(doc, "tagname=\"FOOTER\"")) {
        int at = NthRecord(doc, TAG_BODY, 2);
        if (at < 0) at = NthRecord(doc, TAG_HTML, 2);
        if (at < 0) at = doc.GetRecordCount() > 0 ? doc.GetRecordCount() - 1 : 0;
        doc.InsertAt(at, SectionComment(" tagname=\"FOOTER\" "));
    }
}
