// The builtins that make the page from its tagged sections, read the web's settings and search and
// change the web's tables.

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/CodePage.h"
#include "platform/core/IniDocument.h"
#include "platform/core/Paths.h"
#include "runtime/QuibClock.h"
#include "runtime/QuibFiles.h"
#include "runtime/QuibInterpreterImpl.h"

using Impl = QuibInterpreter::Impl;

// ---- the page ----

QuibValue Impl::BuiltinPrint(int line, const std::vector<QuibValue>& a)
{
    for (const QuibValue& v : a)
        Emit(line, v.Printed());
    return QuibValue();
}

QuibValue Impl::BuiltinPrintTag(int line, const std::vector<QuibValue>& a)
{
    // Every section of the name, in page order: the text before a page's first marker is
    // a HEADER too, and comes before the marked HEADER.
    const std::string& name = a[0].Str();
    const std::string file = a.size() > 1 ? a[1].Str() : std::string();
    SectionTable* table = Sections(line, file);
    bool found = false;
    for (int i = 0; i < GetSectionCount(table); ++i) {
        if (std::strcmp(GetSectionName(table, i), name.c_str()) != 0) continue;
        found = true;
        Emit(line, Filled(table->sections[i]->value ? table->sections[i]->value : "", true));
    }
    if (!found)
        if (const char* text = SectionText(line, name, file)) {
            found = true;
            Emit(line, Filled(text, true));
        }
    return QuibValue::Number(found ? 0 : 1);
}

QuibValue Impl::BuiltinPrintTagArea(int line, const std::vector<QuibValue>& a)
{
    return PrintTagArea(line, a[0].Str(), a[1].Str(), a[2].Str(), a[3].Str());
}

// The rows of a section's table: "begin,N" the part up to the end of row N, "N" row N,
// "end" the part behind the last row.
QuibValue Impl::PrintTagArea(int line, const std::string& name, const std::string& file, const std::string& kind,
                             const std::string& spec)
{
    if (strcasecmp(kind.c_str(), "table") != 0) Fail(line, "printtagarea() knows only \"table\"");
    const char* raw = SectionText(line, name, file);
    if (!raw) return QuibValue::Number(1);
    std::string_view text(raw);
    const std::string lower = AsciiLowered(text);
    std::vector<std::pair<size_t, size_t>> rows; // start, end (behind "</tr>" and its line end)
    size_t at = 0;
    for (;;) {
        size_t start = lower.find("<tr", at);
        while (start != std::string::npos && start + 3 < lower.size() &&
               (std::isalnum(static_cast<unsigned char>(lower[start + 3]))))
            start = lower.find("<tr", start + 3);
        if (start == std::string::npos) break;
        size_t close = lower.find("</tr>", start);
        if (close == std::string::npos) break;
        size_t end = close + 5;
        if (end < lower.size() && lower[end] == '\r') ++end;
        if (end < lower.size() && lower[end] == '\n') ++end;
        rows.push_back({start, end});
        at = end;
    }
    std::string_view part;
    std::string s = spec;
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    if (strcasecmp(s.c_str(), "end") == 0) {
        part = rows.empty() ? std::string_view() : text.substr(rows.back().second);
    } else if (strncasecmp(s.c_str(), "begin", 5) == 0) {
        long n = s.size() > 6 ? std::atol(s.c_str() + 6) : 0;
        if (n < 1 || n > static_cast<long>(rows.size()))
            part = rows.empty() ? text : text.substr(0, rows.front().first);
        else
            part = text.substr(0, rows[static_cast<size_t>(n - 1)].second);
    } else {
        long n = std::atol(s.c_str());
        if (n < 1 || n > static_cast<long>(rows.size())) return QuibValue::Number(1);
        const auto& r = rows[static_cast<size_t>(n - 1)];
        part = text.substr(r.first, r.second - r.first);
    }
    Emit(line, Filled(part, true));
    return QuibValue::Number(0);
}

// ---- the web's settings ----

