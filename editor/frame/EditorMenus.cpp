/*
 * Supplies the page editor's menu bar and the button lists of its four bars from constant tables
 * keyed by command id. CreateEditorMenuBar walks the menu table and builds new wxMenu objects from
 * it, while the bar functions just hand out their tables. Each button's id also stands in the menu
 * table, so a menu item and its button raise the same command, and one handler in the frame or the
 * active pane serves both. The tables hold no enabled or checked state; that comes from the update
 * handlers at run time. They are made on first use and then stay unchanged, so the references
 * returned remain valid while the program runs.
 */
#include "editor/frame/EditorMenus.h"

#include <wx/menu.h>

#include "editor/frame/EditorIds.h"
#include "platform/core/wx/WxText.h"

namespace {
// Marks in the id column that open and close a submenu. They have the same values as wxID_ANY and
// wxID_SEPARATOR, so they must be caught before an id reaches wxMenu::Append. Id 0 is the third
// special value and stands for a separator.
constexpr int Sub = -1, EndSub = -2;
} // namespace

// The order here is the order on screen, for the menus and for the entries in them. There is one
// table for both view modes: the raw view gets the same menus, and commands that do not apply
// there are greyed by the update handlers instead of being left out.
const std::vector<CMenuSpec>& EditorMenuSpec()
{
    // In a label, & marks the mnemonic and the part after \t is the shortcut, which wxWidgets
    // turns into a working key, so editing that text changes the key. Ctrl+1 to Ctrl+5 are taken
    // by SetGoKeys. A closing true makes a check item; an entry needs it when its update handler
    // calls Check, as OnUpdateFormatCommand does for Bold, because wxWidgets refuses to check a
    // plain item. Each Sub needs its own EndSub in the same menu. Ids that BindCommands leaves
    // out, such as ID_EDITOR_CUT, can still reach the active pane's window through TryAfter.
    static const std::vector<CMenuSpec> menus = {
        {"&File",
         {{ID_EDITOR_NEW_PAGE, "&New Page", "Start a new, empty page"},
          {ID_EDITOR_NEW_FRAMESET, "New &Frame Set...", "Start a new page of frames"},
          {ID_EDITOR_OPEN_FROM_FILE, "&Open Page from File...", "Open a page file of this computer"},
          {ID_EDITOR_OPEN_IN_WEB, "Open Page in this &Web...", "Open a page of the open web"},
          {0, ""},
          {ID_EDITOR_SAVE_PAGE, "&Save Page\tCtrl+S", "Save the page"},
          {ID_EDITOR_SAVE_PAGE_AS, "Save Page &As...", "Save the page under a new name"},
          {ID_EDITOR_SAVE_TO_SITE, "Save to web si&te", "Save the page to the web site"},
          {0, ""},
          {ID_EDITOR_PAGE_PROPERTIES, "Page P&roperties...", "Title, colours and background of the page"},
          {ID_EDITOR_PREFERENCES, "Pr&eferences...", "What goes along when a page is saved"},
          {0, ""},
          {ID_EDITOR_CLOSE, "&Close", "Close the page editor"}}},
        {"&Edit",
         {{ID_EDITOR_UNDO, "&Undo\tCtrl+Z", "Undo the last step"},
          {ID_EDITOR_REDO, "&Redo \tCtrl+Y", "Redo the step undone last"},
          {0, ""},
          {ID_EDITOR_CUT, "Cu&t\tCtrl+X", "Cut the selection to the clipboard"},
          {ID_EDITOR_COPY, "&Copy\tCtrl+C", "Copy the selection to the clipboard"},
          {ID_EDITOR_PASTE, "&Paste \tCtrl+V", "Paste the clipboard as HTML"},
          {Sub, "Paste P&lainText"},
          {ID_EDITOR_PASTE_PRE, "P&reformatted", "Paste the clipboard's text as a preformatted paragraph"},
          {ID_EDITOR_PASTE_NORMAL, "&Normal", "Paste the clipboard's text as a normal paragraph"},
          {EndSub, ""},
          {0, ""},
          {ID_EDITOR_FIND, "&Find...\tCtrl+F", "Find text on the page"},
          {ID_EDITOR_REPLACE, "R&eplace...\tCtrl+H", "Find and replace text on the page"},
          {ID_EDITOR_SPELLING, "&Spelling...\tF7", "Check the page's spelling"}}},
        {"&View",
         {{ID_EDITOR_VIEW_STANDARD, "&Standard Toolbar", "Show or hide the Standard bar", true},
          {ID_EDITOR_VIEW_FORMAT, "&Format Toolbar", "Show or hide the Format bar", true},
          {ID_EDITOR_VIEW_FORMS, "F&orms Toolbar", "Show or hide the Forms bar", true},
          {ID_EDITOR_VIEW_INSERT, "&Insert Toolbar", "Show or hide the Insert bar", true},
          {0, ""},
          {ID_EDITOR_VIEW_BACKGROUND, "&Background Image\tAlt+F11", "Show or hide the page's background image", true},
          {ID_EDITOR_VIEW_HTML, "&HTML\tAlt+F12", "Edit the page's HTML text"}}},
        {"&Character",
         {{ID_EDITOR_FONT, "&Font...", "Font, size and colour of the selected text"},
          {ID_EDITOR_BOLD, "&Bold\tCtrl+B", "Bold", true},
          {ID_EDITOR_ITALIC, "&Italic\tCtrl+I", "Italic", true},
          {ID_EDITOR_UNDERLINE, "&Underline\tCtrl+U", "Underline", true},
          {0, ""},
          {ID_EDITOR_SIZE_UP, "I&ncrease Size", "Make the text larger"},
          {ID_EDITOR_SIZE_DOWN, "D&ecrease Size", "Make the text smaller"}}},
        {"Fo&rmat",
         {{Sub, "&Alignment"},
          {ID_EDITOR_ALIGN_LEFT, "&Left\tCtrl+L", "Align left", true},
          {ID_EDITOR_ALIGN_CENTER, "&Center\tCtrl+E", "Center", true},
          {ID_EDITOR_ALIGN_RIGHT, "&Right\tCtrl+R", "Align right", true},
          {EndSub, ""},
          {ID_EDITOR_INDENT, "&Increase Indent \tCtrl+Tab", "Indent the paragraph"},
          {ID_EDITOR_OUTDENT, "&Decrease Indent \tShift+Tab", "Outdent the paragraph"}}},
        {"&Insert",
         {{ID_EDITOR_HYPERLINK, "Hy&perlink...", "Insert a hyperlink"},
          {ID_EDITOR_IMAGE, "&Image...", "Insert an image"},
          {ID_EDITOR_HRULE, "&Horizontal Rule...", "Insert a horizontal rule"},
          {ID_EDITOR_ANCHOR, "&Anchor", "Insert a named target"},
          {ID_EDITOR_ORDERED_LIST, "&Ordered List", "Insert a numbered list"},
          {ID_EDITOR_UNNUMBERED_LIST, "&Unnumbered List", "Insert a bulleted list"},
          {0, ""},
          {ID_EDITOR_FORM, "&Form...", "Insert a form"},
          {Sub, "Form Fiel&d"},
          {ID_EDITOR_CHECK_BOX, "Chec&k Box...", "Insert a check box"},
          {ID_EDITOR_COMBO_BOX, "&Combo Box...", "Insert a combo box"},
          {ID_EDITOR_TEXT_BOX, "&Text Box...", "Insert a text box"},
          {ID_EDITOR_LIST_BOX, "&List Box...", "Insert a list box"},
          {ID_EDITOR_RADIO_BUTTON, "&Radio Button...", "Insert a radio button"},
          {ID_EDITOR_PUSH_BUTTON, "&Button...", "Insert a button"},
          {EndSub, ""},
          {0, ""},
          {ID_EDITOR_COMMENT, "Co&mment...", "Insert a comment"},
          {ID_EDITOR_TAGNAME, "Ta&gname...", "Insert a tag"},
          {ID_EDITOR_APPLET, "&Java Applet...", "Insert a Java applet"},
          {ID_EDITOR_DEFAULT_RULER, "Default &Ruler", "Insert the default ruler image"},
          {ID_EDITOR_DEFAULT_BULLET, "Default &Bullet", "Insert the default bullet image"},
          {ID_EDITOR_ORDER_BUTTON, "Insert Order Button", "Insert an order button of the store"}}},
        {"&Table",
         {{ID_EDITOR_INSERT_TABLE, "Insert &Table...", "Insert a table"},
          {ID_EDITOR_TABLE_PROPERTIES, "Properties...", "Properties of the table"},
          {Sub, "Insert &Row"},
          {ID_EDITOR_ROW_BEFORE, "&Before", "Insert a row before this one"},
          {ID_EDITOR_ROW_AFTER, "&After", "Insert a row after this one"},
          {EndSub, ""},
          {Sub, "Insert &Column"},
          {ID_EDITOR_COLUMN_BEFORE, "&Before", "Insert a column before this one"},
          {ID_EDITOR_COLUMN_AFTER, "&After", "Insert a column after this one"},
          {EndSub, ""},
          {ID_EDITOR_DELETE_COLUMN, "&Delete Column", "Delete this column"},
          {ID_EDITOR_DELETE_ROW, "Delete Ro&w", "Delete this row"}}},
        {"&Help", {{ID_EDITOR_HELP_TOPICS, "&Help Topics", "Help on the page editor"}}},
    };
    return menus;
}

