#pragma once
// A small web for the runtime's tests: a folder with config.ini, a data folder and tables made
// through the table engine, and scripts run against a page's sections.

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbase/TableLibrary.h"
#include "runtime/QuibInterpreter.h"
#include "runtime/QuibPage.h"
#include "tests/support/TestSupport.h"

// A form field's name or value as a browser sends it in a url-encoded body or query.
inline std::string QuibFormEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A url-encoded form body (or query) of the fields, in order.
inline std::string QuibForm(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string out;
    for (const auto& [n, v] : fields)
        out += (out.empty() ? "" : "&") + QuibFormEncode(n) + "=" + QuibFormEncode(v);
    return out;
}

struct QuibFieldSpec
{
    const char* name;
    char type;
    int length;
    int decimals;
};

// Creates db/<name>.dbf below `web` with the rows given (values in field order).
inline void MakeQuibTable(const std::string& web, const std::string& name, const std::vector<QuibFieldSpec>& specs,
                          const std::vector<std::vector<std::string>>& rows,
                          const std::vector<std::pair<std::string, std::string>>& tagExpressions = {})
{
    Code4 code;
    Field4info fields(code);
    for (const auto& s : specs)
        fields.add(s.name, s.type, s.length, s.decimals);
    Tag4info tags(code);
    for (const auto& [tagName, expression] : tagExpressions)
        tags.add(tagName.c_str(), expression.c_str());
    code.safety = 0;
    Data4* t = TableCreate(code, (web + "db/" + name + ".dbf").c_str(), fields, tagExpressions.empty() ? nullptr : &tags);
    ASSERT_NE(t, nullptr) << code.lastDetail();
    for (const auto& row : rows) {
        TableAppendStart(t, 0);
        TableBlank(t);
        for (size_t i = 0; i < row.size(); ++i) {
            Field4* f = TableField(t, static_cast<int>(i) + 1);
            if (FieldType(f) == 'M') {
                Field4memo memo(*f);
                memo.assign(row[i]);
            } else {
                f->assign(row[i]);
            }
        }
        ASSERT_EQ(TableAppend(t), 0);
    }
    TableClose(t);
}

struct QuibRun
{
    bool ok = false;
    std::string output;
    QuibError error;
};

// Runs a script text (not a file) against the sections file, with outside variables.
inline QuibRun RunQuibText(const std::string& web, const std::string& script,
                           const std::vector<std::pair<std::string, std::string>>& outside = {},
                           const std::string& sectionsFile = "", QuibLimits limits = QuibLimits(),
                           QuibMailer* mailer = nullptr)
{
    QuibRun run;
    QuibProgram program;
    if (!ParseQuibScript(script, "t.quib", 1, program, run.error)) return run;
    QuibContext ctx;
    ctx.webFolder = web;
    ctx.sectionsFile = sectionsFile;
    ctx.limits = limits;
    ctx.mailer = mailer;
    QuibInterpreter interpreter(program, ctx);
    for (const auto& [name, value] : outside)
        interpreter.SetVariable(name, QuibValue::Outside(value));
    run.ok = interpreter.Run(run.error);
    run.output = interpreter.Output();
    return run;
}

// The records of a table as python3-dbfread reads them: one line per live record, fields joined by
// "|" (values as str(); None as ""), in file order; only the named fields, in that order, when
// some are named.
inline std::string DbfreadRows(const std::string& path, const std::vector<std::string>& fields = {})
{
    std::string out;
    std::string names;
    for (const std::string& field : fields)
        names += (names.empty() ? "'" : ", '") + field + "'";
    std::string script = "import dbfread,sys\n"
                         "t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='replace')\n"
                         "names = [" + names + "]\n"
                         "for r in t:\n"
                         "    vs = [r[n] for n in names] if names else list(r.values())\n"
                         "    print('|'.join('' if v is None else (str(v).rstrip()) for v in vs))\n";
    std::string file = path + ".py";
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(script.data(), 1, script.size(), f);
    std::fclose(f);
    RunCommand("/usr/bin/python3 '" + file + "' '" + path + "' 2>&1", &out);
    std::remove(file.c_str());
    return out;
}
