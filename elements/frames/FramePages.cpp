// The frames' own pages: finding the file behind a frame's source, loading it, and saving the
// modified pages of a frameset together.

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/frames/FrameActions.h"
#include "elements/frames/FramesetElement.h"
#include "elements/frames/NameRefList.h"
#include "platform/core/Paths.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

// The local files being loaded at this moment, used as a stack: LoadFramePage pushes a file before
// LoadFile and pops it after. A frame that leads back to a file on it is not loaded again, which
// ends the recursion a page containing itself would start.
std::vector<CString> g_loadingLocations;

namespace {
const char kNoFolder[] = "The folder specified by the URL does not exist.\nCreating an empty non-editable frame.";
const char kNoAccess[] =
    "You do not have access to the folder specified by the URL.\nCreating an empty non-editable frame.";
const char kNoFile[] = "The file specified by the URL does not exist\nCreating a new file.";
const char kReadOnlyUrl[] = "You do not have write access to the URL.\nCreating a read-only frame.";
const char kOutsideWeb[] = "The frame's page lies outside the web folder.\nCreating an empty non-editable frame.";
const char kSelfReference[] = "Document contains a frame with URL \n which refers to the document itself.";

bool IsRemoteSource(const CString& source)
{
    int colon = source.Find("://");
    if (colon <= 0) return false;
    CString scheme = source.Left(colon);
    scheme.MakeLower();
    return scheme != "file";
}

// Whether `path` lies inside `folder` (both normalised, absolute).
bool IsInside(fs::path folder, const fs::path& path)
{
    if (!folder.has_filename()) folder = folder.parent_path(); // the trailing separator of a folder
    auto f = folder.begin(), p = path.begin();
    // Compares whole components, not characters: with the folder /web, /web/a.htm is inside, while
    // /website/a.htm differs at the second component.
    for (; f != folder.end(); ++f, ++p)
        if (p == path.end() || *f != *p) return false;
    return p != path.end() && !p->empty();
}
} // namespace

// Works down from the plainest answer: no source, remote, no folder to start from, outside, then
// what is on disk. The file field is set after the inside test has passed, so an empty file means
// there is nothing to write to.
FrameLocation ResolveFrameSource(const CString& webFolder, const CString& pagePath, const CString& source)
{
    FrameLocation location;
    if (source.IsEmpty()) return location;
    if (IsRemoteSource(source)) {
        location.remote = true;
        return location;
    }
    CString text = ToSlashes(source);
    if (CString(text.Left(7)).CompareNoCase("file://") == 0) text = text.Mid(7);
    // The page behind the link, without its fragment or query.
    for (const char* mark : {"#", "?"}) {
        // A source a.htm?x#y loses #y in the first round and ?x in the second. One that is just a
        // fragment becomes empty and is locked below.
        int at = text.Find(mark);
        if (at >= 0) text = text.Left(at);
    }
    CString folderText = webFolder.IsEmpty() ? FolderOf(pagePath) : webFolder;
    if (folderText.IsEmpty() || text.IsEmpty()) {
        location.locked = true;
        return location;
    }
    std::error_code error;
    fs::path web = fs::absolute(fs::path(FsPath(folderText)), error).lexically_normal();
    // Relative sources start at the page's folder, not at the web folder. For a page in /web/sub
    // and the web folder /web, ../a.htm becomes /web/a.htm and is inside, while ../../a.htm
    // becomes /a.htm and is outside.
    CString base = pagePath.IsEmpty() ? folderText : FolderOf(pagePath);
    fs::path target = fs::path(FsPath(text));
    if (!target.is_absolute()) target = fs::absolute(fs::path(FsPath(base)), error) / target;
    target = target.lexically_normal();
    // Links through symbolic links are followed as far as they exist, so that a link inside the
    // web cannot lead a save outside it.
    fs::path real = fs::weakly_canonical(target, error);
    fs::path realWeb = fs::weakly_canonical(web, error);
    // Both the path as written and the path with links followed must lie inside: when /web/pub is
    // a link to /tmp, pub/a.htm passes the first test and fails the second.
    if (!IsInside(web, target) || (!real.empty() && !realWeb.empty() && !IsInside(realWeb, real))) {
        location.outside = true;
        location.locked = true;
        return location;
    }
    location.file = PathFromFs(target.string());
    // A folder on the way that may not be searched hides whether the frame's folder exists: it
    // counts as there but out of reach, not as missing.
    const fs::path folder = target.parent_path();
    const fs::file_status status = fs::status(folder, error);
    // Read at once, because the is_regular_file call below reuses the same error variable.
    const bool denied = error == std::errc::permission_denied;
    location.folderFound = denied || fs::is_directory(status);
    // A missing folder counts as accessible, so that LoadFramePage can tell the two cases apart by
    // this flag alone and warn of the missing folder.
    location.folderAccessible = !denied && (!location.folderFound || access(folder.c_str(), R_OK | X_OK) == 0);
    location.fileFound = location.folderAccessible && fs::is_regular_file(target, error);
    // A missing file alone does not lock: the frame can create it on saving. A target that is
    // itself a folder does.
    if (!location.folderFound || !location.folderAccessible || fs::is_directory(target, error)) location.locked = true;
    return location;
}

