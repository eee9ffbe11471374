// The scripts the wizards generate: every one reads, and every variable a script sets is set
// before the script first reads it. Request parameters are variables too, so a variable read
// before it is set would take a visitor's value (a posted "search_string" or "FIELDS" would choose
// the query or the columns written).

#include <dirent.h>

#include <set>

#include "runtime/QuibPage.h"
#include "tests/support/TestSupport.h"

namespace {

// Request inputs the scripts read on purpose and then check (OPERATOR is let through only as
// " and " or " or ").
const std::set<std::string> kInputs = {"OPERATOR"};

void CollectAssigned(const QuibStmt& s, std::set<std::string>& out)
{
    if (s.kind == QuibStmt::Kind::Assign) out.insert(s.name);
    for (const auto& b : s.body)
        CollectAssigned(*b, out);
}

struct FirstUse
{
    const std::set<std::string>& assignedSomewhere;
    std::set<std::string> assigned;
    std::vector<std::string> readFirst;

    void Read(const QuibExpr& e)
    {
        if (e.kind == QuibExpr::Kind::Name && assignedSomewhere.count(e.name) && !assigned.count(e.name) &&
            !kInputs.count(e.name))
            readFirst.push_back(e.name + " (line " + std::to_string(e.line) + ")");
        for (const auto& a : e.args)
            Read(*a);
    }
    void Walk(const QuibStmt& s)
    {
        if (s.expr) Read(*s.expr);
        if (s.kind == QuibStmt::Kind::Assign) assigned.insert(s.name);
        for (const auto& b : s.body)
            Walk(*b);
    }
};

std::vector<std::string> ScriptsUnder(const std::string& folder)
{
    std::vector<std::string> out;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string path = folder + "/" + name;
            if (e->d_type == DT_DIR) {
                for (const std::string& inner : ScriptsUnder(path))
                    out.push_back(inner);
            } else if (name.size() > 5 && name.substr(name.size() - 5) == ".quib") {
                out.push_back(path);
            }
        }
        closedir(dir);
    }
    return out;
}

TEST(QuibGeneratedScripts, QuibEveryVariableIsSetBeforeItsFirstRead)
{
    std::vector<std::string> scripts;
    for (const char* folder : {"searchgen", "form_wizard"})
        for (const std::string& s : ScriptsUnder(FixturePath(folder).str()))
            scripts.push_back(s);
    ASSERT_GE(scripts.size(), 9u);
    for (const std::string& path : scripts) {
        std::string text, error;
        int firstLine = 1;
        ASSERT_TRUE(ReadQuibScriptFile(path, text, firstLine, error)) << path << ": " << error;
        QuibProgram program;
        QuibError parseError;
        ASSERT_TRUE(ParseQuibScript(text, path, firstLine, program, parseError)) << parseError.Text();
        std::set<std::string> assignedSomewhere;
        for (const auto& g : program.globals)
            CollectAssigned(*g, assignedSomewhere);
        for (const auto& f : program.functions)
            CollectAssigned(*f.body, assignedSomewhere);
        FirstUse use{assignedSomewhere, {}, {}};
        for (const auto& g : program.globals)
            use.Walk(*g);
        for (const auto& f : program.functions)
            use.Walk(*f.body);
        std::string joined;
        for (const std::string& r : use.readFirst)
            joined += r + " ";
        EXPECT_TRUE(use.readFirst.empty()) << path << " reads before it sets: " << joined;
    }
}

} // namespace
