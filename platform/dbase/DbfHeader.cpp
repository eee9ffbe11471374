/*
 * Turns the first bytes of a dBase or FoxPro table into a DbfHeader, and a DbfHeader back into
 * bytes. ParseDbfHeader checks lengths and field descriptors and hands over a result only when all
 * of them hold. For a new table, CheckNewFields normalises the field list, and BuildDbfHeader
 * computes offsets and lengths from it without checking it again. Offsets start at 1 on both
 * paths, because byte 0 of a record is its deletion mark.
 */
#include "platform/dbase/DbfHeader.h"

#include <cstring>
#include <ctime>

#include "platform/core/CString.h"

namespace {

// Put together byte by byte, so the result does not depend on the machine's byte order or on
// alignment.
uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

bool IsFoxVersion(unsigned char v)
{
    return v == 0xF5 || v == 0xFB || v == 0x30 || v == 0x31 || v == 0x32;
}

bool KnownVersion(unsigned char v)
{
    switch (v) {
    case 0x03: // FoxBASE+/dBase III without memo (and FoxPro without memo)
    case 0x83: // dBase III with .dbt memo
    case 0x8B: // dBase IV with memo
    case 0xCB: // dBase IV with SQL table and memo
    case 0xF5: // FoxPro 2.x with memo
    case 0xFB: // FoxBASE with memo
    case 0x30: // Visual FoxPro
    case 0x31:
    case 0x32: return true;
    default: return false;
    }
}

} // namespace

// Goes by the version byte alone, so it can be true for a table without a single memo field;
// HasMemoFields answers that question.
bool DbfHeader::HasFptMemo() const
{
    return IsFoxVersion(version);
}

// Type P counts as a memo only under a FoxPro version; elsewhere it is an ordinary field.
bool DbfHeader::IsMemoField(const DbfField& f) const
{
    return f.type == 'M' || f.type == 'G' || (IsFoxVersion(version) && f.type == 'P');
}

bool DbfHeader::HasMemoFields() const
{
    for (const auto& f : fields)
        if (IsMemoField(f)) return true;
    return false;
}

// Spaces at both ends and letter case are ignored, and the first match wins. A blank name finds
// nothing in a parsed header, since parsing refuses fields without a name.
int DbfHeader::FieldIndex(std::string_view name) const
{
    std::string_view n = name;
    while (!n.empty() && n.back() == ' ')
        n.remove_suffix(1);
    while (!n.empty() && n.front() == ' ')
        n.remove_prefix(1);
    for (size_t i = 0; i < fields.size(); ++i)
        if (CompareNoCase1252(fields[i].name, n) == 0) return static_cast<int>(i);
    return -1;
}

// The buffer b must hold at least available bytes, while fileSize is the length of the whole file.
// On failure out keeps its old contents and error says why.
bool ParseDbfHeader(const unsigned char* b, size_t available, long long fileSize, DbfHeader& out, std::string& error)
{
    if (available < 32 || fileSize < 32) {
        error = "the file is shorter than a table header";
        return false;
    }
    DbfHeader h;
    h.version = b[0];
    if (!KnownVersion(h.version)) {
        char text[64];
        std::snprintf(text, sizeof text, "unsupported table version 0x%02X", h.version);
        error = text;
        return false;
    }
    // Years since 1900 (FoxPro) or two digits (some writers): either way a 20xx date.
    h.year = 1900 + b[1];
    // Byte 124 gives 2024 directly; byte 24 gives 1924 and then 2024; byte 95 stays 1995.
    if (h.year < 1980) h.year += 100;
    h.month = b[2];
    h.day = b[3];
    h.recordCount = Le32(b + 4);
    h.headerLength = Le16(b + 8);
    h.recordLength = Le16(b + 10);
    h.tableFlags = b[28];
    h.codePage = b[29];

    // The smallest header is 65 bytes: the fixed part, one descriptor and the terminator.
    if (h.headerLength < 32 + 32 + 1) {
        error = "the header is shorter than one field";
        return false;
    }
    // Compared with available as well, because the descriptor loop reads b up to the header
    // length.
    if (h.headerLength > fileSize || static_cast<size_t>(h.headerLength) > available) {
        error = "the header is longer than the file";
        return false;
    }
    // One byte for the deletion mark and at least one for a field.
    if (h.recordLength < 2) {
        error = "the record length is too small";
        return false;
    }

    // Field descriptors run from byte 32 to the 0x0D terminator, inside the header length.
    int pos = 32;
    int offset = 1;
    bool terminated = false;
    while (pos < h.headerLength) {
        if (b[pos] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + 32 > h.headerLength) break; // a descriptor cut by the header's end
        const unsigned char* d = b + pos;
        DbfField f;
        size_t nameLen = 0;
        // A name that fills all 11 bytes has no closing zero, so the count stops the loop.
        while (nameLen < 11 && d[nameLen] != 0)
            ++nameLen;
        f.name.assign(reinterpret_cast<const char*>(d), nameLen);
        while (!f.name.empty() && f.name.back() == ' ')
            f.name.pop_back();
        if (f.name.empty()) {
            error = "a field has no name";
            return false;
        }
        f.type = static_cast<char>(ToUpper1252(static_cast<char>(d[11])));
        f.length = d[16];
        f.decimals = d[17];
        if (f.type == 'C' && !IsFoxVersion(h.version) && h.version != 0x03) f.decimals = 0;
        if (f.length == 0) {
            error = "field " + f.name + " has width 0";
            return false;
        }
        switch (f.type) {
        case 'N':
        case 'F':
            if (f.length > 20) {
                error = "numeric field " + f.name + " is wider than 20";
                return false;
            }
            break;
        case 'D':
            if (f.length != 8) {
                error = "date field " + f.name + " is not 8 wide";
                return false;
            }
            break;
        case 'L':
            if (f.length != 1) {
                error = "logical field " + f.name + " is not 1 wide";
                return false;
            }
            break;
        case 'M':
        case 'G':
            if (f.length != 10 && f.length != 4) {
                error = "memo field " + f.name + " has a bad width";
                return false;
            }
            break;
        // Text fields and other letters pass here; their width is checked only against the record
        // length.
        default:
            if (f.type < 'A' || f.type > 'Z') {
                error = "field " + f.name + " has an unknown type";
                return false;
            }
            break;
        }
        f.offset = offset;
        offset += f.length;
        // With a record length of 11, a first field 10 wide just fits and one more byte is
        // refused. Fields that add up to less than the record length are accepted.
        if (offset > h.recordLength) {
            error = "field " + f.name + " reaches beyond the record length";
            return false;
        }
        h.fields.push_back(std::move(f));
        pos += 32;
    }
    if (!terminated) {
        error = "the field list has no terminator inside the header";
        return false;
    }
    if (h.fields.empty()) {
        error = "the table has no fields";
        return false;
    }
    // Needs 64 bits, as a 32-bit count times the record length can overflow. A 97-byte header and
    // 10 records of 21 need 307 bytes; a longer file passes, so trailing bytes do no harm.
    long long needed = static_cast<long long>(h.headerLength) + static_cast<long long>(h.recordCount) * h.recordLength;
    if (needed > fileSize) {
        error = "the record count is larger than the file";
        return false;
    }
    out = std::move(h);
    return true;
}