// --- Frame page node -----------------------------------------------------------------------------

CFramePageNode::CFramePageNode(CFramesetElement* element, const CFrameAttributes& attributes)
    : CFrameNode(element), m_attributes(attributes), m_pHolder(MakeFramePageHolder(element, *this))
{
    element->RegisterPage(m_pHolder->GetUndoOwner());
    // The base starts out shown, so the name is listed here. No saved bytes are noted yet, so
    // IsModified has nothing to compare with until LoadFramePage has run.
    Show();
}

CFramePageNode::~CFramePageNode()
{
    if (m_bNameListed) g_frameNames.ReleaseName(m_attributes.name);
    m_pElement->UnregisterPage(m_pHolder->GetUndoOwner());
}

void CFramePageNode::Hide()
{
    if (m_bNameListed) g_frameNames.ReleaseName(m_attributes.name);
    m_bNameListed = false;
    m_bShown = false;
}

void CFramePageNode::Show()
{
    if (!m_bNameListed && !m_attributes.name.IsEmpty()) {
        g_frameNames.AddName(m_attributes.name);
        m_bNameListed = true;
    }
    m_bShown = true;
}

// For source a.htm, no name, scrolling 2, not resizable, margin width 0 and height -1 the tag
// reads src="a.htm" scrolling=no noresize marginwidth=0: a margin of 0 is written, -1 is left out.
void CFramePageNode::WriteHtml(CHtmlFormatter& out)
{
    CString text = "<frame";
    if (!m_attributes.source.IsEmpty()) {
        // A quote in the source would end the attribute early.
        CString source = m_attributes.source;
        source.Replace("\"", "&quot;");
        text += " src=\"" + source + "\"";
    }
    if (!m_attributes.name.IsEmpty()) {
        text += " name=\"" + CHtmlNode::EncodeAttributeValue(m_attributes.name, out) + "\"";
    }
    static const char* const kScrolling[] = {"auto", "yes", "no"};
    int scrolling = m_attributes.scrolling >= 0 && m_attributes.scrolling <= 2 ? m_attributes.scrolling : 0;
    text += CString(" scrolling=") + kScrolling[scrolling];
    if (!m_attributes.resizable) text += " noresize";
    // The margins are kept as the page had them.
    CString margin;
    if (m_attributes.marginWidth >= 0) {
        margin.Format(" marginwidth=%d", m_attributes.marginWidth);
        text += margin;
    }
    if (m_attributes.marginHeight >= 0) {
        margin.Format(" marginheight=%d", m_attributes.marginHeight);
        text += margin;
    }
    text += m_attributes.extraAttributes + ">\n";
    out.WriteString(text);
}

CFrameNode* CFramePageNode::GetEditableFrame()
{
    if (CFramesetElement* nested = GetNestedFrameset())
        return nested->GetRootPane() ? nested->GetRoot()->GetEditableFrame() : nullptr;
    return HasPageSource() ? nullptr : this;
}

CFramesetElement* CFramePageNode::GetNestedFrameset() const
{
    return dynamic_cast<CFramesetElement*>(m_pHolder->GetPage().GetFrameset());
}

std::string CFramePageNode::WritePageBytes() const
{
    // In the frame page's own charset, as a page saves; a frame page that is a script page is
    // written without entity encoding, as its own save would.
    return m_pHolder->GetPage().WritePageBytes(CHtmlNode::IsScriptPagePath(m_strLocalFile));
}

// Writes the page out and compares it with the bytes kept by NoteSaved, so an edit that was undone
// again does not count as a change, but every call costs a full write.
bool CFramePageNode::IsModified() const
{
    return WritePageBytes() != m_savedBytes;
}

