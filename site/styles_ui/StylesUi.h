#pragma once
// The layouts of the style sheet editor's and the banner text sheet's pages (res/xrc/styles.xrc);
// loaded once, before the first page is built.

void InitStylesXrc();