QuibValue Impl::BuiltinConfigRead(int, const std::vector<QuibValue>& a)
{
    std::string path, error;
    if (!ResolveWebFile(ctx.webFolder, a[0].Str(), path, error)) return QuibValue::Number(1);
    CIniDocument ini;
    if (ini.Load(PathFromFs(path)) != CIniDocument::LoadResult::Loaded) return QuibValue::Number(1);
    for (const CString& section : ini.SectionNames()) {
        for (const CString& key : ini.KeyNames(section)) {
            CString value;
            if (ini.GetValue(section, key, value)) globals[key.str()] = QuibValue::Text(value.str());
        }
    }
    return QuibValue::Number(0);
}

// ---- the web's tables ----

QuibValue Impl::BuiltinSearch(int, const std::vector<QuibValue>& a)
{
    QuibRows rows;
    int rc = RunSearch(a, rows);
    SetSql(rc, static_cast<long>(rows.rows.size()));
    return QuibValue::Number(rc);
}

QuibValue Impl::BuiltinInsert(int, const std::vector<QuibValue>& a)
{
    std::string error;
    int rc = QuibInsert(TableRef(a[0], a[1]), a[2].Str(), a[3].Str(), Binder(), TableLimits(), error);
    globals["SQLERROR"] = QuibValue::Text(error);
    SetSql(rc, rc == 0 ? 1 : 0);
    return QuibValue::Number(rc);
}

QuibValue Impl::BuiltinUpdate(int, const std::vector<QuibValue>& a)
{
    std::string error;
    long count = 0;
    int rc = QuibUpdate(TableRef(a[0], a[1]), a[2].Str(), a[3].Str(), a[4].Str(), Binder(), TableLimits(), count,
                        error);
    globals["SQLERROR"] = QuibValue::Text(error);
    SetSql(rc, count);
    return QuibValue::Number(rc);
}

QuibValue Impl::BuiltinDelete(int, const std::vector<QuibValue>& a)
{
    std::string error;
    long count = 0;
    int rc = QuibDelete(TableRef(a[0], a[1]), a[2].Str(), Binder(), TableLimits(), count, error);
    globals["SQLERROR"] = QuibValue::Text(error);
    SetSql(rc, count);
    return QuibValue::Number(rc);
}

// countattempt(dir, table, key, limit [, key2, limit2 [, key3, limit3]]): 0 when one attempt was
// counted against each key, else the seconds the longest wait still lasts (nothing counted). A
// table that cannot be read lets no attempt through: it answers a minute and sets SQLCODE.
QuibValue Impl::BuiltinCountAttempt(int line, const std::vector<QuibValue>& a)
{
    if (a.size() % 2 != 0) Fail(line, "countattempt() takes a limit after each key");
    std::vector<QuibAttemptKey> keys;
    for (size_t i = 2; i + 1 < a.size(); i += 2) {
        const double limit = a[i + 1].Num();
        if (limit < 1 || limit > 100000) Fail(line, "countattempt() takes limits from 1 to 100000");
        keys.push_back({a[i].Str(), static_cast<int>(limit)});
    }
    std::string error;
    long wait = 0;
    int rc =
        QuibCountAttempt(TableRef(a[0], a[1]), keys, static_cast<long long>(QuibNow()), TableLimits(), wait, error);
    globals["SQLERROR"] = QuibValue::Text(error);
    SetSql(rc, wait == 0 && rc == 0 ? 1 : 0);
    return QuibValue::Number(rc != 0 ? 60 : static_cast<double>(wait));
}

// forgetattempt(dir, table, key [, all]): one counted attempt of the key given back, or all.
QuibValue Impl::BuiltinForgetAttempt(int, const std::vector<QuibValue>& a)
{
    std::string error;
    int rc = QuibForgetAttempt(TableRef(a[0], a[1]), a[2].Str(), a.size() > 3 && a[3].Num() != 0, TableLimits(), error);
    globals["SQLERROR"] = QuibValue::Text(error);
    SetSql(rc, 0);
    return QuibValue::Number(rc);
}
