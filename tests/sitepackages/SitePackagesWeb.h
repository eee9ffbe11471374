#pragma once
// A web built as a user builds it (regen-web with a shipped style), with the Online Store,
// Discussion Groups and admin packages added through the site index model and the style applied
// again; a catalogue with options, payment methods, shipping and tax rates; a discussion topic
// made with the discussion-group wizard's code. And headless Chromium driven by tests/support/chromium.py.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/File.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/logon/AdminPassword.h"
#include "platform/dbase/TableLibrary.h"
#include "site/SiteTree.h"
#include "site/WebIndex.h"
#include "tests/support/ChildProcess.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/TestSupport.h"
#include "wizards/DiscussionTopics.h"

namespace sitepackages {

inline std::string Bin()
{
    return BinaryDir().str() + std::string("bin/");
}

// Builds `web` (a folder path ending in "/") in `style` with the three packages.
inline std::string BuildWeb(const std::string& web, const std::string& style)
{
    std::string out;
    const std::string home = "TRADEWYN_HOME='" + std::string(SourceDir().str()) + "install/' ";
    std::string folder = web.substr(0, web.size() - 1);
    if (RunCommand("mkdir -p '" + folder.substr(0, folder.rfind('/')) + "' && " + home + "'" + Bin() +
                       "regen-web' --new '" + folder + "' --style " + style + " --pages 2 2>&1",
                   &out) != 0)
        return "regen-web --new: " + out;
    {
        CSiteTree tree(CString(web.c_str()));
        if (tree.LoadIndex().outcome != IndexReadResult::Read) return "the new web's index does not read";
        for (const char* package : {"admin_20", "logon_20", "store_20", "dg_20"}) {
            tree.SelectItem(tree.GetRootItem());
            const CString file = SourceDir() + "install/source/" + package + "/" + package + ".web";
            CUserResult indexTold;
            CWebIndex index(file, &tree, nullptr, TRUE, indexTold);
            if (index.Load(TRUE) < 0) return std::string("the package did not load: ") + package;
        }
        if (!tree.SaveIndex().ok()) return "the index was not saved";
    }
    if (RunCommand(home + "'" + Bin() + "regen-web' '" + folder + "' --force 2>&1", &out) != 0)
        return "regen-web: " + out;
    return "";
}

inline bool SetAdminPassword(const std::string& web);

inline bool AppendRows(const std::string& path, const std::vector<std::vector<std::string>>& rows)
{
    Code4 code;
    Data4* t = TableOpen(code, path.c_str());
    if (!t) return false;
    bool ok = true;
    for (const auto& row : rows) {
        TableAppendStart(t, 0);
        TableBlank(t);
        for (size_t i = 0; i < row.size(); ++i) {
            Field4* f = TableField(t, static_cast<int>(i) + 1);
            if (!f) continue;
            if (FieldType(f) == 'M') {
                Field4memo memo(*f);
                memo.assign(row[i]);
            } else {
                f->assign(row[i]);
            }
        }
        ok = ok && TableAppend(t) == 0;
    }
    TableClose(t);
    return ok;
}

// The catalogue: a shirt with a size (radio, L costs 2.50 more) and a gift note (text), a hat
// with a colour (list, green costs 1.00 more), socks without options; two payment methods, two
// "Ship by" groups by ship units, tax by state and by zip code. The discussion topic comes from
// the wizard's model as the Data button's page writes it.
inline std::string FillWeb(const std::string& web)
{
    const std::string db = web + "db/";
    bool ok =
        AppendRows(db + "st_category.dbf", {{"1", "0", "Clothes", "1", "1", "0"}}) &&
        AppendRows(db + "st_products.dbf",
                   {{"1", "1", "Shirt", "A cotton shirt", "Soft & warm", "20.00", "", "shirt", "1"},
                    {"2", "1", "Hat", "A hat", "For the sun", "5.50", "", "hat", "2"},
                    {"3", "1", "Socks", "Wool socks", "", "3.00", "", "socks", "1"}}) &&
        AppendRows(db + "st_option.dbf",
                   {{"1", "1", "Size", "RADIO"}, {"2", "1", "Gift note", "TEXT"}, {"3", "2", "Colour", "LISTBOX"}}) &&
        AppendRows(
            db + "st_optionval.dbf",
            {{"1", "1", "S", "0"}, {"2", "1", "L", "2.50"}, {"3", "3", "Red", "0"}, {"4", "3", "Green", "1.00"}}) &&
        AppendRows(db + "ST_CC.dbf", {{"1", "Visa", "T"}, {"2", "Invoice", "F"}}) &&
        AppendRows(db + "ST_SHIPPING.dbf", {{"1", "Ground", "5.00", "4.00"},
                                            {"2", "Ground", "99999999.99", "9.00"},
                                            {"3", "Express", "99999999.99", "15.00"}}) &&
        AppendRows(db + "ST_TAX.dbf", {{"1", "STATE", "CA", "7.2500"}, {"2", "ZIPCODE", "94043", "8.0000"}});
    if (!ok) return "the catalogue could not be written";
    CDiscussionTopics topics;
    if (!topics.Load(CDiscussionTopics::TablePathOf(CString(web.c_str())))) return "the topics table does not open";
    topics.Add("Garden <i>tips</i>");
    CString why;
    if (!topics.Finish(&why)) return "the topics were not written: " + std::string(why.str());
    if (!SetAdminPassword(web)) return "the admin's password was not set";
    return "";
}

// The shop owner's password for the admin pages (the logon package's "admin" user).
constexpr char kAdminPassword[] = "owner secret 42";

// Set as the program's Logon page sets it.
inline bool SetAdminPassword(const std::string& web)
{
    CString why;
    return SetWebAdminPassword(CString(web.c_str()), kAdminPassword, why);
}

// Browser steps that log the shop owner on through the logon page.
inline std::string AdminLogonSteps(const std::string& site)
{
    return "{\"goto\":\"" + site +
           "secure.html\"},{\"fill\":\"#logonform input[name=USERID]\",\"value\":\"admin\"},"
           "{\"fill\":\"#logonform input[name=PASSWORD]\",\"value\":\"" +
           std::string(kAdminPassword) + "\"},{\"click\":\"#logon\"}";
}

// The settings a shop owner gives: the mail server and the shop's address.
inline void SetMail(const std::string& web, int smtpPort)
{
    std::string config;
    ReadWholeFile(CString((web + "config.ini").c_str()), config);
    config +=
        "\r\nSMTP_SERVER=127.0.0.1\r\nSMTP_PORT=" + std::to_string(smtpPort) + "\r\nSTORE_EMAIL=owner@shop.example\r\n";
    WriteWholeFile(CString((web + "config.ini").c_str()), config);
}

inline int CountFiles(const std::string& folder)
{
    int n = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') ++n;
        closedir(dir);
    }
    return n;
}

