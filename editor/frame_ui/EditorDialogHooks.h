#pragma once
// The dialogs the page view's insert, element and table commands open, connected to the
// editor's dialog windows: the commands hand over plain values, the dialogs work on their models.

class wxWindow;

void ConnectEditorDialogs();
// The window the editor's dialogs belong to: the open editor, else the main window.
wxWindow* EditorDialogParent();
