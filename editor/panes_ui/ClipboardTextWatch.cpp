/*
 * Keeps a remembered answer to whether the GTK clipboard holds text, refreshed by asynchronous
 * requests. The constructor and each owner change start a request through Ask, OnTargets stores
 * the result, and HasText only reads it.
 */
#include "editor/panes_ui/ClipboardTextWatch.h"

#include <gtk/gtk.h>

struct CClipboardTextWatch::State
{
    GtkClipboard* clipboard = nullptr;
    bool hasText = false;
    bool asking = false;   // an answer is on its way
    bool askAgain = false; // the clipboard changed hands while it was
};

namespace {

using State = CClipboardTextWatch::State;

void Ask(const std::shared_ptr<State>& state);

void OnTargets(GtkClipboard*, GdkAtom* targets, gint count, gpointer data)
{
    auto* weak = static_cast<std::weak_ptr<State>*>(data);
    // The request owns this weak pointer, so it is freed here even when the watch has gone
    // meanwhile.
    const std::shared_ptr<State> state = weak->lock();
    delete weak;
    if (!state) return;
    state->hasText = targets && count > 0 && gtk_targets_include_text(targets, count);
    // Cleared before Ask runs again, or Ask would only set askAgain and send nothing.
    state->asking = false;
    if (state->askAgain) {
        state->askAgain = false;
        Ask(state);
    }
}

void Ask(const std::shared_ptr<State>& state)
{
    if (state->asking) {
        state->askAgain = true;
        return;
    }
    state->asking = true;
    gtk_clipboard_request_targets(state->clipboard, OnTargets, new std::weak_ptr<State>(state));
}

void OnOwnerChange(GtkClipboard*, GdkEvent*, gpointer data)
{
    Ask(*static_cast<std::shared_ptr<State>*>(data));
}

} // namespace

CClipboardTextWatch::CClipboardTextWatch() : m_state(std::make_shared<State>())
{
    m_state->clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!m_state->clipboard) return;
    m_ownerChange = g_signal_connect(m_state->clipboard, "owner-change", G_CALLBACK(OnOwnerChange), &m_state);
    Ask(m_state);
}

CClipboardTextWatch::~CClipboardTextWatch()
{
    // The handler was given the address of m_state, so it must be disconnected before that member
    // goes.
    if (m_ownerChange) g_signal_handler_disconnect(m_state->clipboard, m_ownerChange);
}

bool CClipboardTextWatch::HasText() const
{
    return m_state->hasText;
}