// Makes a new menu bar at each call, and the caller takes it over. The submenus belong to their
// parent menus and the top menus to the bar, so deleting the bar frees them all.
wxMenuBar* CreateEditorMenuBar()
{
    auto* bar = new wxMenuBar;
    for (const CMenuSpec& spec : EditorMenuSpec()) {
        auto* top = new wxMenu;
        // The menu being filled is at the back and the top menu at the bottom. Titles has one
        // entry fewer, for the submenus still open. The table nests one level deep, but the stack
        // would take more.
        std::vector<wxMenu*> stack{top};
        std::vector<const char*> titles;
        for (const CMenuEntry& e : spec.entries) {
            if (e.id == Sub) {
                stack.push_back(new wxMenu);
                // The title waits here because the submenu is attached only at its EndSub. The
                // pointer stays good, as the table is static.
                titles.push_back(e.text);
            } else if (e.id == EndSub) {
                // The finished submenu is taken off first, so that back() is then its parent. In
                // Fo&rmat the stack goes from {top, sub} to {top}, and &Alignment is appended to
                // top ahead of Increase Indent, since nothing was added to top in between. An
                // EndSub without a Sub would empty the stack and make back() invalid; a Sub
                // without an EndSub would never be attached.
                wxMenu* sub = stack.back();
                stack.pop_back();
                stack.back()->AppendSubMenu(sub, wxString::FromUTF8(titles.back()));
                titles.pop_back();
            } else if (e.id == 0)
                stack.back()->AppendSeparator();
            else
                stack.back()->Append(e.id, wxString::FromUTF8(e.text), wxString::FromUTF8(e.help),
                                     e.check ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        bar->Append(top, wxString::FromUTF8(spec.title));
    }
    return bar;
}

// The raw view's list leaves out Redo and has one separator instead of three, so the same button
// sits at different places: Undo is at index 10 in the page view and at 8 in the raw view. Find a
// button by its id, not by its index.
const std::vector<CToolSpec>& StandardBarButtons(bool rawMode)
{
    static const std::vector<CToolSpec> wysiwyg = {
        {ID_EDITOR_NEW_PAGE, "New Page", "New Page", "new"},
        {0, "", "", ""},
        {ID_EDITOR_OPEN_FROM_FILE, "Open", "Open Page from File", "open"},
        {ID_EDITOR_OPEN_IN_WEB, "Open in Web", "Open Page in this Web", "openweb"},
        {ID_EDITOR_SAVE_PAGE, "Save", "Save Page", "save"},
        {0, "", "", ""},
        {ID_EDITOR_CUT, "Cut", "Cut", "cut"},
        {ID_EDITOR_COPY, "Copy", "Copy", "copy"},
        {ID_EDITOR_PASTE, "Paste", "Paste", "paste"},
        {0, "", "", ""},
        {ID_EDITOR_UNDO, "Undo", "Undo", "undo"},
        {ID_EDITOR_REDO, "Redo", "Redo", "redo"},
    };
    static const std::vector<CToolSpec> raw = {
        {ID_EDITOR_NEW_PAGE, "New Page", "New Page", "new"},
        {ID_EDITOR_OPEN_FROM_FILE, "Open", "Open Page from File", "open"},
        {ID_EDITOR_OPEN_IN_WEB, "Open in Web", "Open Page in this Web", "openweb"},
        {ID_EDITOR_SAVE_PAGE, "Save", "Save Page", "save"},
        {0, "", "", ""},
        {ID_EDITOR_CUT, "Cut", "Cut", "cut"},
        {ID_EDITOR_COPY, "Copy", "Copy", "copy"},
        {ID_EDITOR_PASTE, "Paste", "Paste", "paste"},
        {ID_EDITOR_UNDO, "Undo", "Undo", "undo"},
    };
    // Both lists are built at the first call, whichever mode it asks for.
    return rawMode ? raw : wysiwyg;
}

const std::vector<CToolSpec>& InsertBarButtons()
{
    static const std::vector<CToolSpec> buttons = {
        {ID_EDITOR_ORDERED_LIST, "Ordered List", "Ordered List", "olist"},
        {ID_EDITOR_UNNUMBERED_LIST, "Unnumbered List", "Unnumbered List", "ulist"},
        {0, "", "", ""},
        {ID_EDITOR_HYPERLINK, "Hyperlink", "Hyperlink", "link"},
        {ID_EDITOR_IMAGE, "Image", "Image", "image"},
        {ID_EDITOR_HRULE, "Horizontal Rule", "Horizontal Rule", "hrule"},
        {0, "", "", ""},
        {ID_EDITOR_FORM, "Form", "Form", "form"},
        {ID_EDITOR_INSERT_TABLE, "Insert Table", "Insert Table", "table"},
    };
    return buttons;
}

// These rows do not say which buttons stay pressed. OnUpdateFormatCommand sets a check state for
// the three character styles and the three alignments, but only enables or greys the two size
// buttons.
const std::vector<CToolSpec>& FormatBarButtons()
{
    // The two combos stand before these (the bar's first four places).
    static const std::vector<CToolSpec> buttons = {
        {ID_EDITOR_BOLD, "Bold", "Bold", "bold"},
        {ID_EDITOR_ITALIC, "Italic", "Italic", "italic"},
        {ID_EDITOR_UNDERLINE, "Underline", "Underline", "underline"},
        {0, "", "", ""},
        {ID_EDITOR_SIZE_UP, "Increase Size", "Increase Size", "sizeup"},
        {ID_EDITOR_SIZE_DOWN, "Decrease Size", "Decrease Size", "sizedown"},
        {0, "", "", ""},
        {ID_EDITOR_ALIGN_LEFT, "Left", "Align Left", "left"},
        {ID_EDITOR_ALIGN_CENTER, "Center", "Center", "center"},
        {ID_EDITOR_ALIGN_RIGHT, "Right", "Align Right", "right"},
        {0, "", "", ""},
        {ID_EDITOR_INDENT, "Increase Indent", "Increase Indent", "indent"},
        {ID_EDITOR_OUTDENT, "Decrease Indent", "Decrease Indent", "outdent"},
        {0, "", "", ""},
        {ID_EDITOR_PAGE_PROPERTIES, "Page Properties", "Page Properties", "pageprops"},
    };
    return buttons;
}

// The same six commands as the Form Field submenu, in another order. The form itself is on the
// Insert bar.
const std::vector<CToolSpec>& FormsBarButtons()
{
    static const std::vector<CToolSpec> buttons = {
        {ID_EDITOR_TEXT_BOX, "Text Box", "Text Box", "textbox"},
        {ID_EDITOR_CHECK_BOX, "Check Box", "Check Box", "checkbox"},
        {ID_EDITOR_RADIO_BUTTON, "Radio Button", "Radio Button", "radio"},
        {ID_EDITOR_COMBO_BOX, "Combo Box", "Combo Box", "combo"},
        {ID_EDITOR_LIST_BOX, "List Box", "List Box", "listbox"},
        {ID_EDITOR_PUSH_BUTTON, "Button", "Button", "button"},
    };
    return buttons;
}
