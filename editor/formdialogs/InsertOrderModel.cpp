/*
 * Builds the HTML of an order button or linked image for one product and keeps the choices in a
 * settings file. Style and action are each held as a pair of flags, and LoadSettings and
 * TakePageState set both halves of a pair together, so that one of them is on. SaveSettings,
 * PageState, CanFinish and GetHtml only read that state. The product id, button text and image
 * name pass through the escaping helpers before they enter the HTML. TakeBrowsedImage supplies the
 * image name after bringing the file into the web folder.
 */
#include "editor/formdialogs/InsertOrderModel.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/CopyFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/UserPrompt.h"

namespace {

// LoadSettings and SaveSettings share these names; a renamed key would leave the values already
// stored under the old one unread.
const char kSection[] = "Editor";
const char kKeyStyle[] = "Insert_Order Button";
const char kKeyText[] = "Insert_Order Button Text";
const char kKeyImage[] = "Insert_Order Button Image";
const char kKeyAction[] = "Insert_Order Action";
const char kKeyQuantity[] = "Insert_Order Qty";

// The detail page is given p_prodid, the cart page p_prodid.1 with p_quantity.1 and func=Order.
const char kDetailPage[] = "st_prod.html";
const char kCartPage[] = "st_orderview.html";

// A value inside a quoted attribute: a quote or markup in a product id or a button text would
// otherwise end the attribute or the tag early.
CString AttributeText(const CString& value)
{
    // One pass over the input, so the "&" of an inserted entity is not escaped again: A&B becomes
    // A&amp;B.
    CString out;
    for (int i = 0; i < value.GetLength(); ++i) {
        const char ch = value[i];
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    return out;
}

// A value inside a link: everything but the characters a URL may carry as they are is
// percent-encoded, so that a blank or an "&" cannot end the value or the query part.
CString UrlText(const CString& value, const char* keep)
{
    static const char hex[] = "0123456789ABCDEF";
    CString out;
    for (int i = 0; i < value.GetLength(); ++i) {
        // As a plain char, a byte above 127 could be negative, which isalnum does not accept and
        // which would index hex out of range.
        const auto ch = static_cast<unsigned char>(value[i]);
        if (std::isalnum(ch) || std::strchr(keep, static_cast<char>(ch))) {
            out += static_cast<char>(ch);
        } else {
            // High half first: a blank is 32, so 32 >> 4 is 2 and 32 & 15 is 0, giving %20.
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

CString QueryValue(const CString& value)
{
    return UrlText(value, "-_.~");
}

// An image file name as the unquoted src attribute takes it (folders and dots stay).
CString ImageSource(const CString& file)
{
    // A blank or ">" would end an unquoted attribute, so both are encoded: "my pic.gif" becomes
    // "my%20pic.gif".
    return UrlText(file, "-_.~/:()!*',+;=@$");
}

// The last component of a folder path ending in "/".
CString FolderName(const CString& folder)
{
    CString trimmed = folder;
    // "/webs/shop/" is cut to "/webs/shop" and answers "shop". The length test ends the loop at a
    // lone "/".
    while (trimmed.GetLength() > 1 && trimmed[trimmed.GetLength() - 1] == '/')
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    const int slash = trimmed.ReverseFind('/');
    return slash >= 0 ? trimmed.Mid(slash + 1) : trimmed;
}

bool SamePath(const CString& a, const CString& b)
{
    // Compares the files themselves, so two spellings of one path match. With the error code
    // nothing is thrown for a missing file; it counts as different.
    std::error_code error;
    return std::filesystem::equivalent(FsPath(a), FsPath(b), error) && !error;
}

} // namespace

CString CInsertOrderModel::SettingsFile(const CString& webFolder, const CString& siteName)
{
    return AddTrailingSlash(webFolder) + siteName + ".ini";
}

CInsertOrderModel::CInsertOrderModel(const CString& webFolder) : m_strWebFolder(webFolder)
{
    // The folder is shared by all models, so only the first one made with a web folder sets it;
    // later ones keep the last browsed folder.
    if (BrowseFolder().IsEmpty()) BrowseFolder() = webFolder;
}

CString& CInsertOrderModel::BrowseFolder()
{
    // Lives as long as the program and is not part of the settings file.
    static CString folder;
    return folder;
}

// The flags change only for a known word, compared without regard to case, while the button text
// and image name are assigned whatever was read.
void CInsertOrderModel::LoadSettings(const CString& file)
{
    const CString style = GetPrivateProfileCString(kSection, kKeyStyle, "", file);
    if (style.CompareNoCase("Text") == 0) {
        m_bTextStyle = 1;
        m_bImageStyle = 0;
    } else if (style.CompareNoCase("Image") == 0) {
        m_bTextStyle = 0;
        m_bImageStyle = 1;
    }
    m_strButtonText = GetPrivateProfileCString(kSection, kKeyText, "", file);
    m_strImageFile = GetPrivateProfileCString(kSection, kKeyImage, "", file);
    const CString action = GetPrivateProfileCString(kSection, kKeyAction, "", file);
    if (action.CompareNoCase("Detail") == 0) {
        m_bDetailAction = 1;
        m_bCartAction = 0;
    } else if (action.CompareNoCase("Cart") == 0) {
        m_bDetailAction = 0;
        m_bCartAction = 1;
    }
    const CString quantity = GetPrivateProfileCString(kSection, kKeyQuantity, "", file);
    if (quantity.CompareNoCase("True") == 0)
        m_bQuantity = 1;
    else if (quantity.CompareNoCase("False") == 0)
        m_bQuantity = 0;
}

// The product id and the source path are not stored. The words written are those LoadSettings
// compares with.
int CInsertOrderModel::SaveSettings(const CString& file) const
{
    WritePrivateProfileString(kSection, kKeyStyle, m_bTextStyle ? "Text" : "Image", file);
    WritePrivateProfileString(kSection, kKeyText, m_strButtonText, file);
    WritePrivateProfileString(kSection, kKeyImage, m_strImageFile, file);
    WritePrivateProfileString(kSection, kKeyAction, m_bDetailAction ? "Detail" : "Cart", file);
    WritePrivateProfileString(kSection, kKeyQuantity, m_bQuantity ? "True" : "False", file);
    return 1;
}

COrderPageState CInsertOrderModel::PageState() const
{
    COrderPageState state;
    // The text flag wins if both are on, the same precedence as in GetHtml.
    state.image = !m_bTextStyle && m_bImageStyle;
    state.cart = m_bCartAction != 0;
    state.quantity = m_bQuantity != 0;
    return state;
}

void CInsertOrderModel::TakePageState(const COrderPageState& state)
{
    // Each bool sets a complementary pair, so no earlier combination of flags can survive.
    m_bImageStyle = state.image ? 1 : 0;
    m_bTextStyle = state.image ? 0 : 1;
    m_bCartAction = state.cart ? 1 : 0;
    m_bDetailAction = state.cart ? 0 : 1;
    m_bQuantity = state.quantity ? 1 : 0;
}

bool CInsertOrderModel::CanFinish() const
{
    // Each bracket reads "the value is there, or the other style is chosen". An image button
    // without an image file passes the first bracket and fails the second.
    return !m_strProductId.IsEmpty() && (!m_strButtonText.IsEmpty() || m_bImageStyle) &&
           (!m_strImageFile.IsEmpty() || m_bTextStyle);
}

CString CInsertOrderModel::GetHtml() const
{
    CString prefix;
    // For the home page of "/webs/shop/" the prefix is "/cgi-bin/isapiquib/shop/"; otherwise it
    // stays empty and the link is relative.
    if (!m_strSourcePath.IsEmpty() &&
        m_strSourcePath.CompareNoCase(AddTrailingSlash(m_strWebFolder) + "home.html") == 0)
        prefix = "/cgi-bin/isapiquib/" + FolderName(m_strWebFolder) + "/";
    CString html;
    // An image link has no field to type in, so its cart form orders a fixed quantity of 1 and
    // m_bQuantity is not read.
    if (!m_bTextStyle) {
        if (!m_bCartAction)
            html.Format("<a href=\"%s%s?p_prodid=%s\"><img src=%s></a>", prefix.c_str(), kDetailPage,
                        QueryValue(m_strProductId).c_str(), ImageSource(m_strImageFile).c_str());
        else
            html.Format("<a href=\"%s%s?p_prodid.1=%s&p_quantity.1=1&func=Order\"><img src=%s></a>", prefix.c_str(),
                        kCartPage, QueryValue(m_strProductId).c_str(), ImageSource(m_strImageFile).c_str());
        return html;
    }
    // Form values are escaped as HTML, not percent-encoded: the browser encodes them itself when
    // it submits the form.
    const CString id = AttributeText(m_strProductId);
    const CString text = AttributeText(m_strButtonText);
    // The cart form sends p_quantity.1 in either case: as a visible field with a label, or hidden
    // with the value 1.
    if (!m_bCartAction)
        html.Format("<form action=\"%s%s\"><input type=hidden name=p_prodid value=\"%s\"><input type=%s name=\"Qty\" "
                    "value=\"1\" size=\"2\" maxsize=\"4\"><input type=%s value=\"%s\" name=\"%s\"></form>",
                    prefix.c_str(), kDetailPage, id.c_str(), "hidden", "submit", text.c_str(), text.c_str());
    else
        html.Format("<form action=\"%s%s\"><input type=hidden name=p_prodid.1 value=\"%s\"><input type=hidden "
                    "name=func value=\"Order\">%s<input type=%s name=\"p_quantity.1\" value=\"1\" size=\"2\" "
                    "maxsize=\"4\"><input type=%s value=\"%s\" name=\"%s\"></form>",
                    prefix.c_str(), kCartPage, id.c_str(), m_bQuantity ? "Qty : " : "", m_bQuantity ? "text" : "hidden",
                    "submit", text.c_str(), text.c_str());
    return html;
}

CUserResult CInsertOrderModel::TakeBrowsedImage(const CString& chosenPath)
{
    CUserResult taken;
    if (chosenPath.IsEmpty()) return taken.Fail();
    const CString name = FileNameOf(chosenPath);
    const CString target = AddTrailingSlash(m_strWebFolder) + name;
    // An image already in the web folder is not copied onto itself: a copy that opened the target
    // for writing first would leave it empty.
    CString from, to;
    // If either path cannot be resolved the files count as different and the copy is tried.
    const bool same = ResolvePath(chosenPath, from) && ResolvePath(target, to) && SamePath(from, to);
    if (!same) {
        CUserResult copied = CopyFileKeepStatus(chosenPath, target, FALSE, COPY_KEEP_SOURCE_TIMES);
        // Leaving here keeps both the image name and the browse folder as they were.
        if (!copied.ok()) return copied;
    }
    m_strImageFile = name;
    const int slash = chosenPath.ReverseFind('/');
    // The slash is kept: "/home/pics/a.gif" leaves "/home/pics/". A bare file name does not change
    // the folder.
    if (slash >= 0) BrowseFolder() = chosenPath.Left(slash + 1);
    return taken;
}
