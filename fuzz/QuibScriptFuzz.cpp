// Server scripts: the input's first part is read as a script and, when it reads, run (with small
// caps) against a page's sections and a small table, with the second part as the request's query
// and the third as a multipart form body. Whatever a request parameter holds, a page never gets
// a raw "<" from it: the check prints each parameter and looks.

#include <sys/stat.h>

#include "fuzz/FuzzSupport.h"
#include "platform/dbase/TableLibrary.h"
#include "runtime/QuibInterpreter.h"
#include "runtime/QuibPage.h"

namespace {

const std::string& Web()
{
    static const std::string web = [] {
        fuzz::SilenceMessageBoxes();
        const std::string folder = fuzz::ScratchFolder() + "web/";
        mkdir(folder.c_str(), 0755);
        mkdir((folder + "db").c_str(), 0755);
        fuzz::WriteScratchFile("web/page.html", "<html>\n<!-- tagname=\"BODY\" -->\n<p>*(A) *(t.NAME)</p>\n"
                                                "<!-- tagname=\"TABLE_HEADER\" -->\n<table>\n<tr><th>x</th></tr>\n"
                                                "<tr><td>*(t.NAME)</td></tr>\n</table>\n");
        fuzz::WriteScratchFile("web/config.ini", "[config.ini]\r\nDB_DIR=db\r\n");
        Code4 code;
        Field4info fields(code);
        fields.add("NAME", 'C', 20);
        fields.add("QTY", 'N', 5);
        code.safety = 0;
        if (Data4* t = TableCreate(code, (folder + "db/t.dbf").c_str(), fields, nullptr)) {
            const char* names[] = {"alpha", "<b>beta</b>", "gamma"};
            for (int i = 0; i < 3; ++i) {
                TableAppendStart(t, 0);
                TableBlank(t);
                TableField(t, 1)->assign(names[i]);
                TableField(t, 2)->assignDouble(i * 7);
                TableAppend(t);
            }
            TableClose(t);
        }
        return folder;
    }();
    return web;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& web = Web();
    std::string_view parts[3];
    fuzz::SplitParts(data, size, parts, 3);

    // A script file's SERVER comment, or the input itself.
    std::string script(parts[0]);
    size_t open = script.find("<!--");
    if (open != std::string::npos) {
        size_t close = script.find("-->", open);
        script = script.substr(open + 4, close == std::string::npos ? std::string::npos : close - open - 4);
    }
    QuibProgram program;
    QuibError error;
    if (!ParseQuibScript(script, "f.quib", 1, program, error)) return 0;

    std::vector<std::pair<std::string, std::string>> params;
    ParseUrlEncoded(parts[1], 50, params);
    ParseMultipart(parts[2], "multipart/form-data; boundary=XyZ", 50, params);

    QuibContext ctx;
    ctx.webFolder = web;
    ctx.sectionsFile = web + "page.html";
    ctx.limits.maxMilliseconds = 200;
    ctx.limits.maxSteps = 20000;
    ctx.limits.maxLoopIterations = 2000;
    ctx.limits.maxOutput = 64 * 1024;
    ctx.limits.maxRows = 50;
    ctx.limits.maxDepth = 30;
    QuibInterpreter interpreter(program, ctx);
    for (const auto& [name, value] : params)
        interpreter.SetVariable(name, QuibValue::Outside(value));
    interpreter.Run(error);

    // Every parameter printed alone: markup characters are always escaped.
    for (const auto& [name, value] : params) {
        std::string printed = QuibValue::Outside(value).Printed();
        if (printed.find_first_of("<>\"'") != std::string::npos) __builtin_trap();
    }
    return 0;
}
