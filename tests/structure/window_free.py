"""The one list of the program's window-free libraries, which check_quiet_engines.py and
check_folder_order.py (and check_engine_tests.py) all read: the logic whose tests need no display.
Such a library compiles without the wxWidgets headers, links none of WINDOW_LIBRARIES (directly
or through another library), shows no message box and takes no box flags (MB_*). A library with
windows (the *_ui libraries, tw_app, tw_program ...) is not listed; a new window-free library is
added here, or the checks fail on it."""

import os
import re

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

# The calls of the CMake files that make or link a target.
CMAKE_CALL = re.compile(r"\b(tw_library|tw_test|tw_test_helper|tw_tool|add_library|add_executable|"
                        r"target_link_libraries)\s*\(([^)]*)\)", re.S)
# Words of those calls that are not a target: they end a DEPS list.
CMAKE_KEYWORDS = {"SOURCES", "DEPS", "TIMEOUT", "LEAK_CHECKED", "PUBLIC", "PRIVATE", "INTERFACE", "STATIC",
                  "SHARED", "OBJECT"}


def cmake_calls(top, firsts=None):
    """Each target-making or linking call of the tree's CMake files, comments left out, as
    (folder from top, kind, words); build folders are passed over, and with `firsts` only the
    folders under those top folders are read."""
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        first = rel.split(os.sep)[0]
        if rel != "." and (first.startswith(("build", ".")) or (firsts is not None and first not in firsts)):
            dirs[:] = []
            continue
        if "CMakeLists.txt" not in files or (rel == "." and firsts is not None):
            continue
        with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for kind, body in CMAKE_CALL.findall(text):
            words = body.split()
            if words and "$" not in words[0]:
                yield rel, kind, words


def links_of(kind, words):
    """The targets a call names as links: its DEPS, or what target_link_libraries lists."""
    if kind == "target_link_libraries":
        return [w for w in words[1:] if w not in CMAKE_KEYWORDS]
    links = []
    for word in words[words.index("DEPS") + 1:] if "DEPS" in words else []:
        if word in CMAKE_KEYWORDS:
            break
        links.append(word)
    return links


def program_libraries(top):
    """The names of the program's libraries, from its CMake files (tests, fuzzing and benchmarks
    have their own)."""
    return {words[0] for rel, kind, words in cmake_calls(top)
            if kind in ("tw_library", "add_library") and rel.split(os.sep)[0] not in ("tests", "fuzz", "bench")}
