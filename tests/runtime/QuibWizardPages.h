#pragma once
// The script pages of a test web made the way a user makes them: through the search-results
// wizard's and the form wizard's own Finish steps, not copied from their golden files.

#include <set>
#include <string>
#include <vector>

// Over the web's "products" table (made beforehand, with its rows): a dictionary for it, then
// search.html and search.quib, a table-format search over any word of TITLE, QTY and NOTE that
// shows ID, TITLE, QTY and PHOTO grouped by PHOTO. And both.html, both.quib and both_EMAIL.txt, a
// form stored in the GUESTS table and mailed to owner@shop.example, whose fields carry quotes,
// backslashes and markup in their names and defaults. Failures are test failures.
void AddWizardPages(const std::string& web);

// The form's ID is the second of the submit and two random digits, kept unique by the index of
// the form's table: whether that index is there (the .cdx file, and the table's header saying it
// has it).
bool FormIdIndexInPlace(const std::string& web);

// The records of the form's table as python3-dbfread reads them, for submits that each sent the
// name "\\" and a story "story <n>".
struct StoredSubmits
{
    int records = 0;
    std::set<std::string> ids;     // distinct IDs
    std::set<std::string> stories; // distinct stories
    int malformed = 0;             // records whose ID is not 16 digits, or whose name or story is not one sent
    std::string rows;              // as read, for messages
};
StoredSubmits ReadStoredSubmits(const std::string& web);

// Posts of a form with a 100 KB message (url-encoded, multipart, chunked; one the form's check
// refuses) and bodies one byte over the runtime's limit, each with the status and the text its
// answer must have and whether it adds a record.
struct LongPost
{
    const char* name;
    std::string type;
    std::string body;
    bool chunked;
    int status;
    const char* shown;
    bool stored;
};
struct LongPosts
{
    std::string story; // the message
    std::vector<LongPost> cases;
};
LongPosts MakeLongPosts();
// The whole request of a post to `target`.
std::string LongPostRequest(const LongPost& post, const std::string& target, const std::string& host);
// Whether the form's table holds `count` records of the name "\\" and the whole message (a
// test failure saying what it holds when not).
bool StoredLongPosts(const std::string& web, const std::string& story, int count);
