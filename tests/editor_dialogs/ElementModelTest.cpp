// The rules of the applet, comment, tag-name, anchor, rule, font-style, list-item and page
// properties dialogs, the elements an insert makes from them and the undoable changes of
// existing elements.

#include <gtest/gtest.h>

#include "EditTestUtil.h"
#include "editor/dialogs/AppletModel.h"
#include "editor/dialogs/FontStyleModel.h"
#include "editor/dialogs/PagePropertiesModel.h"
#include "editor/dialogs/SmallElementModels.h"
#include "elements/Blocks.h"
#include "elements/Inline.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {
class EditorDialogsElements : public TwTest
{
};

// The first element of the type in the page's tree.
template <class T> T* FindFirst(CComposite& container, std::uint32_t type)
{
    // Searches depth first in page order: a matching child is returned before its own children are
    // looked at, and the container itself is not tested. The cast is unchecked, so T has to be the
    // class that belongs to the type passed in. Asking for ElementType::Composite returns the
    // first composite child without going deeper.
    for (CHtmlNode* child : container.GetChildren()) {
        if (child->IsType(type)) return static_cast<T*>(child);
        if (child->IsType(ElementType::Composite))
            if (T* found = FindFirst<T>(*static_cast<CComposite*>(child), type)) return found;
    }
    return nullptr;
}

// The alignment "absmiddle" is not one of the names the model offers, so loading this applet
// leaves the model's alignment empty. The one param tag becomes the first entry of m_params.
const char* const kAppletPage = "<p>see <applet codebase=\"classes\" code=\"Clock.class\" align=\"absmiddle\" "
                                "width=\"50\" height=\"40\"><param name=\"tz\" value=\"UTC\"></applet> here</p>";
} // namespace

// --- Applet ----------------------------------------------------------------------------------------

TEST_F(EditorDialogsElements, AppletSizesAndSpacingsMustLieInZeroToThousand)
{
    using namespace AppletControls;
    // Both ends of the range are allowed: 0 and 1000 pass, -1 and 1001 do not. Each refused row
    // has a single value out of range, so there is no doubt which control must be named.
    const struct
    {
        int width, height, hspace, vspace;
        // 0 means that the values are accepted, which works as long as no control has the id 0.
        int failedControl;
    } cases[] = {
        {128, 128, 0, 0, 0},       {0, 0, 0, 0, 0},         {1000, 1000, 1000, 1000, 0},
        {1001, 128, 0, 0, Width},  {128, -1, 0, 0, Height}, {128, 128, 1001, 0, HSpace},
        {128, 128, 0, -5, VSpace},
    };
    for (const auto& c : cases) {
        CAppletModel model;
        model.m_nWidth = c.width;
        model.m_nHeight = c.height;
        model.m_nHSpace = c.hspace;
        model.m_nVSpace = c.vspace;
        const auto problem = model.Validate();
        ASSERT_EQ(problem.has_value(), c.failedControl != 0) << c.width << " " << c.height;
        if (problem) {
            EXPECT_EQ(problem->control, c.failedControl);
            EXPECT_STREQ(problem->text.c_str(), "Please enter an integer between 0 and 1000.");
        }
    }
}

