#include "platform/core/NumberText.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<char> g_separator{0};

char LocaleSeparator()
{
    // The environment's locale, read without setting the process's own: the toolkit and the
    // table library format numbers with the point whatever the user's locale is.
    static const char separator = [] {
        locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
        if (!locale) return '.';
        const char* radix = nl_langinfo_l(RADIXCHAR, locale);
        const char found = radix && radix[0] && !radix[1] ? radix[0] : '.';
        freelocale(locale);
        return found;
    }();
    return separator;
}

// The text between blanks; false when it is no number. `separatorAt` is the index of the
// separator in `core` (npos without one).
bool SplitNumber(const CString& text, std::string& core, size_t& separatorAt)
{
    CString trimmed = text;
    trimmed.Trim();
    core = trimmed.str();
    separatorAt = std::string::npos;
    const char user = UserDecimalSeparator();
    size_t at = 0;
    if (at < core.size() && (core[at] == '+' || core[at] == '-')) ++at;
    bool digits = false;
    for (; at < core.size(); ++at) {
        const char c = core[at];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if ((c == '.' || c == user) && separatorAt == std::string::npos) {
            separatorAt = at;
        } else {
            return false;
        }
    }
    return digits;
}

} // namespace

char UserDecimalSeparator()
{
    const char set = g_separator.load();
    return set ? set : LocaleSeparator();
}

void SetUserDecimalSeparator(char separator)
{
    g_separator.store(separator);
}

bool StoredNumberText(const CString& text, CString& stored)
{
    std::string core;
    size_t separatorAt = 0;
    if (!SplitNumber(text, core, separatorAt)) return false;
    if (separatorAt != std::string::npos) core[separatorAt] = '.';
    stored = CString(core.c_str());
    return true;
}

bool ParseUserNumber(const CString& text, double& value)
{
    CString stored;
    if (!StoredNumberText(text, stored)) return false;
    // The text now has the point, which strtod reads in the C locale the program runs in.
    value = std::strtod(stored, nullptr);
    return true;
}

int UserNumberDecimals(const CString& text)
{
    std::string core;
    size_t separatorAt = 0;
    if (!SplitNumber(text, core, separatorAt) || separatorAt == std::string::npos) return 0;
    return static_cast<int>(core.size() - separatorAt - 1);
}

CString NotANumberMessage(const CString& label, const CString& text)
{
    const char separator = UserDecimalSeparator();
    const CString example = separator == '.' ? CString("3.50") : CString("3.50 or 3") + CString(separator) + "50";
    CString message;
    message.Format("\"%s\" must be a number, such as %s; \"%s\" is not one.", label.c_str(), example.c_str(),
                   text.c_str());
    return message;
}

bool ParseUserWholeNumber(const CString& text, long long& value)
{
    std::string core;
    size_t separatorAt = 0;
    if (!SplitNumber(text, core, separatorAt) || separatorAt != std::string::npos) return false;
    errno = 0;
    const long long parsed = std::strtoll(core.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    value = parsed;
    return true;
}

CString NotAWholeNumberMessage(const CString& label, const CString& text)
{
    CString message;
    message.Format("\"%s\" must be a whole number, such as 10; \"%s\" is not one.", label.c_str(), text.c_str());
    return message;
}
