// The records of every tag kind the tree builder and the element classes read, the head record
// with its title and META list, the kept head items, and the parser's operations.

#include <gtest/gtest.h>

#include <cstring>

#include "ParseDump.h"
#include "tests/support/TestSupport.h"

namespace {

// Parses short pages and compares what comes back with expected dumps, so that one string
// comparison covers the fields of many nodes. Tests that need a tree build a ParsedPage, which
// parses in its constructor and owns the parser, the tree and the kept head items. The two fixture
// tests do those steps by hand: create a parser, reset it, parse, then free the tree and the
// parser. The title and META list are read from the parser's head record, the kept head items from
// a chain of their own. Later tests free a tree node by node, look up tag codes and use two
// parsers in turn.
struct RecordCase
{
    // Streamed into the message of both checks, since every row would otherwise fail at the same
    // source line with nothing to tell the rows apart.
    const char* name;
    const char* html;
    // The text ParsedPage::Body gives: no root line, and the root's children start at column 0, so
    // an li directly under a ul has two blanks before it.
    const char* body;
};

// Expected texts show the numbers the records hold. Colours are COLORREF values, so the hex digits
// read blue, green, red: #00FF80 comes out as 80FF00 and navy as 800000. An attribute without a
// field of its own goes into extra as written, with the blank before it, and so does a colour that
// cannot be read, such as color=nonsense. A table width of 600 has unit 1, while a cell width of
// 20% is 20 with unit 2. An image border of 0 is printed and a missing one is not, so the record
// must tell the two apart.
const RecordCase kRecords[] = {
    {"anchor: name, link attributes and the rest as written",
     "<a name=n href=\"a.html?x=1&amp;y=2\" title=T target=_blank rel=r rev=v methods=m onclick=\"go()\">x</a>",
     "a name=\"n\" extra=\" onclick=\\\"go()\\\"\" href=\"a.html?x=1&y=2\" rel=\"r\" title=\"T\" rev=\"v\" "
     "target=\"_blank\" "
     "methods=\"m\"\n  text \"x\"\n/a\n"},
    {"paragraph and headings: name, alignment, nowrap",
     "<p name=pn align=right nowrap><h1 align=left><h2 align=center><h3><h4><h5><h6 align=justify>",
     "p name=\"pn\" align=4 wrap=0\nh1 align=1\nh2 align=3\nh3\nh4\nh5\nh6 align=5\n"},
    {"pre: width and alignment", "<pre width=40 align=center></pre>", "pre width=40 align=3\n/pre\n"},
    {"font: relative and absolute sizes, colours by name and number, face",
     "<font size=+2 color=\"#00FF80\" face=\"Times New Roman\" style=x></font><font size=-1 color=navy></font>"
     "<font size=5 color=nonsense></font>",
     "font size=+2 relative color=80FF00 face=\"Times New Roman\" extra=\" style=x\"\n/font\n"
     "font size=-1 relative color=800000\n/font\nfont size=5 extra=\" color=nonsense\"\n/font\n"},
    {"lists: compact, type, start; items: value and attribute text",
     "<ul type=square compact><li type=a value=3 class=c>x</ul><ol type=i start=4><li>y</ol>",
     "ul flags=4 type=\"square\"\n  li numbering=1 value=3 attributes=\" type=a value=3 class=c\"\n    text \"x\"\n"
     "ol type=\"i\" numbering=3 start=4\n  li\n    text \"y\"\n"},
    {"items: an end tag right after the content, or after a blank, or none",
     "<ul><li>a</li> <li><b>b</b></li><li>c\n</li><li>d<li>e<!-- --></li></ul>",
     "ul\n  li tight=1\n    text \"a\"\n  li tight=1\n    b\n    text \"b\" b\n    /b\n  li\n    text \"c\"\n"
     "  li\n    text \"d\"\n  li tight=1\n    text \"e\"\n    comment \"\"\n"},
    {"block quote: its attributes as written", "<blockquote class=\"q\" id=b>x</blockquote><blockquote>y</blockquote>",
     "blockquote tag=\"blockquote class=\\\"q\\\" id=b\"\n  text \"x\"\nblockquote\n  text \"y\"\n"},
    {"image: every field",
     "<img src=\"p.gif\" align=absmiddle alt='A' hspace=1 vspace=2 border=0 width=30 height=40 name=pic usemap=#m "
     "ismap "
     "lowsrc=l.gif>",
     "img src=\"p.gif\" align=11 usemap=\"#m\" ismap=1 alt=\"A\" hspace=1 vspace=2 border=0 width=30 height=40 "
     "name=\"pic\" extra=\" lowsrc=l.gif\"\n"},
    {"image: spacing and border of 0 are given, absent ones are not",
     "<img src=a hspace=0 vspace=0 border=0><img src=b>", "img src=\"a\" hspace=0 vspace=0 border=0\nimg src=\"b\"\n"},
    {"rule and break", "<hr size=2 width=300 align=left><hr noshade width=\"75%\"><br clear=left><br clear=right><br>",
     "hr size=2 widthkind=1 width=300 align=1\nhr noshade=1 widthkind=2 width=75\nbr clear=1\nbr clear=4\nbr\n"},
    {"form and its controls",
     "<form name=f action=\"save.quib\" method=post target=t enctype=x>"
     "<input type=text name=a size=20 maxlength=40 value=v><input type=password name=p>"
     "<input type=checkbox name=c value=1 checked disabled><input type=radio name=r value=2>"
     "<input type=submit value=Go name=s><input type=reset><input type=file name=up>"
     "<input type=hidden name=h value=hv><input type=image src=b.gif name=ib align=top>"
     "<select name=s2 size=4 multiple disabled><option value=a selected disabled>A</select>"
     "<textarea name=ta rows=3 cols=40 wrap=soft>t</textarea></form>",
     "form name=\"f\" action=\"save.quib\" method=\"post\" target=\"t\" extra=\" enctype=x\"\n"
     "input type=1 name=\"a\" size=20 maxlength=40 value=\"v\"\ninput type=14 name=\"p\"\n"
     "input type=8 name=\"c\" value=\"1\" checked=1 disabled=1\ninput type=9 name=\"r\" value=\"2\"\n"
     "input type=12 name=\"s\" value=\"Go\"\ninput type=13\ninput type=16 name=\"up\"\n"
     "input type=15 name=\"h\" value=\"hv\"\ninput type=6 name=\"ib\" image{ src=\"b.gif\" align=7 name=\"ib\" }\n"
     "select name=\"s2\" multiple=1 disabled=1 size=4\n  option selected=1 disabled=1 value=\"a\"\n    text \"A\"\n"
     "textarea name=\"ta\" rows=3 cols=40 extra=\" wrap=soft\"\n  text \"t\"\n/form\n"},
    {"table, row, cell and caption",
     "<table name=tb border=2 cellpadding=0 cellspacing=5 bgcolor=silver align=center width=600 height=50 nowrap "
     "summary=s><caption align=top>The <b>caption</b></caption><tr name=r1 align=right valign=bottom height=20 nowrap "
     "bgcolor=white><th name=c1 align=left valign=top nowrap height=10 bgcolor=#000000 width=\"20%\" rowspan=2 "
     "colspan=3 abbr=a>h</table>",
     "table name=\"tb\" border=2 cellpadding=0 cellspacing=5 bgcolor=C0C0C0 align=3 width=600 unit=1 height=50 wrap=0 "
     "extra=\" summary=s\"\n"
     "  caption align=7 text=\"The caption\"\n    text \"The \"\n    b\n    text \"caption\" b\n    /b\n"
     "  tr name=\"r1\" align=4 valign=9 height=20 wrap=0 bgcolor=FFFFFF\n"
     "    th name=\"c1\" align=1 valign=7 wrap=0 height=10 bgcolor=000000 width=20 unit=2 rowspan=2 colspan=3 "
     "extra=\" abbr=a\"\n      text \"h\"\n"},
    {"body: background, five colours, the rest as written",
     "<body background=\"bg.gif\" bgcolor=\"#FFFFFF\" text=black link=blue alink=red vlink=purple onload=\"x()\">",
     "body background=\"bg.gif\" bgcolor=FFFFFF text=000000 link=FF0000 alink=0000FF vlink=800080 "
     "extra=\" onload=\\\"x()\\\"\"\n"},
    {"applet and param",
     "<applet code=C.class codebase=\"cls/\" name=ap alt=\"no java\" align=right width=200 height=100 hspace=4 "
     "vspace=5 "
     "mayscript><param name=speed value=\"10\"></applet>",
     "applet codebase=\"cls/\" code=\"C.class\" name=\"ap\" alt=\"no java\" align=4 width=200 height=100 hspace=4 "
     "vspace=5 extra=\" mayscript\"\nparam name=\"speed\" value=\"10\"\n/applet\n"},
    {"map and areas", "<map name=m><area shape=CIRCLE coords=\"5,5,5\" href=c.html alt=C><area href=d.html></map>",
     "map name=\"m\"\narea shape=\"CIRCLE\" href=\"c.html\" coords=\"5,5,5\" alt=\"C\"\narea href=\"d.html\"\n/map\n"},
    {"frames: scrolling, resizable, margins, container mark",
     "<frameset cols=\"30%,*\" border=0><frame src=l.html name=l scrolling=yes marginwidth=3 marginheight=4>"
     "<frame scrolling=auto noresize vzkcontainer></frameset>",
     "frameset orientation=1 sizes=\"30%,*\" extra=\" border=0\"\n"
     "  frame src=\"l.html\" name=\"l\" scrolling=1 marginwidth=3 marginheight=4\n  frame resizable=0 container=1\n"},
    {"comments: plain and tag-name comments, blanks around the text dropped",
     "<!--  MIRVAN: MENU BEGIN  --><!-- tagname=\"Footer\" --><!---->",
     "comment \"MIRVAN: MENU BEGIN\"\ncomment \"tagname=\\\"Footer\\\"\" tagname=\"Footer\"\ncomment \"\"\n"},
    {"lit keeps its tag text", "<lit name=x>", "lit \"lit name=x\"\n"},
};

// Each row gets its own ParsedPage, and with it its own parser and tree. EXPECT rather than ASSERT
// keeps the loop going, so that one run reports every row that differs.
TEST(HtmlParseRecords, EveryRecordKindCarriesItsFields)
{
    for (const RecordCase& c : kRecords) {
        ParsedPage page(c.html);
        EXPECT_EQ(page.Body(), c.body) << c.name << "\nfrom: " << c.html;
        // The dump text says nothing of the links back to parent or sibling, so a tree can match
        // it and still be wrongly linked; this check covers that.
        EXPECT_EQ(CheckParseLinks(page.root), "") << c.name;
    }
}

// Checks that the text after a paragraph tag is a node of its own and is not stored in the
// paragraph's record. Only a text record has a phraseStyle, so the bold opened before the
// paragraph must show up there.
TEST(HtmlParseRecords, ParagraphTextComesAsTextNodesSoItKeepsItsStyles)
{
    ParsedPage page("<b><p>bold");
    // The b start node is the root's first child and does not hold the paragraph, so p is its next
    // sibling.
    ParseNode* p = page.root->firstChild->next;
    // The casts below rest on the node's code: a record may only be read as the type that belongs
    // to that code, so a wrong code has to stop the test here.
    ASSERT_EQ(p->code, HC_P);
    EXPECT_EQ(static_cast<BlockRecord*>(p->record)->followingText, nullptr);
    ASSERT_EQ(p->next->code, HC_TEXT);
    // Compared as a whole value, so another style bit set beside bold would fail too.
    EXPECT_EQ(static_cast<TextRecord*>(p->next->record)->phraseStyle, TS_BOLD);
}

// Copying FontAttributes must give a value that later changes to the source do not reach. The
// original's extra text is changed after the copy, and the copy must still read " x=1".
TEST(HtmlParseRecords, FontAttributesCopyWhole)
{
    ParsedPage page(
        "<font size=3 face=\"A very long face name that goes on and on beyond the sixty bytes of room\" x=1>");
    auto* record = static_cast<FontRecord*>(page.root->firstChild->record);
    FontAttributes copy = record->font;
    record->font.extraAttributes = "changed";
    EXPECT_EQ(copy.size, 3);
    EXPECT_EQ(copy.relative, 0);
    // The face in the page has 72 characters. It is cut to 59, which with the closing null fills
    // 60 bytes.
    EXPECT_EQ(std::strlen(copy.face), 59u);
    EXPECT_STREQ(copy.extraAttributes, " x=1");
    FontRecord plain;
    EXPECT_STREQ(plain.font.face, "Default");
    // An RGB colour has a zero high byte, so -1, which sets all 32 bits, cannot be mistaken for a
    // colour that a page gave, black included.
    EXPECT_EQ(plain.font.color, static_cast<COLORREF>(-1));
}

// One page with everything a head can bring here, to show where each piece ends up: the title and
// META tags in the head record, comments, links, base and scripts in the kept items, and the rest
// in the tree. The doctype appears in none of the three dumps.
TEST(HtmlParseHead, TitleMetaListAndKeptItems)
{
    ParsedPage page("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n<html>\r\n<head>\r\n"
                    "<title> My  &amp; Page </title>\r\n"
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
                    "<META NAME=\"keywords\" CONTENT=\"a, b\">\r\n"
                    "<!-- tagname=\"Header\" -->\r\n<link rel=stylesheet href=s.css>\r\n<base href=\"http://x/\">\r\n"
                    "<script><!-- var a; --></script>\r\n<script>var b;</script>\r\n</head>\r\n"
                    "<body>\r\n<!-- body comment -->text\r\n<meta name=late content=c></body></html>");
    // The title is decoded and its blanks are trimmed and collapsed. Each meta line gives
    // http-equiv, name and content, with null for one the tag lacks. The META in the body joins
    // the same list, after those of the head, and leaves no node in the tree.
    EXPECT_EQ(DumpHead(page.parser->head), "title \"My & Page\"\n"
                                           "meta \"Content-Type\" null \"text/html; charset=windows-1252\"\n"
                                           "meta null \"keywords\" \"a, b\"\n"
                                           "meta null \"late\" \"c\"\n");
    // The items stand in page order, and a comment inside a script is part of the script's text,
    // not a comment node.
    EXPECT_EQ(DumpHeadItems(page.headItems), "comment \"tagname=\\\"Header\\\"\" tagname=\"Header\"\n"
                                             "unlisted \"link rel=stylesheet href=s.css\"\n"
                                             "unlisted \"base href=\\\"http://x/\\\"\"\n"
                                             // head scripts are kept as written
                                             "unlisted \"script\"\ntext \"<!-- var a; -->\"\nunlisted /\"script\"\n"
                                             "unlisted \"script\"\ntext \"var b;\"\nunlisted /\"script\"\n");
    EXPECT_EQ(page.Body(), "body\ncomment \"body comment\"\ntext \"text\"\n");
    // Kept items are linked as a chain of siblings.
    EXPECT_EQ(page.headItems->link, nullptr);
    // A node that is not first links back to the sibling before it, while the first has nothing to
    // link to.
    EXPECT_EQ(page.headItems->next->link, page.headItems);
}

// With no head tag, a leading comment is content. Moving it to the head items would part the BEGIN
// marker from its END marker, which stays after the paragraph's text.
TEST(HtmlParseHead, CommentsBeforeAnyHeadStayInTheBody)
{
    // Marker comments of generated pages often open the file; they must stay where they are.
    ParsedPage page("<!-- MIRVAN: MENU BEGIN --><p>x<!-- MIRVAN: MENU END -->");
    EXPECT_EQ(page.headItems, nullptr);
    EXPECT_EQ(page.Body(), "comment \"MIRVAN: MENU BEGIN\"\np\ntext \"x\"\ncomment \"MIRVAN: MENU END\"\n");
    // The head record exists even when the page has no head; its title is then null, not empty.
    EXPECT_EQ(DumpHead(page.parser->head), "title null\n");
}

// The page never closes its head, so the text itself has to end it: the comment before "Text" is a
// kept item and the one after it a body node. Of two titles the first stays.
TEST(HtmlParseHead, HeadEndsAtTheFirstContent)
{
    ParsedPage page("<head><title>a</title><title>b</title><!-- h -->Text<!-- body -->");
    EXPECT_EQ(DumpHeadItems(page.headItems), "comment \"h\"\n");
    EXPECT_EQ(page.Body(), "text \"Text\"\ncomment \"body\"\n");
    EXPECT_EQ(DumpHead(page.parser->head), "title \"a\"\n");
}

// Adds nothing to TwTest but a suite name of its own. It is also used by the test after the
// unnamed namespace closes, which works because its names remain visible in the rest of this
// source file.
class HtmlParseFile : public TwTest
{
};

// Runs a good parse and then a failing one on the same parser, with a reset before each. The
// second part shows that the outputs of a failed call are set and do not keep earlier values.
TEST_F(HtmlParseFile, ParseFileReadsThePageAndReportsAMissingOne)
{
    CString path = WriteTempFile("page.html", "<html><head><title>T</title></head><body><p>x</body></html>");
    HtmlParser* parser = CreateParser(64);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->flags, 64);
    ResetParser(parser, 0, 1);
    char work[256];
    int status = -1;
    ParseNode* root = nullptr;
    ParseNode* items = nullptr;
    EXPECT_TRUE(ParseFile(&root, &items, parser, path, work, &status, kHtmlTagTable, kHtmlTagTableRows, 1));
    EXPECT_EQ(status, PS_OK);
    EXPECT_EQ(DumpParseTree(root), "unlisted \"html\"\n  body\n  p\n  text \"x\"\n");
    // ASSERT, because the title is read through this pointer on the next line.
    ASSERT_NE(parser->head, nullptr);
    EXPECT_STREQ(parser->head->title, "T");

