// Real pages (manuals from Debian documentation packages) and pages of the shipped styles, opened
// and saved without an edit as the page editor does: the saved page keeps the page's charset,
// doctype, head scripts and styles and every attribute, and saves again to the same bytes. How
// Chromium shows the saved page is CorpusLookTest's to check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CodePage.h"
#include "platform/core/DeclaredEncoding.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/htmlparse/Entities.h"
#include "tests/fidelity/Corpus.h"
#include "tests/fidelity/PageIo.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tagdoc/PageStream.h"

namespace {

using corpus::CorpusFolder;
using corpus::CorpusPages;
using corpus::Known;
using corpus::KnownDifference;
using corpus::Waives;

// The items of a page's stream of one kind ("raw: " script and style bodies, "doctype: ").
std::vector<std::string> ItemsOf(const std::vector<std::string>& stream, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& item : stream)
        if (item.compare(0, prefix.size(), prefix) == 0) out.push_back(item);
    return out;
}

// An attribute's value as a browser reads it, for the attributes the element model keeps as a
// number or a colour and writes in its own spelling: colours as "#rrggbb", values the same as
// leaving the attribute out as "" (the attribute says nothing then).
std::string BrowserValue(const std::string& tag, const std::string& name, std::string value)
{
    // An entity and the character it stands for are the same value to a browser.
    {
        std::string decoded;
        for (size_t i = 0; i < value.size();) {
            if (value[i] == '&') {
                const DecodedEntity entity = DecodeEntityAt(value, i, EntityDecoding::Utf8);
                if (entity.length) {
                    AppendUtf8(decoded, entity.codePoint);
                    i += entity.length;
                    continue;
                }
            }
            decoded += value[i++];
        }
        value = std::move(decoded);
    }
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kColourNames[][2] = {
        {"black", "#000000"},  {"silver", "#c0c0c0"}, {"gray", "#808080"},   {"white", "#ffffff"},
        {"maroon", "#800000"}, {"red", "#ff0000"},    {"purple", "#800080"}, {"fuchsia", "#ff00ff"},
        {"green", "#008000"},  {"lime", "#00ff00"},   {"olive", "#808000"},  {"yellow", "#ffff00"},
        {"navy", "#000080"},   {"blue", "#0000ff"},   {"teal", "#008080"},   {"aqua", "#00ffff"}};
    if (name == "bgcolor" || name == "color" || name == "text" || name == "link" || name == "alink" ||
        name == "vlink") {
        for (const auto& colour : kColourNames)
            if (value == colour[0]) return colour[1];
        if (value.size() == 6 && value.find_first_not_of("0123456789abcdef") == std::string::npos) return "#" + value;
        return value;
    }
    if (tag == "table" && ((name == "cellpadding" && value == "1") || (name == "cellspacing" && value == "2")))
        return "";
    if ((tag == "td" || tag == "th") && (name == "colspan" || name == "rowspan") && value == "1") return "";
    if (tag == "ol" && ((name == "start" || name == "type") && value == "1")) return "";
    if (tag == "hr" && name == "align" && value == "center") return ""; // a rule is centred anyway
    return value;
}

// Every attribute of every start tag, as "tag name=value", counted.
std::map<std::string, int> AttributesOf(const std::vector<std::string>& stream)
{
    std::map<std::string, int> out;
    for (const std::string& item : stream) {
        if (item.size() < 3 || item[0] != '<' || item[1] == '/' || item.back() != '>') continue;
        const std::string tag = "<" + item.substr(1, item.size() - 2) + " >";
        TagToken token;
        size_t end = 0;
        if (!ReadTag(tag, 0, token, end, EntityDecoding::Utf8)) continue;
        for (const TagAttribute& a : token.attributes) {
            if (!a.hasValue) {
                ++out[token.name + " " + a.name];
                continue;
            }
            const std::string value = BrowserValue(token.name, a.name, a.value);
            if (!value.empty() || a.value.empty()) ++out[token.name + " " + a.name + "=" + value];
        }
    }
    return out;
}

// The offset of the first byte that is no part of a valid UTF-8 character (npos: none).
size_t FirstInvalidUtf8(const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const size_t length = DecodeUtf8At(bytes, at, code);
        if (length == 0) return at;
        at += length;
    }
    return std::string::npos;
}

// The page's stream read from its characters (in UTF-8) rather than its bytes, so that a
// character and an entity of it are the same to the comparison whatever the page's charset.
std::vector<std::string> ReadPageStreamAsCharacters(const std::string& bytes)
{
    const std::string text = PageBytesToUtf8(bytes, DeclaredPageEncoding(bytes));
    return ReadPageStream(text, EntityDecoding::Utf8);
}

} // namespace

class FidelityCorpus : public TwTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(FidelityCorpus, SavedPageKeepsCharsetHeadCodeAndAttributes)
{
    const std::string name = GetParam();
    const std::string original = ReadBytes(CorpusFolder() + name);
    ASSERT_FALSE(original.empty());
    // The page, its save and the save's save stand side by side, so that what they refer to
    // resolves (or fails to) alike.
    const CString page = WriteTempFile("page.html", original);
    const CString saved = TempDir() + "saved.html";
    const CString twice = TempDir() + "twice.html";
    CString error;
    ASSERT_TRUE(RoundTripFile(page, saved, &error)) << error.c_str();
    ASSERT_TRUE(RoundTripFile(saved, twice, &error)) << error.c_str();
    const Known* known = KnownDifference(name);
    if (known) std::printf("known difference (%s): %s\n", known->waives, known->reason);
    const std::string once = ReadBytes(saved);
    // The saved page declares the charset the page declared and is valid in it.
    const PageEncoding declared = DeclaredPageEncoding(original);
    EXPECT_EQ(DeclaredPageEncoding(once).charset, declared.charset) << "the declared charset changed";
    EXPECT_EQ(DeclaredPageEncoding(once).byteOrderMark, declared.byteOrderMark);
    if (declared.charset == PageCharset::Utf8) {
        EXPECT_EQ(FirstInvalidUtf8(once), std::string::npos);
    }
    if (!Waives(known, 'f')) {
        EXPECT_TRUE(SameBytes(once, ReadBytes(twice))) << "a second save writes other bytes";
    }

    // Both pages read as a browser reads them: as characters of the charset each declares.
    const std::vector<std::string> before = ReadPageStreamAsCharacters(original);
    const std::vector<std::string> after = ReadPageStreamAsCharacters(once);
    EXPECT_EQ(ItemsOf(before, "doctype: "), ItemsOf(after, "doctype: "));
    EXPECT_EQ(ItemsOf(before, "raw: "), ItemsOf(after, "raw: ")) << "script and style bodies";
    const std::map<std::string, int> attributesBefore = AttributesOf(before);
    const std::map<std::string, int> attributesAfter = AttributesOf(after);
    for (const auto& [attribute, count] : attributesBefore) {
        // The declared character set is the character handling's to keep (it decides how the
        // page's bytes are read and written).
        if (attribute.rfind("meta charset", 0) == 0 || Waives(known, 'a')) continue;
        auto found = attributesAfter.find(attribute);
        EXPECT_GE(found == attributesAfter.end() ? 0 : found->second, count) << "attribute lost: " << attribute;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, FidelityCorpus, ::testing::ValuesIn(CorpusPages()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return corpus::TestName(info.param);
                         });
