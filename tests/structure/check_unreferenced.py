#!/usr/bin/env python3
"""Checks that every function the program's libraries and programs define is called from
somewhere: a function nobody calls is code nobody reads, tests or keeps up to date.

The build's object files are read as compile_commands.json lists them (so a stale object of a
removed source is never read). A function is a global code symbol one of the program's objects
defines; it is referenced when a relocation of another function's code or data names it: a call,
its address taken, a virtual table or another alias of the same code (a constructor's two
entries). References from the objects of tests, test tools, fuzzing and benchmarks are counted
apart: a function only they use is a test helper, and its file is named in TEST_HELPERS with the
reason such helpers stay in the program's library. Inline functions and templates (weak symbols)
are left out: the compiler drops the ones nobody uses.

The check reads a batched build (TW_UNITY) as well as one of single-file objects. The libraries
compile position-independent, where a function with external linkage may be replaced when the
program loads: the compiler calls it through a relocation even from its own object, so a call
between two files of a batch shows as plainly as one between two files built apart. Only in a
program (a position-independent executable) may the compiler copy a small function into its
callers and keep no call to it; there a function is taken as used when its name appears in another
file of its batch. In every object a function is taken as used when its name appears a second
time in its own source file.

Prints each unreferenced function with its file; exits 1 when there is one, when an entry of the
lists no longer applies, or when the build misses objects (build every target before this check
runs).
Usage: check_unreferenced.py SOURCE_DIR BUILD_DIR"""

import json
import os
import re
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compile_units import members  # noqa: E402