// Waits until the mail sink's folder holds `count` mails, for as long as the test may run: the
// sink takes them in its own time on a busy machine.
inline int WaitForMails(const std::string& folder, int count)
{
    while (CountFiles(folder) < count)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return CountFiles(folder);
}

inline std::string ReadText(const std::string& path)
{
    std::string text;
    ReadWholeFile(CString(path.c_str()), text);
    return text;
}

// The records of a table as python3-dbfread reads them, one JSON object per line.
inline std::vector<std::string> DbfRecords(const std::string& path)
{
    std::string out;
    RunCommand("/usr/bin/python3 -c \"import dbfread,json,sys\n"
               "for r in dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='replace'):\n"
               "    print(json.dumps({k: (v.rstrip() if isinstance(v, str) else v) for k, v in r.items()}, "
               "sort_keys=True))\" '" +
                   path + "' 2>&1",
               &out);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t nl = out.find('\n', at);
        if (nl == std::string::npos) nl = out.size();
        if (nl > at) lines.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

struct BrowserRun
{
    std::map<std::string, std::string> dumps, texts;
    std::vector<std::string> errors;
};

// Runs the steps (a JSON list) in headless Chromium; the pages asked for come back.
inline BrowserRun RunBrowser(const std::string& workFolder, const std::string& steps)
{
    const std::string in = workFolder + "steps.json", out = workFolder + "browser.json";
    WriteWholeFile(CString(in.c_str()), steps);
    std::remove(out.c_str());
    std::string log;
    RunCommand("/usr/bin/python3 '" + std::string(SourceDir().str()) + "tests/support/chromium.py' steps '" + in +
                   "' '" + out + "' 2>&1",
               &log);
    BrowserRun run;
    const std::string script = "import json,sys\nr=json.load(open(sys.argv[1]))\n"
                               "for k in ('dumps','texts'):\n"
                               "    for n,v in r[k].items():\n"
                               "        open(sys.argv[2]+k+'.'+n,'w').write(v)\n"
                               "open(sys.argv[2]+'errors','w').write('\\n'.join(r['errors']))\n"
                               "print(' '.join(k+'.'+n for k in ('dumps','texts') for n in r[k]))\n";
    WriteWholeFile(CString((workFolder + "split.py").c_str()), script);
    std::string names;
    if (RunCommand("/usr/bin/python3 '" + workFolder + "split.py' '" + out + "' '" + workFolder + "page.' 2>&1",
                   &names) != 0) {
        run.errors.push_back("the browser gave no result: " + log + names);
        return run;
    }
    size_t at = 0;
    while (at < names.size()) {
        size_t sp = names.find_first_of(" \n", at);
        if (sp == std::string::npos) sp = names.size();
        std::string key = names.substr(at, sp - at);
        if (!key.empty()) {
            std::string text = ReadText(workFolder + "page." + key);
            if (key.rfind("dumps.", 0) == 0)
                run.dumps[key.substr(6)] = text;
            else
                run.texts[key.substr(6)] = text;
        }
        at = sp + 1;
    }
    std::string errors = ReadText(workFolder + "page.errors");
    if (!errors.empty()) run.errors.push_back(errors);
    return run;
}

} // namespace sitepackages
