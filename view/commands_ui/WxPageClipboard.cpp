#include "view/commands_ui/WxPageClipboard.h"

#include <cstring>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/core/CodePage.h"
#include "platform/core/wx/WxText.h"

namespace {

// Unicode text as the page's HTML: UTF-8, as the element model's text.
std::string HtmlFrom(const wxString& text)
{
    return Utf8FromWx(text).str();
}

// The HTML flavour, read and written in its own bytes so that a block is never read past its
// size (wx's own object takes the block for a terminated string).
class CHtmlBlock : public wxDataObjectSimple
{
public:
    CHtmlBlock() : wxDataObjectSimple(wxDataFormat(wxDF_HTML)) {}
    explicit CHtmlBlock(const wxString& html) : CHtmlBlock() { m_utf8 = html.utf8_string(); }

    size_t GetDataSize() const override { return m_utf8.size(); }
    bool GetDataHere(void* buffer) const override
    {
        if (!m_utf8.empty()) std::memcpy(buffer, m_utf8.data(), m_utf8.size());
        return true;
    }
    bool SetData(size_t size, const void* buffer) override
    {
        m_html = HtmlFromClipboardBlock(buffer, size);
        m_received = true;
        return true;
    }
    const std::string& GetHtml() const { return m_html; }
    bool Received() const { return m_received; }

private:
    std::string m_utf8;
    std::string m_html;
    bool m_received = false;
};

// Opens the clipboard for the time of one transfer.
class ClipboardLock
{
public:
    ClipboardLock() : m_open(wxTheClipboard->Open()) {}
    ~ClipboardLock()
    {
        if (m_open) wxTheClipboard->Close();
    }
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

} // namespace

std::string HtmlFromClipboardBlock(const void* block, std::size_t size)
{
    if (!block || !size) return {};
    const auto* bytes = static_cast<const unsigned char*>(block);
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // UTF-16 (little end first), up to a zero character, within the block.
        std::size_t units = 0;
        while (2 + units * 2 + 1 < size && (bytes[2 + units * 2] | bytes[3 + units * 2]))
            ++units;
        if (!units) return {};
        const wxWCharBuffer wide =
            wxMBConvUTF16LE().cMB2WC(reinterpret_cast<const char*>(bytes + 2), units * 2, nullptr);
        return wide.data() ? HtmlFrom(wxString(wide)) : std::string();
    }
    const std::string utf8 = ClipboardBlockText(block, size);
    wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    // Bytes that are not UTF-8 are taken as Windows-1252, as the page's own text.
    if (text.empty() && !utf8.empty()) return utf8;
    return HtmlFrom(text);
}

bool CWxPageClipboard::PutHtml(const std::string& html)
{
    ClipboardLock lock;
    if (!lock.IsOpen()) return false;
    const wxString text = Utf8ToWx(CString(html));
    auto* data = new wxDataObjectComposite();
    data->Add(new CHtmlBlock(text));
    data->Add(new wxTextDataObject(text), true);
    return wxTheClipboard->SetData(data);
}

bool CWxPageClipboard::GetHtml(std::string& html)
{
    ClipboardLock lock;
    if (!lock.IsOpen()) return false;
    if (wxTheClipboard->IsSupported(wxDataFormat(wxDF_HTML))) {
        CHtmlBlock block;
        if (wxTheClipboard->GetData(block) && block.Received()) {
            html = block.GetHtml();
            return true;
        }
    }
    if (!wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT))) return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return false;
    html = HtmlFrom(data.GetText());
    return true;
}

bool CWxPageClipboard::GetText(std::string& text)
{
    ClipboardLock lock;
    if (!lock.IsOpen() || !wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT))) return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return false;
    text = Utf8FromWx(data.GetText()).str();
    return true;
}

void ConnectSystemClipboard()
{
    static CWxPageClipboard clipboard;
    PageClipboardHook() = &clipboard;
}