# Files whose functions only tests and test tools call, with why those stay in the program's
# libraries (a function of another file that only tests call fails).
TEST_HELPERS = {
    "app/AppEnvironment.cpp":
        "the application's own window tests drive it",
    "app/GoSteps.cpp":
        "the application's own window tests drive it",
    "app/ui/HelpWindow.cpp":
        "the help window's tests read which window shows which page",
    "app/ui/ImageButton.cpp":
        "the application's own window tests drive it",
    "app/ui/MainFrame.cpp":
        "the application's own window tests drive it",
    "app/WebDataSources.cpp":
        "the application's own window tests drive it",
    "data/DataDictionary.cpp":
        "the data tests build tables and dictionaries with it",
    "data/FieldDef.cpp":
        "the data tests build tables and dictionaries with it",
    "data/ImportCatalog.cpp":
        "the data tests build tables and dictionaries with it",
    "data/DataImportRun.cpp":
        "the data tests build tables and dictionaries with it",
    "data/RecordEditor.cpp":
        "the data tests build tables and dictionaries with it",
    "data/TableConverter.cpp":
        "the data tests build tables and dictionaries with it",
    "data/TableDef.cpp":
        "the data tests build tables and dictionaries with it",
    "data/TableFunctions.cpp":
        "the data tests build tables and dictionaries with it",
    "data/TableListModel.cpp":
        "the data tests build tables and dictionaries with it",
    "editor/dialogs/FontStyleModel.cpp":
        "the dialog models' tests fill and read the models with it",
    "editor/dialogs/SmallElementModels.cpp":
        "the dialog models' tests fill and read the models with it",
    "editor/dialogs/TableSheetModel.cpp":
        "the dialog models' tests fill and read the models with it",
    "editor/find/FindContext.cpp":
        "the find tests start each search afresh with it",
    "editor/formdialogs_ui/FormFieldDialogs.cpp":
        "the form field dialogs' tests drive the models and controls with it",
    "editor/formdialogs/ListBoxModel.cpp":
        "the form field dialogs' tests drive the models and controls with it",
    "editor/formdialogs_ui/MappedComboBox.cpp":
        "the form field dialogs' tests drive the models and controls with it",
    "editor/formdialogs/UndoStep.cpp":
        "the form field dialogs' tests drive the models and controls with it",
    "editor/frame_ui/EditorFrame.cpp":
        "the editor frame's window tests drive the frame with it",
    "editor/imagelink_ui/ImageFileDialog.cpp":
        "the image and link dialogs' tests drive them with it",
    "editor/imagelink/ImageMapEditor.cpp":
        "the image and link dialogs' tests drive them with it",
    "editor/panes_ui/BrowseUrlDlg.cpp":
        "the panes' tests drive the preview and raw view with it",
    "editor/panes_ui/BrowserControls.cpp":
        "the panes' tests drive the preview and raw view with it",
    "editor/panes/LocalServerCalls.cpp":
        "the panes' tests drive the preview and raw view with it",
    "editor/panes/PreviewRules.cpp":
        "the panes' tests drive the preview and raw view with it",
    "editor/panes_ui/RawEditView.cpp":
        "the panes' tests drive the preview and raw view with it",
    "elements/BlockAllocator.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/Blocks.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/CharFormat.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/Composite.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/CompositeEdits.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/CompositeWalks.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/ElementTypes.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/FontAttributes.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/HtmlNode.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/Page.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/TString.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/frames/NameRefList.cpp":
        "the element model's tests build and inspect trees with it",
    "elements/table/Table1.cpp":
        "the element model's tests build and inspect trees with it",
    "platform/core/CString.cpp":
        "the platform tests check the class library's stand-ins whole",
    "platform/core/NumberText.cpp":
        "the platform tests check the class library's stand-ins whole",
    "platform/core/PathLookups.cpp":
        "the tests count with it how often a step looks its files up; the look-ups tell it",
    "platform/core/Process.cpp":
        "the platform tests check the class library's stand-ins whole",
    "platform/core/UserPrompt.cpp":
        "the tests and benchmarks hand engines its requests that nobody answers (the cautious answers)",
    "platform/core/SafeSave.cpp":
        "the safe save tests fail and watch its steps through the step hook",
    "platform/core/Registry.cpp":
        "the platform tests check the class library's stand-ins whole",
    "platform/crypto/Md5.cpp":
        "the crypto tests compare digests with it",
    "platform/dbase/Query4.cpp":
        "the table library's tests check its calls whole",
    "platform/dbase/Str4.cpp":
        "the table library's tests check its calls whole",
    "platform/dbase/TableLibrary.cpp":
        "the table library's tests check its calls whole",
    "platform/dbase/TableReplace.cpp":
        "the table library's tests check its calls whole",
    "platform/html/HtmlEntities.cpp":
        "the HTML writer's tests use it",
    "platform/htmlparse/HtmlParser.cpp":
        "the parser's tests read pages from files with it",
    "platform/imaging/ImageSurface.cpp":
        "the imaging tests write and draw with it",
    "platform/imaging/MemoryDC.cpp":
        "the imaging tests write and draw with it",
    "platform/localserver/DocumentFetch.cpp":
        "the local-server client's tests stand in for the server with it",
    "platform/localserver/Location.cpp":
        "the local-server client's tests stand in for the server with it",
    "platform/localserver/PageCopier.cpp":
        "the local-server client's tests stand in for the server with it",
    "platform/localserver/ServerLibrary.cpp":
        "the local-server client's tests stand in for the server with it",
    "platform/localserver/ServerSession.cpp":
        "the local-server client's tests stand in for the server with it",
    "platform/localserver/wx/BrowserView.cpp":
        "the local-server client's tests stand in for the server with it",
    "platform/localserver/wx/WebBrowserLoader.cpp":
        "the local-server client's tests stand in for the server with it",
    "platform/publish/wx/PublishProgressDlg.cpp":
        "the publishing dialog's tests read it",
    "server/RequestRulesCheck.cpp":
        "the server's request tests check its rules with it",
    "site/PageTree.cpp":
        "the site tests inspect the model and dialogs with it",
    "site/SiteIndexFile.cpp":
        "the site tests inspect the model and dialogs with it",
    "site/SiteTree.cpp":
        "the site tests inspect the model and dialogs with it",
    "site/designer_ui/AddPageDlg.cpp":
        "the site tests inspect the model and dialogs with it",
    "site/styles/BannerTextModel.cpp":
        "the site tests inspect the model and dialogs with it",
    "site/styles_ui/BannerTextProperties.cpp":
        "the site tests inspect the model and dialogs with it",
    "site/styles_ui/StyleSheet.cpp":
        "the site tests inspect the model and dialogs with it",
    "site/tree_ui/BrowseUrlDlg.cpp":
        "the site tests inspect the model and dialogs with it",
    "store/CatalogTables.cpp":
        "the store tests and the package-tables tool, which writes the packages' shipped tables, use it",
    "store/PackageTableDefs.cpp":
        "the store tests and the package-tables tool, which writes the packages' shipped tables, use it",
    "store/StoreDataLists.cpp":
        "the store tests and the package-tables tool, which writes the packages' shipped tables, use it",
    "store/ui/CatalogViews.cpp":
        "the store tests and the package-tables tool, which writes the packages' shipped tables, use it",
    "store/ui/StoreDataSheet.cpp":
        "the store tests and the package-tables tool, which writes the packages' shipped tables, use it",
    "tagdoc/PageWriter.cpp":
        "the tag-document tests inspect pages with it",
    "tagdoc/TagPageRecords.cpp":
        "the tag-document tests inspect pages with it",
    "tagdoc/TagSaver.cpp":
        "the tag-document tests inspect pages with it",
    "ui/base/DataExchange.cpp":
        "the window bases' tests drive them with it",
    "ui/base/FilePickers.cpp":
        "the window bases' tests drive them with it",
    "ui/base/HelpRouting.cpp":
        "the window bases' tests drive them with it",
    "ui/base/SaveOptions.cpp":
        "the window bases' tests drive them with it",
    "view/CellViews.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/FloatMargins.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/ImageCache.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/ImageRef.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/LayoutFonts.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/LayoutLine.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/LayoutPosition.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/LineList.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/TextMeasure.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/ViewHarness.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/commands/ClipboardCommands.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/commands/CommandRules.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/commands/PageCommandDispatcher.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/formctl_ui/FormControlHost.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
    "view/frames_ui/FrameDialogs.cpp":
        "the view and layout tests, and the view harness that drives a view without a screen, use it",
}

