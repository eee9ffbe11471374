/*
 * Every box goes through show(), which either keeps the request for later, hands it to the
 * installed handler, or prints it and gives the default answer. The public functions differ only
 * in how they fill the request. Holding is set per thread, while the handler and the count of open
 * boxes are shared by the whole program.
 */
#include "platform/core/MessageBox.h"

#include <cstdio>

#include "platform/core/StringTable.h"

namespace {

// A static inside a function is built on first use, so a handler can be installed even while other
// globals are still being set up.
MessageBoxHandler& handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}

int g_activeBoxes = 0;

// These two change together: the first links nested holders, the second is the list show() adds
// to.
thread_local CHeldMessageBoxes* t_held = nullptr;
thread_local std::vector<MessageBoxRequest>* t_heldList = nullptr;

// A count, not a flag, because a handler may open another box; the destructor lowers it even when
// the handler throws.
struct ActiveGuard
{
    ActiveGuard() { ++g_activeBoxes; }
    ~ActiveGuard() { --g_activeBoxes; }
};

int show(const MessageBoxRequest& request)
{
    // Tested before the guard, so a kept box does not count as active.
    if (t_heldList) {
        t_heldList->push_back(request);
        return DefaultMessageBoxAnswer(request.type);
    }
    ActiveGuard guard;
    if (const auto& h = handlerSlot()) return AnswerOfClosedBox(request.type, h(request));
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return DefaultMessageBoxAnswer(request.type);
}

} // namespace

int DefaultMessageBoxAnswer(UINT type)
{
    // A zero marks a button the box does not have.
    int buttons[3] = {IDOK, 0, 0};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons[0] = IDOK;
        buttons[1] = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons[0] = IDABORT;
        buttons[1] = IDRETRY;
        buttons[2] = IDIGNORE;
        break;
    case MB_YESNOCANCEL:
        buttons[0] = IDYES;
        buttons[1] = IDNO;
        buttons[2] = IDCANCEL;
        break;
    case MB_YESNO:
        buttons[0] = IDYES;
        buttons[1] = IDNO;
        break;
    case MB_RETRYCANCEL:
        buttons[0] = IDRETRY;
        buttons[1] = IDCANCEL;
        break;
    default: break;
    }
    // MB_DEFBUTTON2 is 0x100 and gives index 1, so a Yes/No box answers IDNO. With MB_DEFBUTTON3
    // the same box finds a zero at index 2 and falls back to the first button, IDYES.
    const unsigned index = (type & MB_DEFMASK) >> 8;
    if (index < 3 && buttons[index]) return buttons[index];
    return buttons[0];
}

int AnswerOfClosedBox(UINT type, int answer)
{
    // A Yes/No box has no Cancel: Esc, the window's close button or a box that never answered
    // declines, since every caller goes on with the change only on Yes.
    if ((type & MB_TYPEMASK) == MB_YESNO && (answer == IDCANCEL || answer <= 0)) return IDNO;
    return answer;
}

int AfxMessageBox(const char* text, UINT type, UINT helpId)
{
    MessageBoxRequest r;
    r.text = text;
    r.type = type;
    r.helpId = helpId;
    return show(r);
}

int Utf8MessageBox(const char* utf8Text, UINT type)
{
    MessageBoxRequest r;
    r.text = utf8Text;
    r.type = type;
    r.utf8 = true;
    return show(r);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    MessageBoxRequest r;
    r.text = LoadResString(stringId);
    r.type = type;
    // UINT(-1) stands for "not given", and the string's id then serves as the help id; an explicit
    // 0 is passed on as 0.
    r.helpId = helpId == UINT(-1) ? stringId : helpId;
    return show(r);
}

int ShowMessageBox(const char* text, const char* caption, UINT type)
{
    MessageBoxRequest r;
    r.text = text;
    r.caption = caption;
    r.type = type;
    return show(r);
}

// Holders nest, and the innermost one collects. They must end in reverse order on the thread that
// made them, since the destructor puts the outer one back.
CHeldMessageBoxes::CHeldMessageBoxes() : m_pOuter(t_held)
{
    t_held = this;
    t_heldList = &m_held;
}

CHeldMessageBoxes::~CHeldMessageBoxes()
{
    // Boxes not fetched with Take() before this point are lost.
    t_held = m_pOuter;
    t_heldList = m_pOuter ? &m_pOuter->m_held : nullptr;
}

std::vector<MessageBoxRequest> CHeldMessageBoxes::Take()
{
    std::vector<MessageBoxRequest> held;
    held.swap(m_held);
    return held;
}

int ShowMessageBoxRequest(const MessageBoxRequest& request)
{
    // On a thread that still has a holder, the box is kept again and not shown.
    return show(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

bool IsMessageBoxActive()
{
    return g_activeBoxes > 0;
}
