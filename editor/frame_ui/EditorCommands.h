#pragma once
// The page-view commands of the editor: one dispatcher holding every command group, and the hooks
// their operations and update rules read, connected to this program's Format bar, local-server
// calls, clipboard and dialogs. The editor's page window gets a handler over it.

class CPageCommandDispatcher;
class CPageContextHandler;
class CPageWindow;

const CPageCommandDispatcher& EditorCommandDispatcher();
// Pushes the command handler on the editor's page window; answers its right-press handler.
CPageContextHandler* AttachEditorCommands(CPageWindow& window);