# Functions nothing calls that are still to be deleted ("file: function"), with why they are not
# yet: the list only shrinks, and an entry whose function is called or gone again fails.
# Functions reached by name at run time, not through a link.
ENTRY_POINTS = {
    "main",
    # The toolkit's application macro defines it beside main.
    "_Z8wxGetAppv",
    # The browser module's one door, which the previews look up when they load the module.
    "TradewynCreateWebBrowser",
}

TEST_FOLDERS = ("tests", "fuzz", "bench")
CHUNK = 64


def objects(top, build):
    """(object path, the sources it was compiled from relative to top, is it a test's, may the
    compiler copy its functions into their callers) of every compiled file."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found = []
    for entry in entries:
        directory = entry.get("directory", build)
        output = entry.get("output")
        if not output:
            command = entry.get("command") or " ".join(entry.get("arguments", []))
            m = re.search(r"\s-o\s+(\S+)", command)
            if not m:
                continue
            output = m.group(1)
        sources = members(top, directory, entry["file"])
        first = sources[0].split(os.sep)[0]
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        flags = set(command.split())
        # Code that may not be replaced at load time: the compiler may copy its functions.
        copies = "-fPIC" not in flags or bool(flags & {"-fno-semantic-interposition", "-fvisibility=hidden"})
        found.append((os.path.normpath(os.path.join(directory, output)), sources, first in TEST_FOLDERS, copies))
    return found


def read_chunk(paths):
    """Per object: its global functions (name, section, start, end) and its relocations
    (section applied to, offset, symbol named)."""
    out = subprocess.run(["readelf", "-W", "-S", "-s", "-r", *paths], capture_output=True, text=True, check=True).stdout
    result = {}
    current = None
    mode = None
    applied = None
    for line in out.splitlines():
        first = line[:1]
        if first == "F" and line.startswith("File: "):
            current = {"sections": {}, "functions": [], "relocs": []}
            result[line[6:].strip()] = current
            mode = None
            continue
        if first == "S":
            if line.startswith("Section Headers:"):
                mode = "sections"
            elif line.startswith("Symbol table"):
                mode = "symbols"
            continue
        if first == "R" and line.startswith("Relocation section '"):
            name = line[len("Relocation section '"):line.index("'", len("Relocation section '"))]
            applied = name[5:] if name.startswith(".rela") else name[4:]
            # Debugging and unwinding tables name every function without calling it.
            mode = None if applied.startswith((".debug", ".eh_frame")) else "relocs"
            continue
        if mode is None or current is None:
            continue
        parts = line.split()
        if mode == "relocs":
            if len(parts) >= 5 and len(parts[0]) == 16:
                current["relocs"].append((applied, int(parts[0], 16), parts[4]))
        elif mode == "symbols":
            # Num: Value Size Type Bind Vis Ndx Name
            if len(parts) >= 8 and parts[3] == "FUNC" and parts[4] == "GLOBAL" and parts[6].isdigit():
                start = int(parts[1], 16)
                size = int(parts[2], 0) if parts[2].startswith("0x") else int(parts[2])
                section = current["sections"].get(parts[6], parts[6])
                current["functions"].append((parts[7], section, start, start + size))
        elif mode == "sections":
            if line.lstrip().startswith("["):
                inner = line[line.index("[") + 1:]
                number, _, rest = inner.partition("]")
                fields = rest.split()
                if number.strip().isdigit() and fields:
                    current["sections"][number.strip()] = fields[0]
    return result


def undefined_in(paths):
    """The symbols a test's objects take from elsewhere: they reach the program's functions only
    so, being other files."""
    out = subprocess.run(["nm", "--undefined-only", *paths], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1] for line in out.splitlines() if line.strip().startswith("U ")}


def read_objects(program_paths, test_paths):
    """The program's objects read whole, and the symbols the tests' objects use."""
    chunks = [program_paths[i:i + CHUNK] for i in range(0, len(program_paths), CHUNK)]
    test_chunks = [test_paths[i:i + CHUNK * 4] for i in range(0, len(test_paths), CHUNK * 4)]
    merged = {}
    used_by_tests = set()
    with ProcessPoolExecutor(max_workers=3) as pool:
        tests = pool.map(undefined_in, test_chunks)
        for part in pool.map(read_chunk, chunks):
            merged.update(part)
        for part in tests:
            used_by_tests |= part
    return merged, used_by_tests


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True).stdout
    return dict(zip(names, out.splitlines()))


def base_name(demangled):
    """The function's own name: "CFoo::Bar(int) const" gives "Bar"."""
    depth = 0
    cut = len(demangled)
    for i, c in enumerate(demangled):
        if c in "<":
            depth += 1
        elif c in ">":
            depth -= 1
        elif c == "(" and depth == 0:
            cut = i
            break
    head = demangled[:cut]
    head = re.sub(r"<[^<>]*>", "", head)
    return re.split(r"::|\s", head)[-1].lstrip("~")


