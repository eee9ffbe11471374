#include "platform/dbase/TableSwapMark.h"

#include <sys/stat.h>

namespace {

// "db/.X.twswap" for "db/X.dbf" (also "X.DBF"): the name without its extension.
std::string MarkOf(const std::string& dbf)
{
    const std::size_t slash = dbf.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = dbf.rfind('.');
    if (dot == std::string::npos || dot <= start) dot = dbf.size();
    return dbf.substr(0, start) + "." + dbf.substr(start, dot - start) + kTableSwapMarkSuffix;
}

} // namespace

CString TableSwapMarkOf(const CString& dbfPath)
{
    return CString(MarkOf(dbfPath.str()));
}

bool TableSwapUnderWay(const std::string& dbfFsPath, std::time_t now)
{
    struct stat info {};
    if (::lstat(MarkOf(dbfFsPath).c_str(), &info) != 0) return false;
    // A mark stamped far ahead of the clock (a clock set back since) is as suspect as an old one.
    const std::time_t age = now - info.st_mtime;
    return age < kTableSwapStaleSeconds && age > -kTableSwapStaleSeconds;
}