TEST_F(EditorDialogsElements, AppletAlignmentNamesAndCodes)
{
    // Names are compared with their case: "LEFT" and "Right" are unknown and get 1, the same code
    // as "left", the empty name and "absmiddle".
    const struct
    {
        const char* name;
        int code;
    } cases[] = {{"left", 1},      {"right", 3}, {"top", 5},  {"middle", 6}, {"bottom", 7},
                 {"absmiddle", 1}, {"", 1},      {"LEFT", 1}, {"Right", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CAppletModel::AlignCode(c.name), c.code) << c.name;
    // Each offered name must survive the way to its code and back, so no two of them may share a
    // code. A new choice needs an entry in both directions.
    for (const char* name : CAppletModel::AlignChoices)
        EXPECT_STREQ(CAppletModel::AlignName(CAppletModel::AlignCode(name)).c_str(), name);
    // An unknown code gives an empty name, whereas an unknown name falls back to the code of
    // "left".
    EXPECT_TRUE(CAppletModel::AlignName(9).IsEmpty());
}

TEST_F(EditorDialogsElements, AppletOkNeedsTheClassBaseAndParametersNeedBothFields)
{
    CAppletModel applet;
    EXPECT_FALSE(applet.CanOk());
    // Nothing but the class base is set between the two checks, so OK does not wait for a class
    // name or any other field.
    applet.m_strCodebase = "classes";
    EXPECT_TRUE(applet.CanOk());

    const struct
    {
        const char *name, *value;
        // When both fields are empty the name is reported, so the name is checked before the
        // value.
        int failedControl;
    } cases[] = {{"tz", "UTC", 0},
                 {"", "UTC", AppletControls::ParamName},
                 {"tz", "", AppletControls::ParamValue},
                 {"", "", AppletControls::ParamName}};
    for (const auto& c : cases) {
        CParameterModel parameter{c.name, c.value};
        const auto problem = parameter.Validate();
        ASSERT_EQ(problem.has_value(), c.failedControl != 0) << c.name << "=" << c.value;
        if (problem) {
            EXPECT_EQ(problem->control, c.failedControl);
            // The expected text is read from the string table, so rewording the resource does not
            // break this check, while the range message of the applet sizes is spelled out in its
            // test.
            EXPECT_STREQ(problem->text.c_str(), LoadResString(AppletDialogText::BothFieldsRequired));
        }
    }
}

TEST_F(EditorDialogsElements, InsertedAppletIsWrittenWithItsParameters)
{
    // Width, height and vertical spacing are not set here, so a change of the model's defaults can
    // show up as a difference from the golden file.
    CAppletModel model;
    model.m_strCodebase = "java";
    model.m_strCode = "Ticker.class";
    model.m_strAlt = "News ticker";
    model.m_strAlign = "middle";
    model.m_nHSpace = 4;
    model.m_params = {{"speed", "3"}, {"text", "Open today"}};
    CApplet* applet = model.MakeApplet();
    // Two parameters are set below one child: the child count of an applet does not tell how many
    // parameters it has.
    ASSERT_EQ(applet->GetChildCount(), 1);
    ExpectMatchesGolden(WriteNode(*applet), FixturePath("editor_dialogs/insert-applet.htm"));
    // The applet was never put into a page, so the test has to release it itself, and only after
    // it has been written.
    applet->FreeIfUnreferenced();
}

TEST_F(EditorDialogsElements, AppletPropertiesChangeTheAppletInOneUndoStep)
{
    auto page = LoadPage(kAppletPage);
    auto* applet = FindFirst<CApplet>(*page, ElementType::Applet);
    ASSERT_NE(applet, nullptr);
    CAppletModel model;
    // Loading first fills the fields the test does not edit; applying a model that was not loaded
    // would write its defaults over the applet's own values.
    model.LoadFrom(*applet);
    EXPECT_STREQ(model.m_strCode.c_str(), "Clock.class");
    ASSERT_EQ(model.m_params.size(), 1u);
    // An alignment the list does not offer is written as left.
    EXPECT_TRUE(model.m_strAlign.IsEmpty());
    model.m_nWidth = 300;
    model.m_params.push_back({"format", "24h"});
    // The new width and the added parameter go through the one transaction, so a single undo has
    // to take back both.
    const UndoableEdit edit = RunUndoableEdit(*page, [&](CEditTransaction& t) { model.Apply(*applet, &t); });
    ExpectOneUndoableStep(edit, "applet properties");
    ExpectMatchesGolden(edit.after, FixturePath("editor_dialogs/applet-properties.htm"));
}

TEST_F(EditorDialogsElements, BrowsedClassFilesLandInTheSiteFolder)
{
    const CString site = TempDir() + "site/";
    // None of these files has been written at this point, so the answers come from the paths and
    // do not need the files to exist. "SITE" counts as "site": the folder is compared without
    // regard to case.
    const struct
    {
        const char* path; // below TempDir()
        // Also true for a file in a subfolder of the site: only a file directly in the folder
        // counts as inside. "site/classes/Clock.class" is therefore outside, although its codebase
        // can be given as "classes".
        bool outside;
        // A null pointer means that the row makes no demand on the codebase, as for the file that
        // does not lie below the site at all.
        const char* codebase; // after taking the file (without a copy)
    } cases[] = {
        {"site/Clock.class", false, "."},
        {"SITE/Clock.class", false, "."},
        {"site/classes/Clock.class", true, "classes"},
        {"elsewhere/Clock.class", true, nullptr},
    };
    for (const auto& c : cases) {
        const std::vector<CString> paths{TempDir() + c.path};
        EXPECT_EQ(CAppletModel::AnyOutsideFolder(paths, site), c.outside) << c.path;
        CAppletModel model;
        model.TakeClassFiles(paths, site);
        EXPECT_STREQ(model.m_strCode.c_str(), "Clock.class") << c.path;
        if (c.codebase) {
            EXPECT_STREQ(model.m_strCodebase.c_str(), c.codebase) << c.path;
        }
    }
    // Copied in under their own names, the files then count as the site's.
    std::vector<CString> paths{WriteTempFile("elsewhere/Clock.class", "CAFEBABE"),
                               WriteTempFile("elsewhere/Hands.class", "CAFEBABE")};
    CreateFolder(site);
    // The copy also changes the caller's list. The paths start in "elsewhere", which counts as
    // outside, and the same list holds no outside file afterwards, so its entries now name the
    // copies. TakeClassFiles has to run after this to see the site's paths.
    ASSERT_TRUE(CAppletModel::CopyIntoFolder(paths, site));
    EXPECT_FALSE(CAppletModel::AnyOutsideFolder(paths, site));
    EXPECT_TRUE(FileExists(site + "Hands.class"));
    CAppletModel model;
    model.TakeClassFiles(paths, site);
    EXPECT_STREQ(model.m_strCodebase.c_str(), ".");
}

// --- Comment, tag name, anchor ------------------------------------------------------------------

TEST_F(EditorDialogsElements, CommentAndTagnameInsertOnlyANonEmptyText)
{
    // With an empty text there is no element at all, so a caller must test for null before
    // inserting the result.
    EXPECT_EQ(CCommentModel{}.MakeComment(), nullptr);
    EXPECT_EQ(CTagnameModel{}.MakeMarker(), nullptr);
    CComment* comment = CCommentModel{"opening hours"}.MakeComment();
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->m_nKind, 98);
    EXPECT_STREQ(comment->m_strTooltip.c_str(), "Comment: opening hours");
    // A tag-name marker is a CComment too; the kind, 98 for a comment and 99 for a marker, is what
    // tells them apart.
    CComment* marker = CTagnameModel{"PRICE"}.MakeMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_nKind, 99);
    ExpectMatchesGolden(WriteNode(*comment) + "\n" + WriteNode(*marker),
                        FixturePath("editor_dialogs/insert-comments.htm"));
    comment->FreeIfUnreferenced();
    marker->FreeIfUnreferenced();
}