def qualified_name(demangled):
    """"A::B::f" of a function's demangled name (arguments and template arguments left out)."""
    head = demangled.split("(")[0]
    while re.search(r"<[^<>]*>", head):
        head = re.sub(r"<[^<>]*>", "", head)
    return head.split(" ")[-1].split("[")[0]


def defines(top, source, qualified):
    """Whether the source writes the function's definition by its class-qualified name."""
    tail = "::".join(qualified.split("::")[-2:])
    try:
        with open(os.path.join(top, source), encoding="utf-8", errors="replace") as f:
            return re.search(re.escape(tail) + r"\s*\(", f.read()) is not None
    except OSError:
        return False


def uses_in_files(top, sources, name):
    """How often the name appears in each of the sources, comments left out."""
    counts = []
    for source in sources:
        try:
            with open(os.path.join(top, source), encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            text = ""
        text = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
        counts.append(len(re.findall(r"\b" + re.escape(name) + r"\b", text)))
    return counts


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    top, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    listed = objects(top, build)
    missing = [sources[0] for path, sources, _, _ in listed if not os.path.exists(path)]
    if missing:
        print(f"{len(missing)} object files are not built (first: {missing[0]}): build every target first")
        return 1
    is_test = {path: test for path, _, test, _ in listed}
    source_of = {path: source for path, source, _, _ in listed}
    copies_calls = {path: copies for path, _, _, copies in listed}
    data, by_tests = read_objects(sorted(p for p, test in is_test.items() if not test),
                                  sorted(p for p, test in is_test.items() if test))

    # Who references what: the program's objects and the tests' apart. A relocation inside a
    # function's own code that names that function (recursion) is no reference.
    by_program = set()
    defined = []  # (symbol, object, section, start)
    for path, info in data.items():
        defined.extend((name, path, section, start) for name, section, start, _ in info["functions"])
        own = {name: (section, start, end) for name, section, start, end in info["functions"]}
        for section, offset, symbol in info["relocs"]:
            symbol = symbol.split("@")[0]
            place = own.get(symbol)
            if not place or place[0] != section or not place[1] <= offset < place[2]:
                by_program.add(symbol)

    # Aliases of one piece of code (a constructor's complete and base entries) share its use.
    aliases = {}
    for name, path, section, start in defined:
        aliases.setdefault((path, section, start), []).append(name)

    def used(definition, refs):
        _, path, section, start = definition
        return any(alias in refs for alias in aliases[(path, section, start)])

    unused = [d for d in defined if d[0] not in ENTRY_POINTS and not used(d, by_program)]
    names = demangle(sorted({d[0] for d in defined}))
    offences = []
    helpers_used = set()
    for definition in sorted(unused, key=lambda d: (source_of[d[1]], names.get(d[0], d[0]))):
        pretty = names.get(definition[0], definition[0])
        # A batch of sources compiles to one object: the function is the one of the source that
        # defines it (by its class-qualified name) or else names it.
        sources = source_of[definition[1]]
        counts = uses_in_files(top, sources, base_name(pretty))
        source = next((s for s, n in zip(sources, counts) if n), sources[0])
        qualified = qualified_name(pretty)
        if len(sources) > 1 and "::" in qualified:
            source = next((s for s in sources if defines(top, s, qualified)), source)
        # An assignment operator defined out of line keeps the class's value semantics whole,
        # called or not.
        if "::operator=(" in pretty or counts[sources.index(source)] > 1:
            continue
        if copies_calls[definition[1]] and sum(counts) > counts[sources.index(source)]:
            continue
        if used(definition, by_tests):
            if source in TEST_HELPERS:
                helpers_used.add(source)
                continue
            offences.append(f"{source}: {pretty}: only tests call it (a test helper: move it or list it with why)")
        else:
            offences.append(f"{source}: {pretty}: nothing calls it")
    for entry in sorted(set(TEST_HELPERS) - helpers_used):
        offences.append(f"TEST_HELPERS: {entry}: no function of it is only for tests now (remove its entry)")
    for offence in offences:
        print(offence)
    print(f"{len(defined)} functions of the program read, {len(offences)} offences")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