    // The caller takes the head and frees it block by block, as the page object does.
    HeadRecord* head = parser->head;
    // Cleared before the block is freed, so that neither the reset nor the second parse can meet a
    // pointer to freed memory.
    parser->head = nullptr;
    FreeParserBlock(head);
    FreeParseSubtree(root);

    // The next parse starts afresh.
    ResetParser(parser, 0, 1);
    // Any address that is not null will do, as it is only compared: the null found after the call
    // then proves that ParseFile wrote it.
    root = reinterpret_cast<ParseNode*>(&status);
    EXPECT_FALSE(ParseFile(&root, &items, parser, TempDir() + "missing.html", work, &status, kHtmlTagTable,
                           kHtmlTagTableRows, 1));
    EXPECT_EQ(status, PS_CANNOT_READ);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(items, nullptr);
    // The buffer passed as work receives the message for a failed call, beside the code in status.
    EXPECT_STREQ(work, "Cannot open file");
    FreeParserBlock(parser);
}

// The order string records each node once, on the way down, and end nodes carry the negative code
// of their tag. The paragraph gives 29, text 0, b 2, text 0, /b -2 and /p -29. The list gives 35,
// then 37 and 0 for each of two items; the table gives 74 and the text after it 0.
TEST(HtmlParseOperations, WalkMovingSiblingsIntoFreedNodesFreesEverything)
{
    // The tree builder's walk: after a node is done, its next sibling takes over its place (its
    // link and first-child flag, and the holder's pointer), and the node is freed alone. Run under
    // the address sanitizer this shows that nodes freed one by one leave nothing behind and that
    // the links stay sound while the tree shrinks.
    ParsedPage page("<p>a<b>b</b></p><ul><li>x<li>y</ul><table><tr><td>c</table>tail");
    std::string order;
    ParseNode* root = page.root;
    ParseNode* node = root->firstChild;
    while (node) {
        order += std::to_string(node->code) + " ";
        if (node->firstChild) {
            if (node->code == HC_TABLE) {
                // The row, the cell and its text go in one call, so their codes are missing from
                // the order: 74 is followed directly by the 0 of "tail".
                FreeParseSubtree(node->firstChild); // a consumed subtree, freed at once and unlinked
                // Leaves the table childless, so that control drops to the loop below and nothing
                // follows the freed pointer.
                node->firstChild = nullptr;
            } else {
                node = node->firstChild;
                continue;
            }
        }
        // Moves on from a finished node, either sideways to its next sibling or up to its parent.
        // Climbing stays inside this loop, so a parent is neither recorded nor entered a second
        // time.
        for (;;) {
            if (node->next) {
                ParseNode* sibling = node->next;
                // A link points to the parent when hangsFromFirstChild is set, and to the previous
                // sibling otherwise. That flag therefore decides which of the holder's pointers
                // has to be turned to the sibling.
                ParseNode* holder = node->link;
                sibling->link = holder;
                sibling->hangsFromFirstChild = node->hangsFromFirstChild;
                if (node->hangsFromFirstChild)
                    holder->firstChild = sibling;
                else
                    holder->next = sibling;
                // Must come before the free: node still has its old link here, so both lookups
                // should reach the same parent.
                EXPECT_EQ(ParentOf(sibling), ParentOf(node));
                FreeParseNode(node);
                node = sibling;
                break;
            }
            // Looked up while the node is alive, since its link is the only way back up.
            ParseNode* parent = ParentOf(node);
            FreeParseNode(node);
            // The last child is gone, so the parent must not keep its address. For the root this
            // matters after the loop as well, because page still owns it and frees it at the end.
            parent->firstChild = nullptr;
            // The root is not freed here: it belongs to page, and the walk ends with it.
            if (parent == root) {
                node = nullptr;
                break;
            }
            node = parent;
        }
    }
    EXPECT_EQ(order, "29 0 2 0 -2 -29 35 37 0 37 0 74 0 ");
    EXPECT_EQ(root->firstChild, nullptr);
}