void CFramePageNode::LoadFramePage(bool)
{
    m_bReadOnly = m_bRemote = m_bLocked = false;
    m_strLocalFile.Empty();
    // The page is built aside and then shown whole.
    std::unique_ptr<CHTMLDoc> page = NewFramePage(m_pElement, CHTMLDoc::FrameView);
    if (!m_attributes.source.IsEmpty()) {
        FrameLocation location =
            ResolveFrameSource(m_pElement->GetWebFolder(), m_pElement->GetPagePath(), m_attributes.source);
        if (location.remote) {
            // Pages of other sites are shown by the browser, never edited or written here.
            m_bRemote = m_bReadOnly = true;
            m_pElement->Warn(kReadOnlyUrl);
        } else if (location.outside) {
            m_bLocked = true;
            m_pElement->Warn(kOutsideWeb);
        } else if (location.locked) {
            m_bLocked = true;
            m_pElement->Warn(location.folderAccessible ? kNoFolder : kNoAccess);
        } else if (!location.fileFound) {
            // The path is kept for a missing file, so that a later save creates it. The empty page
            // is noted as saved, so this happens once it has been changed.
            m_strLocalFile = location.file;
            m_pElement->Warn(kNoFile);
        } else {
            m_strLocalFile = location.file;
            bool loading = false;
            for (const CString& open : g_loadingLocations)
                loading = loading || open == location.file;
            if (loading) {
                // Loading it again would recurse; saving the empty page would overwrite it.
                m_bLocked = true;
                m_strLocalFile.Empty();
                m_pElement->Warn(kSelfReference);
            } else {
                g_loadingLocations.push_back(location.file);
                CString error;
                const bool loaded = page->LoadFile(location.file, &error);
                m_pElement->KeepBuildMessages(page->TakeBuildMessages());
                if (!loaded) {
                    // A failed load may leave a partly built page, so an empty one takes its
                    // place, and the lock keeps it from being written over the file.
                    page = NewFramePage(m_pElement, CHTMLDoc::FrameView);
                    m_bLocked = true;
                    m_pElement->Warn(error);
                }
                // Reached after success and failure alike; a return before it would leave the file
                // on the stack and have later loads refused as self references.
                g_loadingLocations.pop_back();
            }
        }
    }
    m_pHolder->SetPage(std::move(page));
    NoteSaved(WritePageBytes());
}

bool CFramePageNode::SetAttributes(const CFrameAttributes& attributes, CFramesetUndoRecord* record)
{
    const bool sourceChanges = attributes.source != m_attributes.source;
    if (sourceChanges) {
        // The page about to be replaced keeps the user's edits on disk first; a cancelled or failed
        // save leaves the frame as it is, edits and all.
        bool yesToAll = false;
        if (!m_pElement->SaveFramePagesOf(this, yesToAll)) return false;
    }
    if (record) {
        // The page goes, so its own steps leave the history. During Undo and Redo the record is
        // null and the history is left alone.
        if (sourceChanges) m_pElement->GetHistory().RemoveRecordsOf(m_pHolder->GetUndoOwner());
        record->AddAction(std::make_unique<CFrameAttributesAction>(this, m_attributes, attributes));
    }
    // Equality ignores margins and other attributes, so they are copied here even though the frame
    // otherwise counts as unchanged.
    if (attributes == m_attributes) {
        m_attributes.marginWidth = attributes.marginWidth;
        m_attributes.marginHeight = attributes.marginHeight;
        m_attributes.extraAttributes = attributes.extraAttributes;
        return true;
    }
    m_pElement->RequestRelayout();
    // Released while m_attributes still has the old name. Show below lists the new one; for a
    // hidden frame that waits until the frame is shown.
    if (attributes.name != m_attributes.name && m_bNameListed) {
        g_frameNames.ReleaseName(m_attributes.name);
        m_bNameListed = false;
    }
    if (sourceChanges) {
        m_pHolder->SetPage(NewFramePage(m_pElement, CHTMLDoc::FrameView));
        m_strLocalFile.Empty();
    }
    m_attributes = attributes;
    if (m_bShown) Show();
    if (sourceChanges) LoadFramePage(false);
    return true;
}

// --- Saving --------------------------------------------------------------------------------------

