#pragma once
// What the last whole build of a web left on disk, so that a rebuild reads only the pages it has
// to. A page comes out of a build from its own file, the page tree (its menus, links and
// security), the web's style and the web's other files (the images whose sizes it names and
// whose absence makes it copy or draw them). The record keeps a digest of all but the page
// files, and each page file's identity, size and time as the build left it. A rebuild that finds
// the same digest leaves unread every page whose file is still as recorded: building it would
// give the bytes it already has. Anything else (a changed tree or style, an image added or
// replaced, a page edited outside the program, no record at all) reads the pages as before.
//
// The record lives in the user's cache folder, not in the web: it is never published, served
// or copied with the web, and one lost only makes the next rebuild read every page.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/CString.h"

class CPageGenerator;
class CWebIndexPage;

class CBuildRecord
{
public:
    // `templatePath` is the style's own page, which pages marked new take their header from.
    CBuildRecord(const CPageGenerator& generator, const CString& templatePath);
    ~CBuildRecord();
    CBuildRecord(const CBuildRecord&) = delete;
    CBuildRecord& operator=(const CBuildRecord&) = delete;

    // Reads the last build's record and compares it with the web as it is now. Called before
    // the pages are built, with no page marked and the run not forced (a marked page changes
    // the tree, and a forced run reads every page anyway).
    void CompareWithLastBuild();
    // True when the page's file is as the last build left it and nothing else it is built from
    // changed since: the page need not be read.
    bool IsUnchanged(const CWebIndexPage& page) const;
    // Notes the tree as the pages are built from it. A tree the build itself changes is not
    // recorded: pages built before the change would not agree with those built after it.
    void NoteTreeBeforeBuild();
    // After a whole run: records what the pages were built from and how they were left.
    void RecordBuild();
    // After a run that stopped part-way: the next run reads every page.
    void Forget();

    // Where the record of the web in `webFolder` is kept; empty when there is no cache folder.
    static CString PathFor(const CString& webFolder);

    // What a file is on disk: a file replaced, rewritten or touched has another stamp.
    struct Stamp
    {
        unsigned long long inode = 0;
        long long size = -1;
        long long seconds = 0;
        long nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

    // Reads a record's bytes: the digest of the inputs and the page files' stamps by name. False
    // for anything but a whole record (one cut short by a crash, or not a record at all).
    static bool Parse(std::string_view bytes, std::string& inputs, std::unordered_map<std::string, Stamp>& pages);

private:
    bool StampOf(const CString& name, Stamp& stamp) const;
    std::string InputsDigest() const;

    const CPageGenerator& m_generator;
    CString m_strTemplatePath;
    int m_webFolder = -1; // the web folder, open for looking up its files by name
    bool m_bComparable = false;
    std::string m_treeBefore;
    std::unordered_map<std::string, Stamp> m_lastPages;
};
