#pragma once
// The script pages of a test web made the way a user makes them: through the search-results
// wizard's and the form wizard's own Finish steps, not copied from their golden files.

#include <string>

// Over the web's "products" table (made beforehand, with its rows): a dictionary for it, then
// search.html and search.quib, a table-format search over any word of TITLE, QTY and NOTE that
// shows ID, TITLE, QTY and PHOTO grouped by PHOTO. And both.html, both.quib and both_EMAIL.txt, a
// form stored in the GUESTS table and mailed to owner@shop.example, whose fields carry quotes,
// backslashes and markup in their names and defaults. Failures are test failures.
void AddWizardPages(const std::string& web);

// The form's ID is the second of the submit and two random digits, kept unique by its index:
// a burst of submits within one second refuses some. Tests of the table's locking take the
// index away so that every submit of a burst is stored.
void DropFormIdIndex(const std::string& web);
