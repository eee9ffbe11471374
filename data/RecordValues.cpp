#include "data/RecordValues.h"

#include <cctype>
#include <string>

#include "platform/core/CopyFile.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

bool AllDigits(const CString& text)
{
    for (char c : text.view())
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

CString Joined(const CString& month, const CString& day, const CString& year)
{
    CString out;
    out.Format("%s/%s/%s", month.c_str(), day.c_str(), year.c_str());
    return out;
}

CString TwoDigits(CString part)
{
    if (part.GetLength() == 1) part = "0" + part;
    return part;
}

} // namespace

CString CenturyOfYear(int year)
{
    CString text;
    text.Format("%02d", year);
    if (text.GetLength() >= 3) text = text.Left(2);
    return text;
}

CString ShownDate(const CString& stored, const CString& century)
{
    if (stored.Find('/') >= 0) return stored;
    if (stored.GetLength() == 8) return Joined(stored.Mid(4, 2), stored.Mid(6, 2), stored.Left(4));
    if (stored.GetLength() == 6) return Joined(stored.Mid(2, 2), stored.Mid(4, 2), century + stored.Left(2));
    return stored;
}

CString DisplayTextOfStored(const CRecordField& field, const CString& raw, bool isTrue, const CString& checkedValue,
                            const CString& century)
{
    CString text;
    switch (field.cType) {
    case 'D': {
        CString stored = raw;
        stored.TrimRight();
        text = stored.IsEmpty() ? stored : ShownDate(stored, century);
        break;
    }
    case 'F':
    case 'N':
        text = raw;
        text.TrimLeft();
        break;
    case 'L': text = isTrue ? checkedValue : CString(); break;
    default: text = raw; break;
    }
    text.TrimRight();
    return text;
}

int OptionIndexOfValue(const CRecordField& field, const CString& value, bool noCase)
{
    for (size_t j = 0; j < field.options.size(); ++j) {
        const CString& v = field.options[j].strValue;
        if (noCase ? v.CompareNoCase(value) == 0 : v == value) return static_cast<int>(j);
    }
    return -1;
}

CString FormatFieldText(const CRecordField& field, const CString& text, const CString& century)
{
    switch (field.nKind) {
    case kFieldDate:
        if (text.IsEmpty()) return text;
        if (text.Find('/') < 0) return ShownDate(text, century);
        if (text.GetLength() == 2 || text.GetLength() == 5) return text + "/";
        return text;
    case kFieldCheckBox: return text.IsEmpty() ? text : field.strValue;
    case kFieldList:
    case kFieldRadio:
        for (const COptionEntry& option : field.options)
            if (option.strText == text) return option.strValue;
        return CString();
    default: return text;
    }
}

int ValidateFieldText(CString& text, const CRecordField& field, const CString& century)
{
    switch (field.nKind) {
    // A number is taken as typed, whatever its characters: dropping one unseen turned "3,50"
    // into 350. The check before the record is stored reads it, with the user's decimal
    // separator, or refuses it with a message naming the field.
    case kFieldNumber:
    case kFieldCurrency: return 1;
    case kFieldDate: {
        for (char c : text.view())
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '/') return 0;
        if (text.Find('/') >= 0) return 1;
        if (text.GetLength() == 8) {
            if (std::atoi(text.Left(2)) < 13)
                text = Joined(text.Left(2), text.Mid(2, 2), text.Mid(4, 4));
            else
                text = Joined(text.Mid(4, 2), text.Mid(6, 2), text.Left(4));
        } else if (text.GetLength() == 6) {
            text = Joined(text.Left(2), text.Mid(2, 2), century + text.Mid(4, 2));
        }
        return 1;
    }
    default: return 1;
    }
}

CString StoredDateOfShown(const CString& shown, const CString& century)
{
    if (shown.IsEmpty() || shown.Find('/') < 0) return shown;
    // Month, day and year by their slashes, whatever their widths: a text such as 1/5/2026 is as
    // long as MM/DD/YY, and taking it by position would store a date that is not one.
    const int first = shown.Find('/');
    const int last = shown.ReverseFind('/');
    CString year = shown.Mid(last + 1);
    CString month = shown.Left(first);
    CString day = first < last ? shown.Mid(first + 1, last - first - 1) : CString();
    if (year.GetLength() == 2 && AllDigits(year)) year = century + year;
    // One-digit months and days get their zero, so that the stored form stays the 8-digit
    // YYYYMMDD that the rest of the program reads.
    return year + TwoDigits(month) + TwoDigits(day);
}

FieldFileTake TakeFieldFile(const CString& webFolder, const CString& chosen,
                            const std::function<bool(const CString& name)>& replaceOther, CString& reference)
{
    reference.Empty();
    const CString path = ToSlashes(chosen);
    CString web = ToSlashes(webFolder);
    if (!web.IsEmpty() && web[web.GetLength() - 1] != '/') web += "/";
    // The web's own folder by its exact name: on this system "SHOP/" beside "shop/" is another
    // folder, and "shop/../x" lies outside.
    if (!web.IsEmpty() && path.GetLength() > web.GetLength() && path.Left(web.GetLength()) == web &&
        IsInsideFolder(web, path.Mid(web.GetLength()))) {
        reference = path.Mid(web.GetLength());
        return FieldFileTake::kTaken;
    }
    const CString name = FileNameOf(path);
    const CString target = web + name;
    if (FileExists(target)) {
        std::string ours, theirs;
        const bool same = ReadWholeFile(target, ours) && ReadWholeFile(path, theirs) && ours == theirs;
        if (!same && !(replaceOther && replaceOther(name))) return FieldFileTake::kDeclined;
        if (same) {
            reference = name;
            return FieldFileTake::kTaken;
        }
    }
    if (!CopyFileKeepStatus(path, target, FALSE).ok()) return FieldFileTake::kFailed;
    reference = name;
    return FieldFileTake::kTaken;
}
