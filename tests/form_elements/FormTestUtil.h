#pragma once
// Form pages for the form-element tests: loading with the form factory (and a control host when
// given), finding elements, and a control host whose controls record what the elements show.

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/form/FormControl.h"
#include "elements/form/FormElementFactory.h"

#include <memory>
#include <string>
#include <vector>

// A page built with the form factory; the factory lives as long as the page.
struct CFormPage
{
    explicit CFormPage(const std::string& html, IControlHost* host = nullptr) : factory(host)
    {
        page.m_pFactory = &factory;
        page.LoadBuffer(html);
    }
    // The page as its file would be: in the charset it was read in.
    std::string Write(bool scriptPage = false) { return page.WritePageBytes(scriptPage); }
    CFormElementFactory factory;
    CHTMLDoc page;
};

inline std::string FormRoundTrip(const std::string& html, bool scriptPage = false)
{
    return CFormPage(html).Write(scriptPage);
}

// One element written on its own, with "\n" line ends (as on a script page when asked).
inline std::string WriteElement(CHtmlNode& node, bool scriptPage = false)
{
    CMemoryHtmlFormatter out(false);
    out.m_bScriptPage = scriptPage;
    node.WriteHtml(out);
    return out.Take();
}

// Every node of the type code below the container, in document order.
template <class T = CHtmlNode> std::vector<T*> FindAll(CComposite& container, std::uint32_t code)
{
    std::vector<T*> found;
    for (CHtmlNode* child : container.GetChildren()) {
        if (child->IsType(code)) found.push_back(static_cast<T*>(child));
        if (child->IsType(ElementType::Composite)) {
            std::vector<T*> below = FindAll<T>(*static_cast<CComposite*>(child), code);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

// A live control as a recording: what the element last showed in it, and what the user typed.
class FakeControlWindow : public IControlWindow
{
public:
    FakeControlWindow(int kind, int id) : m_nKind(kind), m_nId(id) {}
    void SetOwner(CFormControl* element) override { m_pOwner = element; }
    CFormControl* GetOwner() const override { return m_pOwner; }
    void SetText(const CString& text) override
    {
        m_strText = text;
        m_bModified = false;
    }
    CString GetText() const override { return m_strText; }
    bool IsModified() const override { return m_bModified; }
    void SetTextLimit(int maxLength) override { m_nLimit = maxLength; }
    void SetCheck(bool checked) override { m_bChecked = checked; }
    void SetItems(const std::vector<CString>& texts, const std::vector<int>& selected) override
    {
        m_items = texts;
        m_selected = selected;
    }
    void Place(int x, int y, int width, int height) override
    {
        m_rect[0] = x;
        m_rect[1] = y;
        m_rect[2] = width;
        m_rect[3] = height;
        ++m_nMoves;
    }
    void Show(bool show) override { m_bVisible = show; }
    void Enable(bool enable) override { m_bEnabled = enable; }
    // The user typing into the control.
    void Type(const CString& text)
    {
        m_strText = text;
        m_bModified = true;
    }

    int m_nKind, m_nId;
    CFormControl* m_pOwner = nullptr;
    CString m_strText;
    bool m_bModified = false;
    int m_nLimit = -1;
    bool m_bChecked = false;
    std::vector<CString> m_items;
    std::vector<int> m_selected;
    int m_rect[4] = {0, 0, 0, 0};
    int m_nMoves = 0;
    bool m_bVisible = false;
    bool m_bEnabled = true;
};

class FakeControlHost : public IControlHost
{
public:
    std::unique_ptr<IControlWindow> CreateControlWindow(CFormControl&, int kind, int id) override
    {
        auto window = std::make_unique<FakeControlWindow>(kind, id);
        m_windows.push_back(window.get());
        return window;
    }
    CControlMetrics GetMetrics() const override { return m_metrics; }
    CControlSize MeasureText(const CString& text) const override { return CControlSize{text.GetLength() * 6, 15}; }
    FakeControlWindow* WindowOf(const CFormControl* control) const
    {
        return static_cast<FakeControlWindow*>(control->GetWindow());
    }

    CControlMetrics m_metrics;
    std::vector<FakeControlWindow*> m_windows; // owned by the elements
};
