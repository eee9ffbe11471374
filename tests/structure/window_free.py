"""The one list of the program's window-free libraries, which check_quiet_engines.py and
check_folder_order.py (and check_engine_tests.py) all read: the logic whose tests need no display.
Such a library compiles without the wxWidgets headers, links none of WINDOW_LIBRARIES (directly
or through another library), shows no message box and takes no box flags (MB_*). A library with
windows (the *_ui libraries, tw_app, tw_program ...) is not listed; a new window-free library is
added here, or the checks fail on it."""

# Each with what it holds.
WINDOW_FREE_LIBRARIES = {
    "tw_res": "the string table",
    "tw_core": "strings, paths, files, settings, the message box hook and the prompt types",
    "tw_page_encoding": "a page's declared or detected charset",
    "tw_ascii_names": "names in ASCII letters for what was typed in any script",
    "tw_crypto": "hashes and passwords",
    "tw_dbase": "the table files",
    "tw_gfx": "the drawing surface's types and fonts",
    "tw_html": "HTML text utilities",
    "tw_htmlparse": "the HTML reader",
    "tw_imaging": "reading and writing pictures",
    "tw_localserver": "the local server's addresses and pages",
    "tw_logon": "the administration log-on",
    "tw_net": "fetching and mailing through libcurl",
    "tw_odbc": "the ODBC layer",
    "tw_publish": "publishing a web",
    "tw_spell": "the speller",
    "tw_tagdoc": "the tag document",
    "tw_elements": "the page's element model",
    "tw_data": "tables, their design, import and conversion",
    "tw_site": "the site model",
    "tw_designer": "the site designer's logic",
    "tw_styles": "the styles",
    "tw_gallery": "the style gallery's logic",
    "tw_wizards": "the page wizards' logic",
    "tw_store": "the store's logic",
    "tw_runtime": "the server-script runtime",
    "tw_server": "the local web server",
    "tw_appcore": "the application's logic",
    "tw_layout_config": "the layout's configuration record",
    "tw_view": "the page view's layout and editing",
    "tw_view_commands": "the page view's commands",
    "tw_view_insert": "inserting elements",
    "tw_editor_core": "the page editor's session and state",
    "tw_editor_dialogs": "the editor dialogs' models",
    "tw_editor_formdlgs": "the form dialogs' models",
    "tw_editor_find": "find, replace and spelling",
    "tw_editor_imagelink_core": "the image and link dialogs' models",
    "tw_editor_panes_core": "the editor panes' logic",
}

# What a window-free library may not link: the toolkit and the window bases over it.
WINDOW_LIBRARIES = {"tw_wx", "tw_uibase", "tw_core_wx"}
