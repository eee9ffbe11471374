#pragma once
// Driving the dialogs' controls the way the user does: each change sends the notification the
// control sends when it is clicked or typed into.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>

#include <wx/debug.h>

#include "editor/dialogs_ui/EditorDialogs.h"
#include "platform/core/wx/WxText.h"

inline void TypeInto(wxWindow* dialog, int id, const char* text)
{
    auto* edit = wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(text);
}

inline wxString TextOf(wxWindow* dialog, int id)
{
    auto* edit = wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
    return edit ? edit->GetValue() : wxString("<none>");
}

inline void ChooseText(wxWindow* dialog, int id, const char* text)
{
    auto* choice = wxDynamicCast(dialog->FindWindow(id), wxChoice);
    ASSERT_NE(choice, nullptr) << id;
    ASSERT_TRUE(choice->SetStringSelection(text)) << id << " " << text;
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    event.SetString(choice->GetStringSelection());
    choice->ProcessWindowEvent(event);
}

inline wxString ChosenText(wxWindow* dialog, int id)
{
    auto* choice = wxDynamicCast(dialog->FindWindow(id), wxChoice);
    return choice ? choice->GetStringSelection() : wxString("<none>");
}

inline void SetCheck(wxWindow* dialog, int id, bool on)
{
    auto* box = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(on ? 1 : 0);
    box->ProcessWindowEvent(event);
}

inline bool IsChecked(wxWindow* dialog, int id)
{
    auto* box = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
    return box && box->GetValue();
}

inline void ClickRadio(wxWindow* dialog, int id)
{
    auto* radio = wxDynamicCast(dialog->FindWindow(id), wxRadioButton);
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->ProcessWindowEvent(event);
}

// The colour picker answers with a fixed colour (or cancels) while the object lives.
class FakeColourPicker
{
public:
    explicit FakeColourPicker(bool ok, COLORREF colour = 0) : m_previous(g_chooseDialogColour)
    {
        g_chooseDialogColour = [this, ok, colour](wxWindow*, COLORREF& chosen) {
            ++m_calls;
            if (ok) chosen = colour;
            return ok;
        };
    }
    ~FakeColourPicker() { g_chooseDialogColour = m_previous; }
    int Calls() const { return m_calls; }

private:
    std::function<bool(wxWindow*, COLORREF&)> m_previous;
    int m_calls = 0;
};

// The dialogs keep their control ids, several of them above the limit wx checks in an assertion
// only (the program passes over that check the same way); every other assertion still fails the
// test.
class LargeIdsAllowed
{
public:
    LargeIdsAllowed() { s_previous = wxSetAssertHandler(&LargeIdsAllowed::Handle); }
    ~LargeIdsAllowed() { wxSetAssertHandler(s_previous); }

private:
    static void Handle(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
    {
        if (cond.Contains("id < 32767")) return;
        if (s_previous) s_previous(file, line, func, cond, msg);
    }
    static inline wxAssertHandler_t s_previous = nullptr;
};