// Lookup takes the name with its length and ignores case; a name without a row gives -1. The
// second half parses with a table of one row to show that the table passed in, not a fixed one,
// decides which tags are known.
TEST(HtmlParseOperations, TagTableHasItsRowsAndLooksUpWithoutCase)
{
    EXPECT_EQ(LookUpTagCode(kHtmlTagTable, kHtmlTagTableRows, "TD", 2), HC_TD);
    EXPECT_EQ(LookUpTagCode(kHtmlTagTable, kHtmlTagTableRows, "Area", 4), HC_AREA);
    EXPECT_EQ(LookUpTagCode(kHtmlTagTable, kHtmlTagTableRows, "div", 3), -1);
    EXPECT_EQ(LookUpTagCode(kHtmlTagTable, kHtmlTagTableRows, "frameset", 8), -1); // known to the parser itself
    // A caller's own table decides the codes of the names it gives.
    const ParserTagTableRow small[] = {{"p", HC_P}};
    // An empty page is parsed just to borrow its parser. The tree made below is separate from
    // page.root and is freed by the test.
    ParsedPage page("");
    ParseNode* root = nullptr;
    ASSERT_TRUE(ParseBuffer(&root, nullptr, page.parser, "<p>x<b>y", small, 1));
    // With p as the only row, b comes as an unlisted node, and the text "y" after it carries no
    // bold style.
    EXPECT_EQ(DumpParseTree(root), "unlisted \"HTML\"\n  p\n  text \"x\"\n  unlisted \"b\"\n  text \"y\"\n");
    FreeParseSubtree(root);
}

} // namespace