TEST_F(EditorDialogsElements, CommentAndTagnamePropertiesAreOneUndoStepEach)
{
    auto page = LoadPage("<p>a<!-- old note -->b<!-- tagname=\"OLD\" -->c</p>");
    std::vector<CComment*> comments;
    // Reads the direct children of the page's first composite only, so both comments must stay
    // side by side in the same parent for the count of two to hold.
    for (CHtmlNode* child : FindFirst<CComposite>(*page, ElementType::Composite)->GetChildren())
        if (child->IsType(ElementType::Comment)) comments.push_back(static_cast<CComment*>(child));
    ASSERT_EQ(comments.size(), 2u);
    CCommentModel comment;
    comment.LoadFrom(*comments[0]);
    // The blanks next to the comment marks are not part of the text: "<!-- old note -->" loads as
    // "old note".
    EXPECT_STREQ(comment.m_strText.c_str(), "old note");
    comment.m_strText = "new note";
    CTagnameModel tag;
    tag.LoadFrom(*comments[1]);
    // The marker's model holds just the quoted name, without the tagname= in front of it.
    EXPECT_STREQ(tag.m_strText.c_str(), "OLD");
    tag.m_strText = "NEW";
    // The run ends with a redo, so the new note is in the page when the second edit starts. The
    // golden file compared at the end therefore has to show both changes.
    const UndoableEdit first = RunUndoableEdit(*page, [&](CEditTransaction& t) { comment.Apply(*comments[0], &t); });
    ExpectOneUndoableStep(first, "comment");
    // The pointer was taken before the edit and is used after an undo and a redo, so these have to
    // keep the element alive and bring its tooltip up to date along with its text.
    EXPECT_STREQ(comments[0]->m_strTooltip.c_str(), "Comment: new note");
    const UndoableEdit second = RunUndoableEdit(*page, [&](CEditTransaction& t) { tag.Apply(*comments[1], &t); });
    ExpectOneUndoableStep(second, "tag name");
    ExpectMatchesGolden(second.after, FixturePath("editor_dialogs/comment-properties.htm"));
}