// Also updates h, so that the caller's offsets and lengths agree with the bytes. Two fields 10 and
// 8 wide give offsets 1 and 11, record length 19 and header length 97.
std::string BuildDbfHeader(DbfHeader& h)
{
    h.headerLength = static_cast<int>(32 + 32 * h.fields.size() + 1);
    int offset = 1;
    for (auto& f : h.fields) {
        f.offset = offset;
        offset += f.length;
    }
    h.recordLength = offset;
    // The zero fill supplies the padding after short names and every byte not set below.
    std::string out(static_cast<size_t>(h.headerLength), '\0');
    auto* b = reinterpret_cast<unsigned char*>(out.data());
    b[0] = h.version;
    b[1] = static_cast<unsigned char>(h.year - 1900);
    b[2] = static_cast<unsigned char>(h.month);
    b[3] = static_cast<unsigned char>(h.day);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<unsigned char>(h.recordCount >> (8 * i));
    b[8] = static_cast<unsigned char>(h.headerLength & 0xFF);
    b[9] = static_cast<unsigned char>(h.headerLength >> 8);
    b[10] = static_cast<unsigned char>(h.recordLength & 0xFF);
    b[11] = static_cast<unsigned char>(h.recordLength >> 8);
    b[28] = h.tableFlags;
    b[29] = h.codePage;
    size_t pos = 32;
    for (const auto& f : h.fields) {
        // At most 10 of the 11 name bytes are used, which leaves a closing zero.
        std::memcpy(b + pos, f.name.data(), std::min<size_t>(f.name.size(), 10));
        b[pos + 11] = static_cast<unsigned char>(f.type);
        // FoxPro keeps the field's displacement in the record.
        for (int i = 0; i < 4; ++i)
            b[pos + 12 + i] = static_cast<unsigned char>(f.offset >> (8 * i));
        b[pos + 16] = static_cast<unsigned char>(f.length);
        b[pos + 17] = static_cast<unsigned char>(f.decimals);
        pos += 32;
    }
    b[pos] = 0x0D;
    return out;
}

// Changes the fields in place, and those before a bad one stay changed even when an error is
// returned. An empty result means the list is valid.
std::string CheckNewFields(std::vector<DbfField>& fields)
{
    if (fields.empty()) return "a table needs at least one field";
    if (fields.size() > 255) return "a table has at most 255 fields";
    int recordLength = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        DbfField& f = fields[i];
        CString name(f.name);
        name.Trim();
        name.MakeUpper();
        // Cut before the duplicate test, so CUSTOMERNAME and CUSTOMERNAMES both become CUSTOMERNA
        // and clash.
        if (name.GetLength() > 10) name = name.Left(10);
        if (name.IsEmpty()) return "a field has no name";
        f.name = name.str();
        f.type = ToUpper1252(f.type);
        switch (f.type) {
        case 'C':
            if (f.length < 1 || f.length > 254) return "text field " + f.name + " must be 1 to 254 wide";
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            if (f.length < 1 || f.length > 20) return "numeric field " + f.name + " must be 1 to 20 wide";
            // Decimals need room for the point and one digit before it: width 5 allows up to 3, as
            // in 0.999.
            if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2) || f.decimals > 18)
                return "numeric field " + f.name + " has too many decimals for its width";
            break;
        case 'D':
            // Types with a fixed width have it set here, whatever the caller asked for.
            f.length = 8;
            f.decimals = 0;
            break;
        case 'L':
            f.length = 1;
            f.decimals = 0;
            break;
        case 'M':
        case 'G':
            // New memo fields get the decimal form of the block number; the 4-byte form is
            // accepted only when parsing.
            f.length = 10;
            f.decimals = 0;
            break;
        default: return "field " + f.name + " has an unknown type";
        }
        for (size_t j = 0; j < i; ++j)
            if (fields[j].name == f.name) return "field name " + f.name + " is used twice";
        recordLength += f.length;
    }
    if (recordLength > 65535) return "the record is too long";
    return std::string();
}

void StampToday(DbfHeader& h)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The C library counts years from 1900 and months from 0, so December arrives as 11 and is
    // stored as 12.
    h.year = tm.tm_year + 1900;
    h.month = tm.tm_mon + 1;
    h.day = tm.tm_mday;
}