// Each parser decodes the entities of its pages as it was told, in text, attribute values and the
// title alike, whatever another parser in the same thread was told: two parsers used in turn
// keep their own decoding.
TEST_F(HtmlParseFile, EachParserDecodesEntitiesAsItWasTold)
{
    const std::string page = "<html><head><title>&alpha;&#150;</title></head>"
                             "<body><a title=\"&alpha;&#150;\">&alpha;&#150;&eacute;</a></body></html>";
    struct Case
    {
        // Set on the parser under test; the other parser gets the opposite value.
        EntityDecoding decoding;
        const char* title; // the title record's text
        // Only a part of the dump: it starts at the link, so the blanks before the link are left
        // out, while the text line keeps its four.
        const char* tree;  // the link and its text, as the dump spells their bytes
    };
    // The reference &#150; is read as a Windows-1252 position, an en dash: one byte, 96, in the
    // first case and the three bytes E2 80 93 in the second. Likewise &eacute; is E9 or C3 A9.
    const Case cases[] = {
        // Windows-1252 has no alpha: the entity stays as written; the en dash is byte 0x96.
        {EntityDecoding::Windows1252, "&alpha;\x96", "a title=\"&alpha;\\x96\"\n    text \"&alpha;\\x96\\xE9\"\n"},
        {EntityDecoding::Utf8, "\xCE\xB1\xE2\x80\x93",
         "a title=\"\\xCE\\xB1\\xE2\\x80\\x93\"\n    text \"\\xCE\\xB1\\xE2\\x80\\x93\\xC3\\xA9\"\n"},
    };
    // Lives through both cases and changes its decoding between them, while the parser under test
    // is made anew for each.
    HtmlParser* other = CreateParser(64);
    ASSERT_NE(other, nullptr);
    for (const Case& c : cases) {
        HtmlParser* parser = CreateParser(64);
        ASSERT_NE(parser, nullptr);
        parser->entities = c.decoding;
        // The other parser, told the other decoding, parses between the reset and the parse.
        other->entities = c.decoding == EntityDecoding::Utf8 ? EntityDecoding::Windows1252 : EntityDecoding::Utf8;
        // Both resets and the other parser's whole parse come before this parser's own parse. A
        // decoding kept per thread would then hold the other's value, and the title or tree would
        // show the wrong bytes.
        ResetParser(parser, 0, 1);
        ResetParser(other, 0, 1);
        ParseNode* otherRoot = nullptr;
        ASSERT_TRUE(ParseBuffer(&otherRoot, nullptr, other, page, kHtmlTagTable, kHtmlTagTableRows));
        ParseNode* root = nullptr;
        ASSERT_TRUE(ParseBuffer(&root, nullptr, parser, page, kHtmlTagTable, kHtmlTagTableRows));
        ASSERT_NE(parser->head, nullptr);
        EXPECT_STREQ(parser->head->title, c.title);
        const std::string tree = DumpParseTree(root);
        // Searches for the link and its text, so the html and body lines around them play no part.
        EXPECT_NE(tree.find(c.tree), std::string::npos) << tree;
        FreeParseSubtree(root);
        FreeParseSubtree(otherRoot);
        FreeParserBlock(parser);
    }
    FreeParserBlock(other);
}