TEST_F(EditorDialogsElements, AnchorNamesMustBeGivenAndClashesAreFoundExactly)
{
    // The second anchor has an href as well as a name, and its name still counts as taken.
    auto page = LoadPage("<p><a name=\"top\"></a>text <a name=\"Prices\" href=\"p.htm\">p</a></p>");
    const struct
    {
        const char* name;
        // The two answers are independent: "top" is valid and in use at once, since Validate is
        // not given the page and cannot see a clash. A caller has to ask both questions. Case
        // matters for a clash, so "Top" is free beside "top".
        bool valid, inUse;
    } cases[] = {{"", false, false},     {"top", true, true},     {"Top", true, false},
                 {"Prices", true, true}, {"prices", true, false}, {"bottom", true, false}};
    for (const auto& c : cases) {
        CAnchorModel model{c.name};
        const auto problem = model.Validate();
        EXPECT_EQ(!problem.has_value(), c.valid) << c.name;
        if (problem) {
            EXPECT_STREQ(problem->text.c_str(), "Invalid Anchor name !");
        }
        EXPECT_EQ(model.IsNameInUse(*page), c.inUse) << c.name;
    }
    CTarget* target = CAnchorModel{"bottom"}.MakeTarget();
    EXPECT_EQ(WriteNode(*target), "<a name=\"bottom\"></a>");
    target->FreeIfUnreferenced();
}

// --- Horizontal rule -----------------------------------------------------------------------------

TEST_F(EditorDialogsElements, RuleRangesAndPercentClampAndARefusalKeepsTheRecord)
{
    using namespace SmallDialogControls;
    // Height may be 1 to 10 and width 1 to 1500, whatever the unit. The range is checked before
    // the percent clamp: 250 percent is stored as 100, but 1501 percent is refused instead of
    // being clamped. Without percent, 250 and 1500 are stored as entered. The stored width of a
    // refused row is not looked at.
    const struct
    {
        int height, width, percent;
        int failedControl;
        int storedWidth;
    } cases[] = {
        {2, 100, 1, 0, 100},        {2, 250, 1, 0, 100},     {2, 250, 0, 0, 250},
        {10, 1500, 0, 0, 1500},     {1, 1, 1, 0, 1},         {11, 100, 1, RuleHeight, 0},
        {0, 100, 1, RuleHeight, 0}, {2, 0, 0, RuleWidth, 0}, {2, 1501, 0, RuleWidth, 0},
        {2, 1501, 1, RuleWidth, 0},
    };
    for (const auto& c : cases) {
        CHorRuleModel model;
        // The values stand for alignment, no-shade, percent, height and width. Alignment,
        // no-shade, height and width differ from those of every row below, so a refused commit
        // that had stored any of these four would be noticed.
        model.m_record = CRuleRecord{"Left", 1, 0, 5, 640};
        CRuleRecord entries{"Right", 0, c.percent, c.height, c.width};
        const auto problem = model.Commit(entries);
        ASSERT_EQ(problem.has_value(), c.failedControl != 0) << c.height << " " << c.width;
        if (problem) {
            EXPECT_EQ(problem->control, c.failedControl);
            // The caller's record keeps every value of before.
            EXPECT_EQ(model.m_record.m_nHeight, 5);
            EXPECT_EQ(model.m_record.m_nWidth, 640);
            EXPECT_STREQ(model.m_record.m_strAlign.c_str(), "Left");
            EXPECT_EQ(model.m_record.m_bNoShade, 1);
            continue;
        }
        EXPECT_EQ(model.m_record.m_nWidth, c.storedWidth);
        EXPECT_EQ(model.m_record.m_nHeight, c.height);
        EXPECT_EQ(model.m_record.m_bPercent, c.percent);
        EXPECT_STREQ(model.m_record.m_strAlign.c_str(), "Right");
    }
}

