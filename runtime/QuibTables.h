#pragma once
// What the server scripts do with the web's tables: search with a where-clause whose ":NAME"
// values are bound (never joined into the clause's text), insert, update and delete. Tables are
// named by a bare name inside the web's data folder only. Writers hold an exclusive lock on the
// table file (and readers a shared one) for the whole operation, so two requests, in one process
// or in several, never write one table at once, and a search never reads a half-written record.
// Searches read the files themselves (side by side, without waiting for one another) and seek
// through a tag of the table's .cdx index where the clause has a term that one fits.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CharsetNames.h"

// The value a ":NAME" in a clause or a value list stands for.
using QuibBinder = std::function<std::string(const std::string& name)>;

// Result codes (the script's SQLCODE): 0, or one of these / the table library's negative codes.
enum : int {
    kQuibSqlBadName = -930,   // a table name that is not a bare name, or a data folder outside the web
    kQuibSqlBadClause = -400, // a where-clause, order, field or value list that does not read
    kQuibSqlBadField = -210,  // a field the table does not have
    kQuibSqlTooMany = -941,   // more rows than a request may take
    kQuibSqlLocked = -942,    // the table stayed locked by another writer
    kQuibSqlDuplicate = -803, // a unique index of the table holds the key already
};

// A parsed where-clause.
class QuibWhere
{
public:
    QuibWhere();
    ~QuibWhere();
    QuibWhere(QuibWhere&&) noexcept;
    QuibWhere& operator=(QuibWhere&&) noexcept;

    // False with a reason for a clause that does not read. An empty clause matches every row.
    bool Parse(const std::string& text, std::string& error);

    // Binds field names (case ignored) to the columns of a table and the parameters to values;
    // false with a reason when a field does not exist.
    bool Bind(const std::vector<std::string>& fieldNames, const std::vector<char>& fieldTypes, const QuibBinder& binder,
              std::string& error);
    // Whether a row (values by column, trailing blanks removed) matches.
    bool Matches(const std::vector<std::string>& row) const;
    // The columns the bound clause reads (a row needs only these to be matched).
    std::vector<int> Columns() const;
    // What an index could seek for the bound clause: each comparison every match must pass
    // (the clause itself or one term of its top-level `and`) of the form F = value or
    // F like 'text*' on a character column, with the text every match's (upper/lower) F
    // begins with.
    struct SeekKey
    {
        int column;
        int fn; // 0 the field as it is, 1 upper(F), 2 lower(F)
        std::string prefix;
    };
    std::vector<SeekKey> SeekKeys() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
    std::vector<std::string> m_params;
};

// `like`: * and % stand for any run of characters; a pattern without them matches a value that
// contains it.
bool QuibLikeMatch(std::string_view value, std::string_view pattern);

struct QuibTableRef
{
    std::string webFolder; // the folder of the page (and of config.ini)
    std::string dataDir;   // DB_DIR as the script has it: relative to the web folder
    std::string table;     // a bare table name
    // The charset of the page whose script asks (its text, and the values it binds, are in it).
    PageCharset charset = PageCharset::Windows1252;
};

// The .dbf file of a table (existing, any case), or false with a code and reason.
bool ResolveQuibTable(const QuibTableRef& ref, std::string& path, int& code, std::string& error);

struct QuibRows
{
    std::string table;               // the name the script used (its TABLE.FIELD prefix)
    std::vector<std::string> fields; // upper case
    std::vector<std::vector<std::string>> rows;
    std::string tag; // the index tag the search sought through; empty when it read every record
};

struct QuibTableLimits
{
    size_t maxRows = 100000; // rows one search may give
    int lockWaitMs = 8000;   // how long a reader or writer waits for the table
};

// search(dir, columns, table, where, group, order): the matching rows in order. Returns the
// SQLCODE.
int QuibSearch(const QuibTableRef& ref, const std::string& where, const std::string& group, const std::string& order,
               const QuibBinder& binder, const QuibTableLimits& limits, QuibRows& out, std::string& error);
// insert(dir, table, "F1, F2", ":v1, 'text', 12"): one new record.
int QuibInsert(const QuibTableRef& ref, const std::string& fields, const std::string& values, const QuibBinder& binder,
               const QuibTableLimits& limits, std::string& error);
// update(dir, table, "F1, F2", ":v1, :v2", where): the matching records changed; count set.
int QuibUpdate(const QuibTableRef& ref, const std::string& fields, const std::string& values, const std::string& where,
               const QuibBinder& binder, const QuibTableLimits& limits, long& count, std::string& error);
// delete(dir, table, where): the matching records marked deleted; count set.
int QuibDelete(const QuibTableRef& ref, const std::string& where, const QuibBinder& binder,
               const QuibTableLimits& limits, long& count, std::string& error);

// A key of a table of attempts (KEY, FAILS, LAST: a user at an address, an address) and how many
// attempts it may have before it waits.
struct QuibAttemptKey
{
    std::string key;
    int limit;
};

// How long a key that has had `fails` attempts, the last at `last`, still waits at `now`: nothing
// below its limit, then one more minute for each attempt beyond it, at most a quarter of an hour.
long QuibAttemptWait(long fails, int limit, long long last, long long now);

// Counts one attempt against every key at once, under the table's write lock, unless one of them
// still waits: then nothing is counted and `waitSeconds` says how long the longest wait lasts.
// Counted before the slow check it guards, so that no number of requests at once gets more
// checks through than the limits allow. A key longer than the KEY field is kept distinct by a
// digest of its end.
int QuibCountAttempt(const QuibTableRef& ref, const std::vector<QuibAttemptKey>& keys, long long now,
                     const QuibTableLimits& limits, long& waitSeconds, std::string& error);

// Gives back one counted attempt of a key (`all`: every one, the key's record removed): an
// attempt that passed its check is no failure.
int QuibForgetAttempt(const QuibTableRef& ref, const std::string& key, bool all, const QuibTableLimits& limits,
                      std::string& error);
