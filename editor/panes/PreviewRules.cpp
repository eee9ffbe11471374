#include "editor/panes/PreviewRules.h"

#include <cstdlib>
#include <optional>

#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/localserver/ServerPort.h"

// --- Addresses -------------------------------------------------------------------------------

BOOL IsLocalServerAddress(const CString& address)
{
    // The browser reports the server's pages under the name they were asked for; the program
    // asks for both.
    return address.Find("http://localhost") >= 0 || address.Find("http://127.0.0.1") >= 0;
}

DebugAddress ParseDebugAddress(const CString& address, const CString& portSuffix, int& line, CString& fileName)
{
    const CString prefix =
        "http://localhost" + (portSuffix.IsEmpty() ? CString(LocalServerPortSuffix()) : portSuffix) + "/quib_debug/";
    if (address.Find(prefix) < 0) return DebugAddress::None;
    const int lastSlash = address.ReverseFind('/');
    const CString lineText = address.Mid(lastSlash + 1);
    // The character just before the last "/" is not part of the script's name.
    const CString rest = lastSlash >= 1 ? address.Left(lastSlash - 1) : CString();
    CString name = rest.Mid(rest.ReverseFind('/') + 1);
    if (lineText.IsEmpty() || name.IsEmpty()) return DebugAddress::Invalid;
    if (name.GetLength() > kMaxDebugFileName) name = name.Left(kMaxDebugFileName);
    line = std::atoi(lineText.c_str());
    fileName = name;
    return DebugAddress::Line;
}

CString AddressTitleName(const CString& address)
{
    int cut = address.ReverseFind('/');
    if (cut < 0) cut = address.ReverseFind('\\');
    return address.Mid(cut + 1);
}

CString AddressPageName(const CString& address)
{
    CString name = AddressTitleName(address);
    const int query = name.Find('?');
    return query >= 0 ? name.Left(query) : name;
}

namespace {

bool PageHasName(const CSiteTreeItem& item, const CString& name)
{
    const CWebIndexPage* page = item.GetPage();
    if (!page) return false;
    for (const CString* file : {&page->GetHtmlFile(), &page->GetCgiFile()})
        if (!file->IsEmpty() && FileNameOf(*file).CompareNoCase(name) == 0) return true;
    return false;
}

HSITEITEM FindInItems(const std::vector<std::unique_ptr<CSiteTreeItem>>& items, const CString& name)
{
    for (const auto& item : items) {
        if (PageHasName(*item, name)) return item.get();
        if (HSITEITEM found = FindInItems(item->Children(), name)) return found;
    }
    return nullptr;
}

} // namespace

HSITEITEM FindTreeItemForAddress(const CPageTree& tree, const CString& address)
{
    const CString name = AddressPageName(address);
    if (name.IsEmpty()) return nullptr;
    for (HSITEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
        if (PageHasName(*root, name)) return root;
        if (HSITEITEM found = FindInItems(root->Children(), name)) return found;
    }
    return nullptr;
}

bool TreeItemHasScript(HSITEITEM item)
{
    return item && item->GetPage() && !item->GetPage()->GetCgiFile().IsEmpty();
}

// --- Home address ----------------------------------------------------------------------------

namespace {

struct HomeAddress
{
    CString address;
    bool waiting = false;
};

HomeAddress& Home()
{
    static HomeAddress home;
    return home;
}

} // namespace

void WaitForHomeAddress()
{
    Home().waiting = true;
}

void OfferHomeAddress(const CString& address)
{
    if (!Home().waiting) return;
    Home().address = address;
    Home().waiting = false;
}

CString GetHomeAddress()
{
    return Home().address;
}

bool IsWaitingForHomeAddress()
{
    return Home().waiting;
}

void ResetHomeAddress()
{
    Home() = HomeAddress();
}

// --- Automatic dialling ----------------------------------------------------------------------

namespace {

// The byte saved while a local page loads. Kept apart from the "nothing saved" state: a saved
// byte of 0xFF, sign-extended, is -1 too, and must still be written back.
std::optional<int> g_savedAutodial;

// The value as a number (a DWORD, whose first byte is its low byte). False when the key or the
// value is missing or is not a number.
bool ReadAutodial(CRegKey& key, DWORD& value)
{
    return key.Open(HKEY_CURRENT_USER, kInternetSettingsKey) == ERROR_SUCCESS &&
           key.QueryDWORDValue(kEnableAutodialValue, value) == ERROR_SUCCESS;
}

// Writes the value back with its first byte replaced.
bool WriteFirstByte(CRegKey& key, DWORD value, unsigned char byte)
{
    return key.SetDWORDValue(kEnableAutodialValue, (value & ~DWORD(0xFF)) | byte) == ERROR_SUCCESS;
}

} // namespace

void SuspendAutodialFor(const CString& address)
{
    if (!IsLocalServerAddress(address) || g_savedAutodial) return;
    CRegKey key;
    DWORD value = 0;
    if (!ReadAutodial(key, value)) return;
    const auto first = static_cast<signed char>(value & 0xFF);
    if (WriteFirstByte(key, value, 0)) g_savedAutodial = first;
}

void RestoreAutodial()
{
    if (!g_savedAutodial) return;
    CRegKey key;
    DWORD value = 0;
    if (ReadAutodial(key, value)) WriteFirstByte(key, value, static_cast<unsigned char>(*g_savedAutodial));
    g_savedAutodial.reset();
}

int SavedAutodialByte()
{
    return g_savedAutodial.value_or(-1);
}

bool IsAutodialSaved()
{
    return g_savedAutodial.has_value();
}
