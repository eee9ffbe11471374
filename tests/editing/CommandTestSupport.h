#pragma once
// What the tests of the page view's commands share: a clipboard that records what a copy put on
// it and hands a paste what a test gives it, and a fixture that starts every test from empty
// hooks and an empty undo history, with a dispatcher holding the edit and format groups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/UndoHistory.h"
#include "view/commands/ClipboardCommands.h"
#include "tests/editing/FollowCaretFormat.h"
#include "view/commands/CommandRules.h"
#include "view/commands/FormatCommands.h"
#include "view/PageView.h"
#include "view/commands/PageCommandDispatcher.h"

class FakeClipboard : public IPageClipboard
{
public:
    bool PutHtml(const std::string& html) override
    {
        m_puts.push_back(html);
        m_html = m_text = html;
        m_hasHtml = m_hasText = true;
        return true;
    }
    bool GetHtml(std::string& html) override
    {
        if (!m_hasHtml && !m_hasText) return false;
        html = m_hasHtml ? m_html : m_text;
        return true;
    }
    bool GetText(std::string& text) override
    {
        if (!m_hasText) return false;
        text = m_text;
        return true;
    }
    // Plain text only, as another program's text field puts it.
    void SetText(const std::string& text)
    {
        m_text = text;
        m_hasText = true;
        m_hasHtml = false;
    }
    std::vector<std::string> m_puts;
    std::string m_html, m_text;
    bool m_hasHtml = false, m_hasText = false;
};

class PageCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPageCommandHooks();
        FontStyleDialogHook() = nullptr;
        CUndoHistory::Get().Clear();
        PageClipboardHook() = &m_clipboard;
        m_dispatcher.AddGroup(GetEditCommands());
        m_dispatcher.AddGroup(GetFormatCommands());
    }
    void TearDown() override
    {
        PageClipboardHook() = nullptr;
        FontStyleDialogHook() = nullptr;
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
    }
    // Steps the view's history holds to undo.
    static int UndoDepth(const CPageView& view) { return view.GetUndoHistory().GetUndoIndex() + 1; }

    FakeClipboard m_clipboard;
    CPageCommandDispatcher m_dispatcher;
};
