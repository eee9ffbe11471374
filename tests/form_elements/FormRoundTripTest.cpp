// Form pages read and written back: the written page is the golden one, reads back to itself,
// and keeps every form, field name, value and option a browser would use.

#include "FormTestUtil.h"

#include "platform/htmlparse/HtmlParser.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {
std::string Str(const char* text)
{
    return text ? std::string("\"") + text + "\"" : std::string("-");
}

// What a browser sends and shows of the page's forms, one line per form, field or option: the
// forms in order, each form's fields sorted (hidden fields move to the form's start), radio
// buttons without their checked state (only one per name can stay checked).
std::vector<std::string> FormDataOf(const std::string& html)
{
    HtmlParser* parser = CreateParser(64);
    ParseNode* root = nullptr;
    ParseNode* head = nullptr;
    ParseBuffer(&root, &head, parser, html, kHtmlTagTable, kHtmlTagTableRows);
    std::vector<std::string> data, fields;
    auto flush = [&] {
        std::sort(fields.begin(), fields.end());
        data.insert(data.end(), fields.begin(), fields.end());
        fields.clear();
    };
    std::vector<const ParseNode*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
        const ParseNode* node = stack.back();
        stack.pop_back();
        if (node->next && node != root) stack.push_back(node->next);
        if (node->firstChild && node->code != HC_SELECT && node->code != HC_TEXTAREA) stack.push_back(node->firstChild);
        if (auto* form = dynamic_cast<const FormRecord*>(node->record)) {
            flush();
            data.push_back("form " + Str(form->name) + Str(form->action) + Str(form->method) + Str(form->target));
        } else if (auto* input = dynamic_cast<const InputRecord*>(node->record)) {
            // An empty text is no text: a box without a value sends one as empty.
            const bool textBox = input->type == IT_TEXT || input->type == IT_PASSWORD || input->type == IT_FILE;
            const char* value = textBox && input->value && !*input->value ? nullptr : input->value;
            fields.push_back("input " + std::to_string(input->type) + Str(input->name) + Str(value) +
                             (input->type == IT_RADIO ? "" : std::to_string(input->checked)) +
                             std::to_string(input->disabled) + "/" + std::to_string(input->size) + "/" +
                             std::to_string(input->maxLength));
        } else if (auto* select = dynamic_cast<const SelectRecord*>(node->record)) {
            std::string options;
            for (const ParseNode* option = node->firstChild; option; option = option->next) {
                auto* record = dynamic_cast<const OptionRecord*>(option->record);
                if (!record) continue;
                options += " [" + std::to_string(record->selected) + std::to_string(record->disabled) +
                           Str(record->value) + CollectParsedText(option).str() + "]";
            }
            // A select shows one row unless it says more.
            fields.push_back("select " + Str(select->name) + std::to_string(select->multiple) +
                             std::to_string(std::max<int>(select->size, 1)) + options);
        } else if (auto* area = dynamic_cast<const TextAreaRecord*>(node->record)) {
            fields.push_back("textarea " + Str(area->name) + std::to_string(area->rows) + "/" +
                             std::to_string(area->cols) + CollectParsedText(node).str());
        }
    }
    flush();
    FreeParseSubtree(root);
    FreeParseSubtree(head);
    FreeParserBlock(parser);
    return data;
}

std::vector<std::string> FixturePages(const std::vector<const char*>& folders)
{
    std::vector<std::string> pages;
    for (const char* folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(FixturePath(folder).str())) {
            const std::string ext = entry.path().extension().string();
            if (entry.path().parent_path().filename() == "golden" && std::string(folder) == "forms") continue;
            if (ext == ".html" || ext == ".htm" || ext == ".quib" || ext == ".out") pages.push_back(entry.path());
        }
    std::sort(pages.begin(), pages.end());
    return pages;
}

class FormElementsRoundTrip : public TwTest
{
protected:
    void TearDown() override { TwTest::TearDown(); }
};
} // namespace

TEST_F(FormElementsRoundTrip, FormPagesMatchTheirGoldensAndReadBackToThemselves)
{
    const std::vector<std::string> pages = FixturePages({"forms"});
    ASSERT_GE(pages.size(), 3u);
    for (const std::string& path : pages) {
        const std::string name = std::filesystem::path(path).filename();
        const std::string once = FormRoundTrip(ReadBytes(path.c_str()));
        ExpectMatchesGolden(once, FixturePath(("forms/golden/" + name + ".out").c_str()));
        EXPECT_TRUE(SameBytes(once, FormRoundTrip(once))) << path;
    }
}

TEST_F(FormElementsRoundTrip, KeepsEveryFormFieldValueAndOption)
{
    // The form fixtures and every page of the other element corpora that holds a form.
    for (const std::string& path :
         FixturePages({"forms", "elements", "pages", "htmlparse", "generator", "searchgen", "pagefiles", "addpage"})) {
        const std::string bytes = ReadBytes(path.c_str());
        const bool scriptPage = CHtmlNode::IsScriptPagePath(path.c_str());
        const std::string once = FormRoundTrip(bytes, scriptPage);
        // Loose controls gain the (unnamed, empty) form they are in; the fields are what must stay.
        auto withoutForms = [](std::vector<std::string> data) {
            data.erase(std::remove(data.begin(), data.end(), std::string("form ----")), data.end());
            return data;
        };
        std::vector<std::string> before = withoutForms(FormDataOf(bytes));
        std::vector<std::string> after = withoutForms(FormDataOf(once));
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << path;
        EXPECT_TRUE(SameBytes(once, FormRoundTrip(once, scriptPage))) << path;
    }
}

TEST_F(FormElementsRoundTrip, ToolBuildsForms)
{
    const CString in = FixturePath("forms/controls.html");
    const CString out = TempDir() + "out.html";
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string tool = (self.parent_path().parent_path() / "bin" / "page-roundtrip").string();
    ASSERT_EQ(RunCommand("'" + tool + "' '" + in.str() + "' '" + out.str() + "'"), 0);
    EXPECT_TRUE(SameBytes(FormRoundTrip(ReadBytes(in)), ReadBytes(out)));
}