TEST_F(EditorDialogsElements, RuleLoadsAlignmentAndUnitFromTheRule)
{
    // What the tag leaves out gets a fixed value: no align loads as "Center", no size as height 0,
    // and no width as 0 without percent. The percent flag comes from the sign after the number, so
    // "50%" gives 50 and 1, while "300" gives 300 and 0.
    const struct
    {
        const char* html;
        const char* align;
        int percent, height, width, noShade;
    } cases[] = {
        {"<hr align=left width=50% size=3 noshade>", "Left", 1, 3, 50, 1},
        {"<hr align=right width=300>", "Right", 0, 0, 300, 0},
        {"<hr align=center>", "Center", 0, 0, 0, 0},
        {"<hr>", "Center", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto page = LoadPage(c.html);
        auto* rule = FindFirst<CHorRule>(*page, ElementType::HorRule);
        ASSERT_NE(rule, nullptr) << c.html;
        CHorRuleModel model;
        model.LoadFrom(*rule);
        EXPECT_STREQ(model.m_record.m_strAlign.c_str(), c.align) << c.html;
        EXPECT_EQ(model.m_record.m_bPercent, c.percent) << c.html;
        EXPECT_EQ(model.m_record.m_nHeight, c.height) << c.html;
        EXPECT_EQ(model.m_record.m_nWidth, c.width) << c.html;
        EXPECT_EQ(model.m_record.m_bNoShade, c.noShade) << c.html;
    }
}

TEST_F(EditorDialogsElements, RuleInsertAndPropertiesAreWrittenAndUndone)
{
    CHorRuleModel insert; // centred, 2 high, 100 percent, shaded
    CHorRule* made = insert.MakeRule();
    // Kept as text because the rule is freed on the next line, while the golden file is compared
    // only at the end of the test.
    std::string inserted = WriteNode(*made);
    made->FreeIfUnreferenced();
    // Rule alignments are matched without regard to case, unlike applet alignments, where "Right"
    // is unknown. The numbers differ too: right is 4 here and 3 for an applet.
    EXPECT_EQ(CHorRuleModel::AlignCode("rIGHT"), 4);

    auto page = LoadPage("<p>above</p><hr align=left width=50% size=3><p>below</p>");
    auto* rule = FindFirst<CHorRule>(*page, ElementType::HorRule);
    ASSERT_NE(rule, nullptr);
    CHorRuleModel model;
    model.LoadFrom(*rule);
    // Changes the unit together with the width: the loaded rule is 50 percent wide, and 400 stays
    // 400 because the percent flag is now 0.
    ASSERT_FALSE(model.Commit(CRuleRecord{"Right", 1, 0, 8, 400}).has_value());
    const UndoableEdit edit = RunUndoableEdit(*page, [&](CEditTransaction& t) { model.Apply(*rule, &t); });
    ExpectOneUndoableStep(edit, "rule properties");
    ExpectMatchesGolden(inserted + "\n" + edit.after, FixturePath("editor_dialogs/rule.htm"));
}

// --- Font style and list item ----------------------------------------------------------------------

TEST_F(EditorDialogsElements, FontStyleFaceModeFollowsWhatTheUserChanged)
{
    // Starting from mode 0, a colour, size or face of its own leads to mode 1, while bold does not
    // count and black with the Normal size and Default face stays at 0. Starting from mode 1,
    // going back to the Default face gives mode 0 even though the record came in with a green
    // colour, so the result is more than a test for anything being set.
    const struct
    {
        const char* what;
        int startMode;
        std::function<void(CFontStyleModel&)> change;
        int mode;
    } cases[] = {
        {"mode 0 unchanged", 0, [](CFontStyleModel&) {}, 0},
        {"a colour alone", 0, [](CFontStyleModel& m) { m.ChooseColor(0x0000FF); }, 1},
        {"a size alone", 0, [](CFontStyleModel& m) { m.m_nSizeIndex = 5; }, 1},
        {"a face alone", 0, [](CFontStyleModel& m) { m.m_strFace = "Liberation Serif"; }, 1},
        {"black chosen, size Normal, Default face", 0, [](CFontStyleModel& m) { m.ChooseColor(0); }, 0},
        {"bold only", 0, [](CFontStyleModel& m) { m.m_bBold = 1; }, 0},
        {"mode 1 back to Default", 1, [](CFontStyleModel& m) { m.m_strFace = "Default"; }, 0},
        {"mode 1 kept", 1, [](CFontStyleModel&) {}, 1},
    };
    for (const auto& c : cases) {
        CFontStyleRecord record;
        record.m_nFaceMode = c.startMode;
        record.m_strFace = "Liberation Sans";
        record.m_color = c.startMode == 1 ? 0x00FF00 : 0;
        record.m_nSizeIndex = 0;
        // These two values are marks: SetFontStyle must update the caller's record field by field,
        // since replacing it with a fresh one would lose them.
        record.m_nUntouched[2] = 77;
        record.m_nUnhandled12 = -3;
        CFontStyleModel model(record);
        // In mode 0 the face stored in the record is passed over and "Default" is shown; in mode 1
        // the stored face is shown.
        EXPECT_STREQ(model.m_strFace.c_str(), c.startMode == 0 ? "Default" : "Liberation Sans") << c.what;
        c.change(model);
        model.SetFontStyle(record);
        EXPECT_EQ(record.m_nFaceMode, c.mode) << c.what;
        // What the dialog does not handle stays as the caller had it.
        EXPECT_EQ(record.m_nUntouched[2], 77) << c.what;
        EXPECT_EQ(record.m_nUnhandled12, -3) << c.what;
    }
}

TEST_F(EditorDialogsElements, FontStyleStartsUnsetColourRecordsEmptyAndExcludesSubAndSuper)
{
    CFontStyleRecord record;
    // Mode 2 starts the model with nothing chosen: size index -1, the unset colour and an empty
    // face, although the record names one.
    record.m_nFaceMode = 2;
    record.m_strFace = "ignored";
    record.m_bSubscript = 1;
    CFontStyleModel model(record);
    EXPECT_EQ(model.m_nSizeIndex, -1);
    EXPECT_EQ(model.m_color, CFontStyleModel::UnsetColor);
    EXPECT_TRUE(model.m_strFace.IsEmpty());
    // Switching one of the two on switches the other off, so they are never both 1 here. Switching
    // subscript off again does not bring superscript back; both end at 0.
    model.SetSuperscript(true);
    EXPECT_EQ(model.m_bSubscript, 0);
    EXPECT_EQ(model.m_bSuperscript, 1);
    model.SetSubscript(true);
    EXPECT_EQ(model.m_bSubscript, 1);
    EXPECT_EQ(model.m_bSuperscript, 0);
    model.SetSubscript(false);
    EXPECT_EQ(model.m_bSubscript + model.m_bSuperscript, 0);

    // Six names become four: the empty one is dropped, the second "Serif" is merged with the
    // first, and "Default" moves to the front. The rest is sorted without regard to case, which
    // puts "mono" before "Serif"; a plain byte order would put it last.
    const std::vector<CString> faces = CFontStyleModel::FaceChoices({"Serif", "Arial", "Serif", "", "Default", "mono"});
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_STREQ(faces[0].c_str(), "Default");
    EXPECT_STREQ(faces[1].c_str(), "Arial");
    EXPECT_STREQ(faces[2].c_str(), "mono");
    EXPECT_STREQ(faces[3].c_str(), "Serif");

    CAddListItemModel item;
    EXPECT_FALSE(item.CanOk());
    item.m_strText = "Large";
    EXPECT_TRUE(item.CanOk());
}

// --- Page properties -----------------------------------------------------------------------------

TEST_F(EditorDialogsElements, PageColourTextsParseAsRedGreenBlue)
{
    // A COLORREF keeps red in its lowest byte, so the text "#FF0000" becomes 0x0000FF. A text must
    // be empty, meaning no colour, or "#" with exactly six hex digits. The last two rows hold a
    // blank and a minus sign, which a plain number conversion such as strtol would accept.
    const struct
    {
        const char* text;
        bool ok;
        COLORREF color;
    } cases[] = {
        {"#FF0000", true, 0x0000FF},
        {"#00ff00", true, 0x00FF00},
        {"#0000Ff", true, 0xFF0000},
        {"#c0c0c0", true, 0xC0C0C0},
        {"", true, CPagePropertiesModel::NotSet},
        {"FF0000", false, 0},
        {"#FF00", false, 0},
        {"#GG0000", false, 0},
        {"#FF00001", false, 0},
        {"# FF0000", false, 0},
        {"#-10000", false, 0},
    };
    for (const auto& c : cases) {
        // Starts with a value that no row expects, so a parse that reports success without storing
        // a colour is noticed.
        COLORREF color = 12345;
        EXPECT_EQ(CPagePropertiesModel::ParseColor(c.text, color), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.text;
            // NotSet is not a colour and is left out of the way back to text. For the others the
            // text comes back in lower case, so "#0000Ff" is compared as "#0000ff".
            if (color != CPagePropertiesModel::NotSet) {
                CString lower = c.text;
                lower.MakeLower();
                EXPECT_STREQ(CPagePropertiesModel::ColorText(color).c_str(), lower.c_str());
            }
        }
    }
}

TEST_F(EditorDialogsElements, PagePropertiesShowDefaultsAndReadColoursWhole)
{
    auto page = LoadPage("<html><head><title>Home</title></head><body link=\"#123456\"><p>x</p></body></html>");
    CPagePropertiesModel model;
    model.LoadFrom(*page);
    EXPECT_STREQ(model.m_strTitle.c_str(), "Home");
    // The body sets just the link colour; the other four texts are the defaults shown for colours
    // the page does not give. The order follows the colour indexes of the model, so a new or moved
    // index needs the same change here.
    const char* const shown[] = {"#c0c0c0", "#000000", "#123456", "#ff0000", "#00ff00"};
    for (int i = 0; i < CPagePropertiesModel::ColorCount; ++i)
        EXPECT_STREQ(model.m_colorTexts[i].c_str(), shown[i]) << i;

    model.m_colorTexts[CPagePropertiesModel::Background] = "#ffffff";
    // Invalid because the "#" is missing, while the background text set just before is valid.
    model.m_colorTexts[CPagePropertiesModel::ActiveLink] = "ff0000";
    const auto problem = model.ReadColors();
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->control, PagePropertiesControls::ColorEdits[CPagePropertiesModel::ActiveLink]);
    EXPECT_STREQ(problem->text.c_str(), "Improper RGB Value for color setting");
    // One bad text holds back all colours: the background was entered as "#ffffff", yet the model
    // still has the default loaded earlier. Storing each colour as soon as it is read would break
    // this.
    EXPECT_EQ(model.m_colors[CPagePropertiesModel::Background], 0xC0C0C0u);
}

