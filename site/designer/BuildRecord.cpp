/*
 * Decides which pages a rebuild may leave unread, and writes down what a finished build left
 * behind. One digest stands for everything the pages share, and one stamp stands for each page
 * file; a page may be skipped when both still agree. CompareWithLastBuild loads the old record
 * before the pages are built and IsUnchanged then answers from it, while NoteTreeBeforeBuild must
 * run before RecordBuild, which otherwise writes nothing. Both sides get their digest from
 * InputsDigest, so a change to its layout makes older records disagree. Every failure leads to no
 * record, which costs a full read but does not skip a changed page.
 */
#include "site/designer/BuildRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/crypto/Sha256.h"
#include "site/SiteIndexFile.h"
#include "site/WebIndexPage.h"
#include "site/designer/PageGenerator.h"

namespace {

// Stands at the head of the record and of the digested text alike, so changing it makes Parse
// refuse the records already on disk.
constexpr std::string_view kHeader = "tradewyn build record 1";

bool EndsWithNoCase(std::string_view name, std::string_view suffix)
{
    // Without this test the unsigned subtraction below would wrap for a name shorter than the
    // suffix, and substr would throw.
    if (name.size() < suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

// Files of the web folder no page is built from: the program's own lists and profiles (the
// build itself writes the index and the profiles, and the tree is compared by its digest) and
// the temporary files of interrupted saves and copies.
bool IsNoBuildInput(std::string_view name)
{
    // The leading dot also covers the "." and ".." entries that readdir lists.
    if (name.empty() || name[0] == '.') return true;
    for (std::string_view ext : {".ini", ".web", ".lst", ".bak", ".tmp", ".twpart", ".twold"})
        if (EndsWithNoCase(name, ext)) return true;
    return false;
}

CBuildRecord::Stamp StampFrom(const struct stat& st)
{
    CBuildRecord::Stamp stamp;
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    stamp.seconds = static_cast<long long>(st.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<long>(st.st_mtim.tv_nsec);
    return stamp;
}

void AppendStamp(std::string& out, const CBuildRecord::Stamp& stamp)
{
    out += std::to_string(stamp.inode);
    out += ' ';
    out += std::to_string(stamp.size);
    out += ' ';
    out += std::to_string(stamp.seconds);
    out += ' ';
    out += std::to_string(stamp.nanoseconds);
}

// Takes one number and the single space after it off the front of the text, which moves on only
// when both are there. From "51 2048 1700 9 index.html" four calls read 51, 2048, 1700 and 9 and
// leave "index.html", so a file name may itself hold spaces.
template <class Number> bool ReadNumber(std::string_view& text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + text.size() || *end != ' ') return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
    return true;
}

// Text without a closing line end is not a line, so a last line cut in the middle is refused
// rather than read short.
bool NextLine(std::string_view& text, std::string_view& line)
{
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

} // namespace

CBuildRecord::CBuildRecord(const CPageGenerator& generator, const CString& templatePath)
    : m_generator(generator), m_strTemplatePath(templatePath)
{
    const std::string folder = FsPath(generator.GetWebFolder());
    // Stays -1 when the folder cannot be opened; StampOf then answers false for every page, and
    // none counts as unchanged.
    m_webFolder = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

CBuildRecord::~CBuildRecord()
{
    if (m_webFolder >= 0) ::close(m_webFolder);
}

// Comparing, recording and forgetting all come here with the same web folder, so they reach the
// same file.
CString CBuildRecord::PathFor(const CString& webFolder)
{
    const CString cache = UserCacheFolder();
    if (cache.IsEmpty()) return CString();
    // One file per web folder, named for its path so that any name the web has is fine.
    const std::string name = CSha256::OfBytes(FsPath(AddTrailingSlash(webFolder))).substr(0, 32);
    return cache + "builds/" + CString(name) + ".txt";
}

bool CBuildRecord::StampOf(const CString& name, Stamp& stamp) const
{
    if (m_webFolder < 0 || name.IsEmpty()) return false;
    struct stat st;
    // With no flags fstatat follows a symbolic link, so the stamp is that of the file it leads to.
    // On false the caller's stamp is left as it was.
    if (::fstatat(m_webFolder, FsPath(name).c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = StampFrom(st);
    return true;
}

std::string CBuildRecord::InputsDigest() const
{
    CSha256 digest;
    std::string text(kHeader);
    text += '\n';
    for (const CString* part :
         {&m_generator.GetWebFolder(), &m_generator.GetInstallFolder(), &m_generator.GetStyleName()}) {
        text += part->view();
        text += '\n';
    }
    CSiteTree& tree = m_generator.GetTree();
    text += SiteIndexDigest(tree);
    text += '\n';
    struct stat st;
    // A template that cannot be found leaves its line empty, so its coming or going changes the
    // digest just as an edit does.
    if (::stat(CResolvedPath::ForCreate(m_strTemplatePath).Fs().c_str(), &st) == 0) AppendStamp(text, StampFrom(st));
    text += '\n';
    digest.Update(text.data(), text.size());

    // The web folder's own files, by name, page files aside (each is compared on its own).
    std::unordered_set<std::string> pageFiles;
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item)) {
        if (const CWebIndexPage* page = item->GetPage()) {
            pageFiles.insert(FsPath(page->GetHtmlFile()));
            pageFiles.insert(FsPath(page->GetCgiFile()));
        }
    }
    std::vector<std::string> names;
    if (m_webFolder >= 0) {
        // closedir closes the descriptor handed to fdopendir, so the listing gets a duplicate and
        // m_webFolder stays open. The duplicate shares its read position with the original, hence
        // the rewind before reading: a second digest from this object would otherwise start where
        // the first listing ended.
        const int listing = ::dup(m_webFolder);
        DIR* folder = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!folder && listing >= 0) ::close(listing);
        if (folder) {
            ::rewinddir(folder);
            while (const dirent* entry = ::readdir(folder)) {
                const std::string_view name = entry->d_name;
                if (entry->d_type == DT_DIR || IsNoBuildInput(name) || pageFiles.count(std::string(name))) continue;
                names.emplace_back(name);
            }
            ::closedir(folder);
        }
    }
    // readdir promises no order; sorting makes the digest depend on the files alone.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        text = name;
        text += '\t';
        // A file that vanished since the listing still adds its name, without a stamp.
        const bool found = ::fstatat(m_webFolder, name.c_str(), &st, 0) == 0;
        if (found && S_ISDIR(st.st_mode)) continue; // a folder the listing did not name as one
        if (found) AppendStamp(text, StampFrom(st));
        text += '\n';
        digest.Update(text.data(), text.size());
    }
    return digest.FinishHex();
}

// Expects the header, the digest in hex, a count, that many page lines and "end" with nothing
// after it. On false the outputs may be partly filled, so the caller has to clear them.
bool CBuildRecord::Parse(std::string_view bytes, std::string& inputs, std::unordered_map<std::string, Stamp>& pages)
{
    std::string_view text = bytes, line;
    size_t count = 0;
    if (!NextLine(text, line) || line != kHeader) return false;
    if (!NextLine(text, line) || line.size() != 2 * CSha256::kDigestSize) return false;
    inputs = line;
    if (!NextLine(text, line) || std::from_chars(line.data(), line.data() + line.size(), count).ec != std::errc())
        return false;
    // The count is the record's word: a damaged one must not reserve without bound.
    pages.reserve(std::min(count, bytes.size() / 8));
    // A count larger than the lines present fails when NextLine runs out of text. A page line
    // takes at least ten bytes, so the reserve above, at one slot per eight bytes, is enough for
    // all that can fit.
    for (size_t i = 0; i < count; ++i) {
        Stamp stamp;
        if (!NextLine(text, line) || !ReadNumber(line, stamp.inode) || !ReadNumber(line, stamp.size) ||
            !ReadNumber(line, stamp.seconds) || !ReadNumber(line, stamp.nanoseconds) || line.empty())
            return false;
        pages[std::string(line)] = stamp;
    }
    // A record cut short by a crash is no record.
    return NextLine(text, line) && line == "end" && text.empty();
}

void CBuildRecord::CompareWithLastBuild()
{
    m_bComparable = false;
    m_lastPages.clear();
    const CString path = PathFor(m_generator.GetWebFolder());
    std::string bytes, inputs;
    // The digest is worked out last, since it lists and stats the web folder and is wasted without
    // a readable record.
    if (path.IsEmpty() || !ReadWholeFile(path, bytes) || !Parse(bytes, inputs, m_lastPages) ||
        inputs != InputsDigest()) {
        m_lastPages.clear();
        return;
    }
    m_bComparable = true;
}

bool CBuildRecord::IsUnchanged(const CWebIndexPage& page) const
{
    if (!m_bComparable || page.m_nDirty || page.GetHtmlFile().IsEmpty()) return false;
    // Looked up by the exact bytes RecordBuild wrote; a page it left out is not found and so gets
    // read.
    const auto last = m_lastPages.find(page.GetHtmlFile().str());
    Stamp now;
    return last != m_lastPages.end() && StampOf(page.GetHtmlFile(), now) && now == last->second;
}

void CBuildRecord::NoteTreeBeforeBuild()
{
    m_treeBefore = SiteIndexDigest(m_generator.GetTree());
}

void CBuildRecord::RecordBuild()
{
    CSiteTree& tree = m_generator.GetTree();
    // An empty m_treeBefore means the tree was not noted. In either case the older record goes
    // too, as it describes files from before this build.
    if (m_treeBefore.empty() || SiteIndexDigest(tree) != m_treeBefore) {
        Forget();
        return;
    }
    std::string text(kHeader);
    text += '\n';
    text += InputsDigest();
    text += '\n';
    std::string lines;
    size_t count = 0;
    // Stamps are taken now, after the pages were written. A page still marked or without a file is
    // just left out.
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item)) {
        const CWebIndexPage* page = item->GetPage();
        Stamp stamp;
        if (!page || page->m_nDirty || !StampOf(page->GetHtmlFile(), stamp)) continue;
        const std::string_view name = page->GetHtmlFile().view();
        // A line break in a name would split its line, and Parse would then refuse the whole
        // record.
        if (name.find_first_of("\r\n") != std::string_view::npos) continue;
        AppendStamp(lines, stamp);
        lines += ' ';
        lines += name;
        lines += '\n';
        ++count;
    }
    text += std::to_string(count);
    text += '\n';
    text += lines;
    text += "end\n";
    const CString path = PathFor(m_generator.GetWebFolder());
    // A failed write may leave the previous record or part of the new one, so whatever is there is
    // removed.
    if (path.IsEmpty() || !CreateFolder(FolderOf(path)) || !WriteWholeFile(path, text)) Forget();
}

void CBuildRecord::Forget()
{
    const CString path = PathFor(m_generator.GetWebFolder());
    if (!path.IsEmpty() && FileExists(path)) RemoveFile(path);
}
