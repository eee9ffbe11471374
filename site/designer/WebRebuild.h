#pragma once
// Rebuilding a web's pages without a window: the home page a new web starts with, and building
// the pages the site index marks as new or changed. Leaving Build Web, closing the program and
// publishing all come here, so a page added just before any of them is never left unbuilt.

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "site/SiteTree.h"

class CDesignProgress;
class CStyleApplier;

// Inserts the home page of a new web (titled with the web's name) as the tree's root, prepares
// its files from the style and builds it, as Build Web does for a web without pages. The result
// tells what the files and the build had to say.
CUserResult StartNewWebTree(CSiteTree& tree, CStyleApplier& applier, const CString& webName);

// True when some page of the tree is marked as still to be built.
bool HasMarkedPages(const CSiteTree& tree);

// What BuildMarkedPages did.
enum class MarkedBuildResult {
    NothingMarked, // no page was marked (or the web has no readable site index): nothing written
    Built,         // every page was rebuilt and the marks cleared
    Cancelled,     // stopped between pages: every page is either as before or rebuilt
    NoStyle        // the web has no style to build with: nothing written
};
struct CMarkedBuild
{
    MarkedBuildResult outcome = MarkedBuildResult::NothingMarked;
    CUserResult told; // what the index and the pages had to say, in order
};

// Reads the web's site index and, when a page is marked, applies the web's style to every page
// as leaving Build Web does. `styleName` empty: the name stored in the web's "default.sty".
// Folders end in "/". `progress` may be null. What the index and the pages have to say (a
// faulty line, a page that cannot be saved) comes back with the outcome.
CMarkedBuild BuildMarkedPages(const CString& webFolder, const CString& installFolder, CString styleName,
                              CDesignProgress* progress);