namespace {
// One page on its way to disk. An empty temp means there is no temporary file to remove: none was
// made yet, or it has been renamed to the target.
struct PendingSave
{
    CFramePageNode* frame;
    CString file;
    std::string bytes;
    std::string temp;     // the temporary file once written
    CString chosenSource; // for a frame that had no source: the location chosen for it
};

// Collects the pages of the subtree that are to be written; false when the user cancelled.
bool CollectSaves(CFrameNode* node, bool& yesToAll, std::vector<PendingSave>& saves, CFramesetElement& element,
                  std::vector<CString>& failed)
{
    switch (node->GetKind()) {
    case CFrameNode::FramesetKind:
        for (CFramePane* pane : static_cast<CFramesetNode*>(node)->GetPanes())
            if (!CollectSaves(pane->GetContent(), yesToAll, saves, element, failed)) return false;
        return true;
    case CFrameNode::RootKind:
        // The noframes page is left out, as CNoFramesNode::WriteHtml writes it into the frameset
        // page and it has no file of its own.
        return CollectSaves(static_cast<CFrameRootNode*>(node)->GetTop(), yesToAll, saves, element, failed);
    case CFrameNode::PageKind: break;
    default: return true;
    }
    auto* frame = static_cast<CFramePageNode*>(node);
    if (frame->HasPageSource()) return true;
    // Nested frames come first and are collected with the nested element, so their chosen
    // locations are resolved against the nested page and its web folder, not this one's.
    if (CFramesetElement* nested = frame->GetNestedFrameset())
        if (nested->GetRootPane() &&
            !CollectSaves(nested->GetRootPane()->GetContent(), yesToAll, saves, *nested, failed))
            return false;
    if (!frame->IsModified()) return true;
    IFramesHost* host = element.GetHost();
    if (!yesToAll) {
        const CString& shown = frame->m_strLocalFile.IsEmpty() ? frame->GetAttributes().source : frame->m_strLocalFile;
        int answer = host ? host->AskSaveChanges(shown) : IFramesHost::SaveYes;
        if (answer == IFramesHost::SaveCancel) return false;
        if (answer == IFramesHost::SaveNo) return true;
        if (answer == IFramesHost::SaveYesToAll) yesToAll = true;
    }
    CString file = frame->m_strLocalFile;
    if (frame->GetAttributes().source.IsEmpty()) {
        CString chosen;
        if (!host || !host->ChooseLocation(chosen) || chosen.IsEmpty()) return true;
        FrameLocation location = ResolveFrameSource(element.GetWebFolder(), element.GetPagePath(), chosen);
        // A refused location counts as a failure, and one failure keeps SaveFramePagesOf from
        // replacing any file.
        if (location.file.IsEmpty() || location.locked) {
            failed.push_back(chosen);
            return true;
        }
        saves.push_back({frame, location.file, frame->WritePageBytes(), {}, chosen});
        return true;
    }
    if (file.IsEmpty()) return true;
    saves.push_back({frame, file, frame->WritePageBytes(), {}, {}});
    return true;
}

bool WriteTemporary(PendingSave& save)
{
    std::string target = FsPath(save.file);
    // The temporary file lies in the target's folder, so that the rename later stays within one
    // file system; mkstemp fills in the six X in place.
    std::string pattern = fs::path(target).parent_path().string() + "/FRMXXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    save.temp = pattern;
    const char* data = save.bytes.data();
    size_t left = save.bytes.size();
    bool ok = true;
    while (left > 0 && ok) {
        // write may take less than asked: with 10 bytes left and 4 written, the next round starts
        // 4 further on with 6 left. Interrupted calls are repeated, and a result of 0 ends the
        // loop as a failure.
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        ok = written > 0;
        if (ok) {
            data += written;
            left -= static_cast<size_t>(written);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // A new page gets the permissions any new file gets; an existing one keeps its own.
    std::error_code error;
    // mkstemp creates the file readable and writable by its owner alone, which the rename would
    // carry over to the page.
    if (ok && fs::exists(target, error))
        fs::permissions(save.temp, fs::status(target, error).permissions(), error);
    else if (ok)
        fs::permissions(save.temp,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                        error);
    return ok;
}
} // namespace

// Works in two rounds: the pages go to temporary files first, and the targets are replaced if not
// one of these writes failed. Answers false after a cancel, without a warning, and after any
// failure, with one that lists the files.
bool CFramesetElement::SaveFramePagesOf(CFrameNode* node, bool& yesToAll)
{
    std::vector<PendingSave> saves;
    std::vector<CString> failed;
    if (!CollectSaves(node, yesToAll, saves, *this, failed)) return false;
    for (PendingSave& save : saves)
        if (!WriteTemporary(save)) failed.push_back(save.file);
    if (failed.empty())
        for (PendingSave& save : saves) {
            std::error_code error;
            fs::rename(save.temp, FsPath(save.file), error);
            if (error) {
                failed.push_back(save.file);
                continue;
            }
            save.temp.clear();
            if (!save.chosenSource.IsEmpty()) {
                // The page stays as it is: the frame now names where it was saved.
                CFrameAttributes attributes = save.frame->GetAttributes();
                attributes.source = save.chosenSource;
                // SetAttributes would save and reload the page because of the new source, so the
                // location is set directly.
                save.frame->SetSourceForSave(attributes, save.file);
            }
            save.frame->NoteSaved(save.bytes);
        }
    for (const PendingSave& save : saves)
        if (!save.temp.empty()) std::remove(save.temp.c_str());
    if (failed.empty()) return true;
    CString text = "These frame pages could not be saved; their files are unchanged:";
    for (const CString& file : failed)
        text += "\n" + file;
    Warn(text);
    return false;
}

bool CFramesetElement::SaveFramePages(bool& yesToAll)
{
    return !m_pRootPane || SaveFramePagesOf(m_pRootPane->GetContent(), yesToAll);
}
