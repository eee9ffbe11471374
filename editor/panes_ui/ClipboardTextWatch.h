#pragma once
// Whether the desktop's clipboard offers text, for enabling a Paste command. Asking the
// clipboard is a round trip to the program that owns it; done from an update-UI handler it
// would stop this program on every idle moment for as long as that program takes to answer.
// The watch asks once, and again whenever the clipboard changes hands, without waiting, and
// keeps the last answer.

#include <memory>

class CClipboardTextWatch
{
public:
    CClipboardTextWatch();
    ~CClipboardTextWatch();
    CClipboardTextWatch(const CClipboardTextWatch&) = delete;
    CClipboardTextWatch& operator=(const CClipboardTextWatch&) = delete;

    // The last answer: false until the clipboard has answered at least once.
    bool HasText() const;

    struct State;

private:
    // Shared with the answers still on their way, which may arrive after the watch is gone.
    std::shared_ptr<State> m_state;
    unsigned long m_ownerChange = 0;
};
