#pragma once
// What the preview pane and the Browse URL dialog decide without a window: which addresses are
// the local server's, how a script debug address names a line of a script page, the page and
// title names taken from an address, the page tree entry an address shows, the program's home
// address, and switching automatic dialling off while a local page loads.

#include "platform/core/CString.h"
#include "site/PageTree.h"

// --- Addresses -------------------------------------------------------------------------------

// TRUE when the address lies on the local web server ("http://localhost" or "http://127.0.0.1"
// anywhere in it, as the browser reports it).
BOOL IsLocalServerAddress(const CString& address);

// A script debug address of the local server: "http://localhost" + port suffix + "/quib_debug/"
// followed by the script's name, one character more, "/" and a line number.
enum class DebugAddress {
    None,   // not a debug address: navigate as usual
    Line,   // a debug address naming a file and a line: show that line in the Code pane
    Invalid // a debug address without a line or a file name: say so, navigate nowhere
};
// The longest script name a debug request carries; longer names are cut to it.
inline constexpr int kMaxDebugFileName = 127;
// `portSuffix` is the local server's ":port" (the program's server's when empty). For Line, `line` is the
// number's value (atoi of the text after the last "/") and `fileName` the script's name.
DebugAddress ParseDebugAddress(const CString& address, const CString& portSuffix, int& line, CString& fileName);

// The text after the address's last "/" (or, when it has none, its last "\"); the whole
// address when it has neither. The main window's title shows it after a navigation.
CString AddressTitleName(const CString& address);
// The page file name an address shows: AddressTitleName cut at its first "?".
CString AddressPageName(const CString& address);

// The first entry of the tree, depth first from the root, whose page file or script file has
// the address's page name (compared without case); null when none has, or the name is empty.
HSITEITEM FindTreeItemForAddress(const CPageTree& tree, const CString& address);
// Whether the entry's page has a script file (the Code tab is shown for it).
bool TreeItemHasScript(HSITEITEM item);

// --- Home address ----------------------------------------------------------------------------

// The program's home address, where the Home buttons of the preview and of the Browse URL
// dialog lead. While the program waits for one, the next completed preview navigation becomes
// it.
void WaitForHomeAddress();
// The preview completed a navigation to `address`; taken only while the program waits.
void OfferHomeAddress(const CString& address);
CString GetHomeAddress();
bool IsWaitingForHomeAddress();
// Forgets the home address and stops waiting (a new web, and tests).
void ResetHomeAddress();

// --- Automatic dialling ----------------------------------------------------------------------

// The user's Internet settings key and value that switch automatic dialling on and off.
inline constexpr const char* kInternetSettingsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
inline constexpr const char* kEnableAutodialValue = "EnableAutodial";

// Before a navigation to `address`: for a local address, when nothing is saved yet, saves the
// first byte of "EnableAutodial" and writes the value back with that byte 0. A missing key or
// value, or a refused write, saves nothing and changes nothing.
void SuspendAutodialFor(const CString& address);
// After a completed navigation: writes the saved byte back and forgets it.
void RestoreAutodial();
// The saved byte (sign-extended), or -1 when nothing is saved (IsAutodialSaved tells a saved
// 0xFF apart).
int SavedAutodialByte();
bool IsAutodialSaved();
