#pragma once
// The script pages of a test web made the way a user makes them: through the search-results
// wizard's and the form wizard's own Finish steps, not copied from their golden files.

#include <set>
#include <string>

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