TEST_F(EditorDialogsElements, PagePropertiesChangeTitleBackgroundAndColoursInOneUndoStep)
{
    auto page = LoadPage("<html><head><title>Home</title></head><body text=\"#101010\"><p>x</p></body></html>");
    CPagePropertiesModel model;
    model.LoadFrom(*page);
    model.m_strTitle = "Our shop";
    // The name holds a double quote, so the golden file also covers how such a character is
    // written inside an attribute.
    model.m_strBackground = "images/paper\".gif";
    model.m_colorTexts[CPagePropertiesModel::Background] = "#ffffff";
    // Emptying the text of a colour the page had set is a valid entry: it is read as NotSet and
    // not refused.
    model.m_colorTexts[CPagePropertiesModel::Text] = "";
    model.ChooseColor(CPagePropertiesModel::VisitedLink, 0x800080);
    ASSERT_FALSE(model.ReadColors().has_value());
    EXPECT_EQ(model.m_colors[CPagePropertiesModel::Text], CPagePropertiesModel::NotSet);
    const UndoableEdit edit = RunUndoableEdit(*page, [&](CEditTransaction& t) { model.Apply(*page, &t); });
    ExpectOneUndoableStep(edit, "page properties");
    EXPECT_STREQ(page->m_strTitle.c_str(), "Our shop");
    ExpectMatchesGolden(edit.after, FixturePath("editor_dialogs/page-properties.htm"));
    // Undone, the title comes back with the body.
    CUndoHistory history;
    // This part keeps the record itself, since RunUndoableEdit would finish with a redo and leave
    // the new title in place.
    auto record = std::make_unique<CUndoRecord>();
    {
        // The inner block ends the transaction before the record is undone.
        CEditTransaction t(record.get());
        model.m_strTitle = "Again";
        model.Apply(*page, &t);
    }
    record->Undo(nullptr);
    // The undo goes back one step, to the title of the first edit, and not to the "Home" the page
    // was loaded with.
    EXPECT_STREQ(page->m_strTitle.c_str(), "Our shop");
}
