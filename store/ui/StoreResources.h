#pragma once
// The store's dialog and page layouts (res/xrc/store.xrc), loaded once.

void InitStoreDialogResources();
