#!/usr/bin/env python3
"""Checks that every function the program's libraries and programs define is called from
somewhere: a function nobody calls is code nobody reads, tests or keeps up to date.

The build's object files are read as compile_commands.json lists them (so a stale object of a
removed source is never read). A function is a global code symbol one of the program's objects
defines (a constructor's or destructor's entries, and aliases of one code, are one function). What
the relocations inside a function's code name is what that function uses; what the rest of the
objects name is used from the start: data (virtual tables, event tables, pointers to functions),
inline and template code, file-local functions, and the entry points. A function the program does
not reach from there is unused, however often its name is written: one only an unused function
calls is unused too. Functions the objects of tests, test tools, fuzzing and benchmarks reach (and
the program does not) are test helpers: each is listed by name in TEST_HELPERS with the reason it
stays in the program's library, and a new one fails. Inline functions and templates (weak symbols)
are left out: the compiler drops the ones nobody uses.

The check reads a batched build (TW_UNITY) as well as one of single-file objects. The libraries
compile position-independent, where a function with external linkage may be replaced when the
program loads: the compiler calls it through a relocation even from its own object, so a call
between two files of a batch, or within one file, shows as plainly as one between two files built
apart. Only in a program's own objects (position-independent executables) may the compiler copy a
small function into its callers and keep no call: there a function only its own file calls is to
be file-local (static), which the check does not read.

Prints each unreferenced function with its file; exits 1 when there is one, when an entry of the
list no longer applies, or when the build misses objects (build every target before this check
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

# Functions only tests and test tools reach (class-qualified names, overloads together), under the
# reason they stay in the program's library; a function of another name that only tests reach fails.
TEST_HELPERS = {
    "the HTML writer's tests use it": [
        "ReplaceAll",
    ],
    "the application's own window tests drive it": [
        "CAppEnvironment::FindFontSizeIndex", "CImageButton::AutoLoad", "CImageButton::CImageButton",
        "CImageButton::OnFocus", "CImageButton::OnMouse", "CImageButton::OnPaint", "CImageButton::RepaintNow",
        "CImageButton::SetSelectedButton", "CImageButtonGroup::CreateButtons", "CImageButtonGroup::Find",
        "CImageButtonGroup::SelectButton", "CImageButtonGroup::~CImageButtonGroup",
        "CMainFrame::SetTitleText", "ChooseImageButtonFace", "GetDataSourceFolder", "GoStepCommand",
        "UnregisterGoStep",
    ],
    "the crypto tests compare digests with it": [
        "CMd5::HexOfBytes", "CMd5::OfBytes",
    ],
    "the data tests build tables and dictionaries with it": [
        "CDataDictionary::GetColumnIndex", "CDataDictionary::GetFieldRow", "CDataDictionary::SetFieldRow",
        "CFieldDef::CFieldDef", "CFieldDef::GetTypeName", "CFieldDef::Set", "CFieldDef::SetDecimals",
        "CFieldDef::SetNameAndAttribute", "CFieldDef::SetType", "CFieldDef::SetTypeWidthKey",
        "CFieldDef::TypeNameOf", "CFieldDef::operator==", "CListedNames::GetLast", "CListedNames::GetPrev",
        "CRecordEditor::DeletedText", "CTableConverter::AddField", "CTableConverter::AddFieldFromColumn",
        "CTableConverter::TypeCodeFromName", "CTableDef::AddField", "CTableDef::CurrentField",
        "CTableDef::FindField", "CTableDef::InsertField", "CTableDef::LastField", "CTableDef::MoveFieldDown",
        "CTableDef::MoveFieldUp", "CTableDef::NextField", "CTableDef::PrevField", "CTableDef::RemoveField",
        "CTableDef::RemoveFieldAt", "CTableDef::ReplaceField", "CTableDef::ReplaceFieldAt",
        "CTableDef::SelectField", "CTableList::FindTable", "CTableList::GetTableName",
        "CTableListModel::CTableListModel", "CTableListModel::CellText", "CTableListModel::Close",
        "CTableListModel::LoadRow", "CTableListModel::Open", "CTableListModel::Refresh",
        "CTableListModel::~CTableListModel", "MapExactFields", "PadLeft", "TableNameFromFile",
    ],
    "the dialog models' tests fill and read the models with it": [
        "CAnchorModel::MakeTarget", "CCommentModel::Apply", "CCommentModel::LoadText",
        "CCommentModel::MakeComment", "CFontStyleModel::SetSubscript", "CFontStyleModel::SetSuperscript",
        "CHorRuleModel::AlignCode", "CHorRuleModel::Apply", "CHorRuleModel::LoadFrom",
        "CHorRuleModel::MakeRule", "CInsertTableModel::Build", "CTagnameModel::Apply",
        "CTagnameModel::LoadFrom", "CTagnameModel::MakeMarker",
    ],
    "the editor frame's window tests drive the frame with it": [
        "CEditorBars::ShowAll", "CEditorFrame::ClearDesktop", "CEditorFrame::EnterRecordingFolder",
        "CEditorFrame::PostMessageBox", "TutorialRecordingFolder",
    ],
    "the element model's tests build and inspect trees with it": [
        "CBlockAllocator::Alloc", "CBlockAllocator::Free", "CBlockAllocator::FreeAll",
        "CBlockAllocator::Init", "CCharFormat::GetCloseTags", "CCharFormat::Transition",
        "CComposite::FindNextFormControl", "CComposite::FirstLeafSkipUnknown",
        "CComposite::InsertChildAfterNode", "CComposite::IsAllTextBlank", "CComposite::LastLeafSkipUnknown",
        "CComposite::MoveChildrenTo", "CComposite::RemoveAllChildren", "CComposite::UnwrapRange",
        "CDefDescription::CDefDescription", "CDefinitionList::CDefinitionList",
        "CDefinitionTerm::CDefinitionTerm", "CFontAttributes::CFontAttributes",
        "CFontAttributes::GetHtmlSize", "CFontAttributes::GetSizeValue", "CFontAttributes::IsEqual",
        "CHTMLDoc::FindFirstLeaf", "CHtmlNode::GetListDepth", "CHtmlNode::GetNextLeafSkipUnknown",
        "CHtmlNode::GetPrevLeafSkipUnknown", "CHtmlNode::IsInListOfType", "CNameRefList::Find",
        "CNameRefList::GetUseCount", "CTString::CTStringFromParse", "CTString::FormatFontChange",
        "CTable1::FindRealCellAbove", "CTable1::GetLastRealCell", "CTable1::ResetColumnWidths",
        "CTableCell::SetWidth", "CTableCell::SetWidthMode", "ElementType::ClassNameOf", "NormalizeAlignCode",
    ],
    "the find tests start each search afresh with it": [
        "CFindContext::Reset",
    ],
    "the form field dialogs' tests drive the models and controls with it": [
        "CButtonFieldModel::Apply", "CButtonFieldModel::LoadFrom", "CButtonFieldModel::MakeElement",
        "CButtonFieldModel::ToAttributes", "CListBoxModel::Apply", "CListBoxModel::LoadFrom",
        "CListBoxModel::MakeElement", "CListBoxModel::NewComboBox", "CListBoxModel::NewListBox",
        "CListBoxModel::ToAttributes", "CMappedComboBox::AttachToDlgItem", "CMappedComboBox::FillItems",
        "CMappedComboBox::GetSelectedValue", "CMappedComboBox::GetSelection", "CMappedComboBox::SelectValue",
        "CMultiLineTextBoxModel::Apply", "CMultiLineTextBoxModel::LoadFrom",
        "CMultiLineTextBoxModel::ToAttributes", "CTextBoxModel::Apply", "CTextBoxModel::LoadFrom",
        "CTextBoxModel::MakeElement", "CTextBoxModel::ToAttributes", "CToggleFieldModel::Apply",
        "CToggleFieldModel::LoadFrom", "CToggleFieldModel::MakeElement", "CToggleFieldModel::ToAttributes",
        "FindMappedItem", "MappedValueAt", "RunAsUndoStep", "RunMultiLineTextBoxDialog",
    ],
    "the help window's tests read which window shows which page": [
        "GetHelpWindow", "GetHelpWindowAddress",
    ],
    "the image and link dialogs' tests drive them with it": [
        "CImageFileDialog::CImageFileDialog", "CImageFileDialog::DoModal",
        "CImageMapEditor::OnSelectionCleared",
    ],
    "the imaging tests write and draw with it": [
        "CImageSurface::DrawTextOnImage", "CMemoryDC::CMemoryDC", "CMemoryDC::DrawText",
        "CMemoryDC::SaveBitmap", "SaveImageFile",
    ],
    "the local-server client's tests stand in for the server with it": [
        "AddFileUrlPrefix", "CBrowserView::GetNotice", "CheckFolderAccess", "CheckServerConfiguration",
        "CopyPageWithOptions", "DefaultCopyTarget", "FolderOfPagePath", "GetDefaultDialect",
        "GetDefaultLanguage", "GetLocalContentFile", "OpenServerDocument", "PrivateTempFolder",
        "SetServerLibrary", "SetWebBrowserMaker",
    ],
    "the panes' tests drive the preview and raw view with it": [
        "CBlockingServerCall::CBlockingServerCall", "CBlockingServerCall::~CBlockingServerCall",
        "CBrowseUrlDlg::CBrowseUrlDlg", "CBrowserControls::GetStatus", "CRawEditView1::CreateMenuBar",
        "CSelectionStatus::Update", "IsAutodialSaved",
        "IsBlockingCallCancelled", "IsWaitingForHomeAddress", "RAZI_CancelBlockingCall",
        "RAZI_IsSessionRemote", "ResetHomeAddress", "RunBrowseUrlDialog", "SavedAutodialByte",
        "TreeItemHasScript", "WaitForHomeAddress",
    ],
    "the parser's tests read pages from files with it": [
        "FreeParserBlock", "ParseFile",
    ],
    "the platform tests check the class library's stand-ins whole": [
        "CRegKey::DeleteKey", "CRegKey::DeleteValue", "CRegKey::KeyExists", "CRegKey::RecurseDeleteKey",
        "CString::GetBuffer", "CString::Insert", "CString::ReleaseBuffer", "CString::Remove",
        "CString::SpanExcluding", "CString::SpanIncluding", "SetHelpOpener", "SetUserDecimalSeparator",
        "StopProcess",
    ],
    "the publishing dialog's tests read it": [
        "CPublishProgressDlg::Message",
    ],
    "the safe save tests fail and watch its steps through the step hook": [
        "SetSaveStepHook",
    ],
    "the server's request tests check its rules with it": [
        "CheckRequestRules",
    ],
    "the site tests inspect the model and dialogs with it": [
        "AllowedNameChars", "CAddPageDlg::GetRadio", "CBannerTextModel::GetFont",
        "CBannerTextProperties::GetPositionReadout", "CBannerTextProperties::Open",
        "CBrowseURLDlg::GetStatusText", "CPageTree::GetPrevSiblingItem", "CSiteTreeCtrl::CSiteTreeCtrl",
        "CSiteTreeCtrl::GetPage", "CStyleSheet::Open", "NoteSiteFeatures",
    ],
    "the store tests and the package-tables tool, which writes the packages' shipped tables, use it": [
        "AddDiscussionTopic", "CCatalogTables::NextCategoryId", "CCatalogTables::ReadRootLabel",
        "CStoreCatalogPage::GetPanel", "CTaxRates::CanConfirm", "CWebDataFramePage::OnOK",
        "CreateMissingStoreTables", "DiscussionPackageTables", "StorePackageTables",
    ],
    "the table library's tests check its calls whole": [
        "Code4::initUndo", "LibraryRelease", "Query4::bottom", "Query4::sortSet", "Query4::top",
        "SetTableFileStepHook", "Str4::assignLong", "Str4::getDouble", "Str4::getLong",
    ],
    "the tag-document tests inspect pages with it": [
        "CPageWriter::WriteMailLink", "CTagMap::AddArea", "CTagPageRecords::FindLastTag",
        "CTagPageRecords::FindTag", "CTagSaver::SaveToBytes",
    ],
    "the tests and benchmarks hand engines its requests that nobody answers (the cautious answers)": [
        "UnansweredRequests",
    ],
    "the tests count with it how often a step looks its files up; the look-ups tell it": [
        "CPathLookupCounter::CPathLookupCounter", "CPathLookupCounter::Count",
        "CPathLookupCounter::~CPathLookupCounter",
    ],
    "the view and layout tests, and the view harness that drives a view without a screen, use it": [
        "CFormsDoc::GetPage",
        "CCellViews::FindCellParentView", "CCellViews::GetCellDefaultAlign",
        "CCellViews::QueryCellLayoutFlag", "CFloatMargins::HasFloatAt", "CFloatMargins::RemoveFloatsAt",
        "CFontMap::Release", "CFontMap::ReleaseCached", "CFontMap::RemoveAll",
        "CFormControlHost::SetPropertiesHandler", "CImageCache::Contains", "CImageCache::GetNamesInOrder",
        "CImageCache::PaintCachedImageScaled", "CImageCache::PurgeImageCache", "CImageRef::Copy",
        "CImageRef::Create", "CImageRef::GetPlaceholderName", "CImageRef::GetTableCount",
        "CImageRef::IsPlaceholder", "CImageRef::Probe", "CImageRef::SetPlaceholderName",
        "CLayoutLine::SameFloats", "CLayoutPosition::IsAtLineEnd", "CLayoutPosition::IsInBox",
        "CLineList::FindLineShowingElement", "CLineList::GetElementLineX", "CLineList::OnlySpacesFollow",
        "CLineList::PlaceAtLineEndAtY", "CPageCommandDispatcher::GetIds", "CPageView::LoadBuffer",
        "CTextFormatFaces::CTextFormatFaces", "CViewHarness::CViewHarness", "CViewHarness::DoubleClick",
        "CViewHarness::Drag", "CViewHarness::DragSelection", "CViewHarness::Html",
        "CViewHarness::LastInvalidatedArea", "CViewHarness::Run", "CViewHarness::SelectedText",
        "CViewHarness::Type", "ConfigFaceName", "InitFramesResources", "MeasureTextRange", "PlainTextToBlock",
        "ResetPageCommandHooks", "TextFormat::NameId",
    ],
    "the window bases' tests drive them with it": [
        "CCWizardSheet::CCWizardSheet", "DDX_CBString", "DDX_Text", "GetSheetHelpOverride", "PromptOpenFile",
        "PromptSaveFileAs", "SaveOptionsWord",
    ],
}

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
    """(object path, the sources it was compiled from relative to top, is it a test's) of every
    compiled file."""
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
        found.append((os.path.normpath(os.path.join(directory, output)), sources, first in TEST_FOLDERS))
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
    missing = [sources[0] for path, sources, _ in listed if not os.path.exists(path)]
    if missing:
        print(f"{len(missing)} object files are not built (first: {missing[0]}): build every target first")
        return 1
    is_test = {path: test for path, _, test in listed}
    source_of = {path: source for path, source, _ in listed}
    data, by_tests = read_objects(sorted(p for p, test in is_test.items() if not test),
                                  sorted(p for p, test in is_test.items() if test))

    # A function's symbols (a constructor's or destructor's entries, aliases of one code) are one
    # function; what the relocations inside its code name is what it uses. What the rest of the
    # objects name (data such as virtual tables and event tables, inline and template code, file-local
    # functions) is used from the start, as are the entry points.
    names = demangle(sorted({f[0] for info in data.values() for f in info["functions"]}))
    node_of = {}  # symbol -> (object, demangled name); a program's main stands for itself alone
    uses = {}  # (object, demangled name) -> symbols its code names
    roots = set()
    for path, info in data.items():
        ranges = {}
        for name, section, start, end in info["functions"]:
            node = (path, names.get(name, name))
            node_of[name if name not in ENTRY_POINTS else (name, path)] = node
            uses.setdefault(node, set())
            ranges.setdefault(section, []).append((start, end, node))
        for section, offset, symbol in info["relocs"]:
            symbol = symbol.split("@")[0]
            owner = next((node for start, end, node in ranges.get(section, ()) if start <= offset < end), None)
            if owner is None:
                roots.add(symbol)
            else:
                uses[owner].add(symbol)

    def reach(symbols):
        seen, todo = set(), [node_of[s] for s in symbols if s in node_of]
        while todo:
            node = todo.pop()
            if node not in seen:
                seen.add(node)
                todo.extend(node_of[s] for s in uses[node] if s in node_of)
        return seen

    live = reach(roots | {s for s in node_of if isinstance(s, tuple)})
    for_tests = reach(by_tests | {s for s, node in node_of.items() if node in live})
    helper_names = {name: reason for reason, listed in TEST_HELPERS.items() for name in listed}
    offences = []
    helpers_used = set()
    for node in sorted(set(uses) - live, key=lambda n: (source_of[n[0]], n[1])):
        path, pretty = node
        # A copy or move (a constructor or an assignment) defined out of line keeps the class's
        # value semantics whole, called or not: without it the compiler would write one of its own.
        if "::operator=(" in pretty or is_copy_or_move(pretty):
            continue
        source = source_named(top, source_of[path], pretty)
        qualified = qualified_name(pretty)
        if node in for_tests:
            if qualified in helper_names:
                helpers_used.add(qualified)
                continue
            offences.append(f"{source}: {pretty}: only tests call it (a test helper: move it or list it with why)")
        else:
            offences.append(f"{source}: {pretty}: nothing calls it")
    for entry in sorted(set(helper_names) - helpers_used):
        offences.append(f"TEST_HELPERS: {entry}: not a function only tests call now (remove its entry)")
    for offence in offences:
        print(offence)
    print(f"{len(uses)} functions of the program read, {len(uses) - len(live)} not called by the program, "
          f"{len(offences)} offences")
    return 1 if offences else 0


def is_copy_or_move(pretty):
    """Whether the demangled name is a class's copy or move constructor ("A::A(A const&)")."""
    m = re.match(r"^(?:.*::)?([A-Za-z_]\w*)::\1\((?:.*::)?\1(?: const&|&&)\)$", pretty)
    return m is not None


def source_named(top, sources, pretty):
    """The source of a batch that defines the function (by its class-qualified name) or else names it."""
    if len(sources) == 1:
        return sources[0]
    qualified = qualified_name(pretty)
    if "::" in qualified:
        found = next((s for s in sources if defines(top, s, qualified)), None)
        if found:
            return found
    counts = uses_in_files(top, sources, base_name(pretty))
    return next((s for s, n in zip(sources, counts) if n), sources[0])


if __name__ == "__main__":
    sys.exit(main())
