#pragma once
// String ids of the style gallery.

enum GalleryStringId : unsigned {
    IDS_STYLE_FILE_MISSING = 3100,    // "Style file \"%s\" does not exist."
    IDS_APPLY_NEW_STYLE = 3101,       // overwrite menus, headers and footers?
    IDS_CANNOT_DELETE_DEFAULT = 3103, // "You cannot delete default style : \"%s\"."
    IDS_REMOVE_STYLE = 3104,          // "Permanently remove style sheet \"%s\" ?"
    IDS_NEW_STYLE_SHEET = 10000,
    IDS_EDIT_STYLE_SHEET = 10001,
    IDS_SET_DEFAULT_STYLE = 61502, // "Set the default style to \"%s\"?"
    IDS_MENU_INCOMPLETE = 3140,
    IDS_SUBMENU_INCOMPLETE = 3141,
    IDS_TEMPLATE_UPDATED = 3142, // "Finish template file updating."
    IDS_SELECT_STYLE_PROMPT = 3143
};
