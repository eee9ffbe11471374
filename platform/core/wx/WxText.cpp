/*
 * Text crosses here between the program's code page bytes and wxWidgets' Unicode strings, with
 * UTF-8 as the middle form both ways. Message boxes arrive through the handler that
 * InstallWxMessageBoxHandler sets: showWxBox turns the request's flags into a modal
 * wxMessageDialog and the pressed button back into an ID code. TellTextBeyondCodePage finds the
 * characters to name by sending the typed text through FromWx one character at a time.
 */
#include "platform/core/wx/WxText.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/CodePage.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"

wxString ToWx(const CString& text)
{
    const std::string utf8 = Utf8FromAnsi(text.view());
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

wxString ToWx(const char* text)
{
    return ToWx(CString(text));
}

CString FromWx(const wxString& text, bool* lossless)
{
    // The buffer is kept in a local because the string view below points into it; it may be a
    // temporary copy made by utf8_str.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return CString(Utf8ToAnsi(std::string_view(utf8.data(), utf8.length()), lossless));
}

CString PathFromWx(const wxString& path)
{
    const wxScopedCharBuffer utf8 = path.utf8_str();
    return PathFromFs(std::string(utf8.data(), utf8.length()));
}

wxString PathToWx(const CString& path)
{
    const std::string utf8 = FsPath(path);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

wxString Utf8ToWx(const CString& text)
{
    // Valid UTF-8 only: a stray byte is taken as its Windows-1252 character.
    const std::string utf8 = Utf8ToPageBytes(text.view(), PageEncoding{PageCharset::Utf8, false});
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

CString Utf8FromWx(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return CString(std::string(utf8.data(), utf8.length()));
}

wxString WrappableMessageText(const wxString& text)
{
    constexpr size_t kLongestRun = 40;
    const wchar_t kBreak = 0x200B; // zero-width space: a break point that shows nothing
    wxString out;
    size_t run = 0;
    for (const wxUniChar c : text) {
        out += c;
        if (c == ' ' || c == '\t' || c == '\n') {
            run = 0;
            continue;
        }
        ++run;
        // A backslash counts like a slash, and each break starts a new run. A run of 100 letters
        // gets breaks after its 40th and 80th; C:\temp gets one after the backslash, so a wrapped
        // line begins with temp.
        if (c == '/' || c == '\\' || run >= kLongestRun) {
            out += kBreak;
            run = 0;
        }
    }
    return out;
}

namespace {

int showWxBox(const MessageBoxRequest& r)
{
    long style = 0;
    // wxMessageDialog offers OK/Cancel and Yes/No/Cancel sets, so Retry borrows OK, and Abort,
    // Retry and Ignore borrow Yes, No and Cancel. The labels and the returned codes below must
    // keep the same pairing.
    switch (r.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: style = wxOK | wxCANCEL; break;
    case MB_YESNO: style = wxYES_NO; break;
    case MB_YESNOCANCEL:
    case MB_ABORTRETRYIGNORE: style = wxYES_NO | wxCANCEL; break;
    default: style = wxOK; break;
    }
    switch (r.type & MB_ICONMASK) {
    case MB_ICONHAND: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: style |= wxICON_WARNING; break;
    case MB_ICONASTERISK: style |= wxICON_INFORMATION; break;
    default: break;
    }
    const UINT def = r.type & MB_DEFMASK;
    // The second button is No in a box with Yes and No, which is Retry when the labels are Abort,
    // Retry and Ignore, and Cancel in a box with OK and Cancel.
    if (def == MB_DEFBUTTON2 && (style & wxYES_NO)) style |= wxNO_DEFAULT;
    if (def == MB_DEFBUTTON2 && (style & wxOK) && (style & wxCANCEL)) style |= wxCANCEL_DEFAULT;
    const CString caption = r.caption.IsEmpty() ? CString(LoadResString(57344)) : r.caption;
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageDialog dlg(parent, WrappableMessageText(r.utf8 ? Utf8ToWx(r.text) : ToWx(r.text)), ToWx(caption), style);
    const UINT type = r.type & MB_TYPEMASK;
    if (type == MB_RETRYCANCEL) dlg.SetOKCancelLabels("&Retry", wxID_CANCEL);
    if (type == MB_ABORTRETRYIGNORE) dlg.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    switch (dlg.ShowModal()) {
    case wxID_OK: return type == MB_RETRYCANCEL ? IDRETRY : IDOK;
    case wxID_YES: return type == MB_ABORTRETRYIGNORE ? IDABORT : IDYES;
    case wxID_NO: return type == MB_ABORTRETRYIGNORE ? IDRETRY : IDNO;
    // This id also comes from closing the box without pressing a button, so AnswerOfClosedBox gets
    // the request's type along with the code of the button that bears the id.
    case wxID_CANCEL: return AnswerOfClosedBox(r.type, type == MB_ABORTRETRYIGNORE ? IDIGNORE : IDCANCEL);
    default: return AnswerOfClosedBox(r.type, IDCANCEL);
    }
}

} // namespace

void InstallWxMessageBoxHandler()
{
    SetMessageBoxHandler(showWxBox);
}

namespace {

// The characters of a text that the program's code page cannot hold, each once, as UTF-8.
std::string CharactersBeyondCodePage(const wxString& text)
{
    std::string beyond;
    wxString seen;
    for (const wxUniChar c : text) {
        bool fits = false;
        // Each character is converted alone so that the flag speaks for it only; the converted
        // text is dropped.
        FromWx(wxString(c), &fits);
        if (fits || seen.Find(c) != wxNOT_FOUND) continue;
        seen += c;
        beyond += wxString(c).utf8_string();
    }
    return beyond;
}

} // namespace

void TellTextBeyondCodePage(const CString& label, const wxString& typed)
{
    // The label is code page bytes and the typed text is Unicode, so both become UTF-8 before they
    // are joined.
    const std::string field = label.IsEmpty() ? std::string("This field") : "\"" + Utf8FromAnsi(label.view()) + "\"";
    const std::string message = field + " cannot keep " + CharactersBeyondCodePage(typed) + " (\"" +
                                typed.utf8_string() + "\"): the web's text is in " +
                                CodePageCharsetName(ActiveCodePage()) +
                                ", which has no such characters. Please change them.";
    // The message quotes characters the code page lacks, so it has to go out as UTF-8.
    Utf8MessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
}
