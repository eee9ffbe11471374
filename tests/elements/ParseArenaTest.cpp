#include "platform/htmlparse/HtmlParser.h"
#include "platform/htmlparse/ParseArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {
bool Aligned(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t) == 0;
}

// Fills a block with a pattern of its own, so that overlapping blocks show.
void Fill(void* block, size_t size, unsigned seed)
{
    auto* bytes = static_cast<unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed * 31 + i);
}

bool Holds(const void* block, size_t size, unsigned seed)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(seed * 31 + i)) return false;
    return true;
}

// All text of a parse tree, depth first.
void CollectTexts(const ParseNode* node, std::string& out)
{
    for (; node; node = node->next) {
        if (auto* text = dynamic_cast<const TextRecord*>(node->record); text && text->text) out += text->text;
        CollectTexts(node->firstChild, out);
    }
}
} // namespace

TEST(ElementsParseArena, BlocksStayDistinctAlignedAndIntactWhateverTheOrderOfFreeing)
{
    // Sizes from one byte to past the first chunk, freed in a shuffled order, some of them
    // after the scope has closed.
    std::mt19937 random(7);
    struct Held
    {
        void* block;
        size_t size;
        unsigned seed;
    };
    std::vector<Held> blocks;
    {
        ParseArenaScope scope;
        const size_t sizes[] = {1, 7, 16, 48, 100, 1000, 70000, 3, 200000, 24};
        for (int round = 0; round < 300; ++round) {
            const size_t size = sizes[static_cast<size_t>(round) % std::size(sizes)];
            void* block = AllocateParseBlock(size);
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(Aligned(block)) << size;
            const auto seed = static_cast<unsigned>(round);
            Fill(block, size, seed);
            blocks.push_back({block, size, seed});
        }
        std::shuffle(blocks.begin(), blocks.end(), random);
        for (size_t n = 0; n < blocks.size() / 2; ++n)
            FreeParseBlock(blocks[n].block);
        blocks.erase(blocks.begin(), blocks.begin() + static_cast<long>(blocks.size() / 2));
    }
    // The blocks still held keep their bytes after the scope closed, and none overlaps another.
    std::vector<Held> sorted = blocks;
    std::sort(sorted.begin(), sorted.end(), [](const Held& a, const Held& b) { return a.block < b.block; });
    for (size_t n = 1; n < sorted.size(); ++n)
        EXPECT_LE(static_cast<char*>(sorted[n - 1].block) + sorted[n - 1].size, static_cast<char*>(sorted[n].block));
    for (const Held& held : blocks) {
        EXPECT_TRUE(Holds(held.block, held.size, held.seed)) << held.size;
        FreeParseBlock(held.block);
    }
}

TEST(ElementsParseArena, BlocksWithoutAScopeComeFromTheHeapAndNullIsNothing)
{
    // A size no heap can give fails as the heap fails, inside an arena or not.
    EXPECT_THROW(AllocateParseBlock(SIZE_MAX - 4), std::bad_alloc);
    {
        ParseArenaScope scope;
        EXPECT_THROW(AllocateParseBlock(SIZE_MAX / 2 + 1), std::bad_alloc);
    }
    void* block = AllocateParseBlock(40);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Aligned(block));
    Fill(block, 40, 3);
    EXPECT_TRUE(Holds(block, 40, 3));
    FreeParseBlock(block);
    FreeParseBlock(nullptr);
    // A heap block given back while a scope is open is still a heap block.
    void* outside = AllocateParseBlock(12);
    {
        ParseArenaScope scope;
        void* inside = AllocateParseBlock(12);
        FreeParseBlock(outside);
        FreeParseBlock(inside);
    }
}

TEST(ElementsParseArena, NestedScopesKeepTheirOwnArenas)
{
    void* outerBlock = nullptr;
    void* innerBlock = nullptr;
    {
        ParseArenaScope outer;
        outerBlock = AllocateParseBlock(64);
        Fill(outerBlock, 64, 1);
        {
            ParseArenaScope inner;
            innerBlock = AllocateParseBlock(64);
            Fill(innerBlock, 64, 2);
        }
        // The inner arena's block outlives its scope; the outer scope goes on handing out blocks.
        void* more = AllocateParseBlock(64);
        Fill(more, 64, 3);
        EXPECT_TRUE(Holds(innerBlock, 64, 2));
        FreeParseBlock(more);
    }
    EXPECT_TRUE(Holds(outerBlock, 64, 1));
    EXPECT_TRUE(Holds(innerBlock, 64, 2));
    FreeParseBlock(innerBlock);
    FreeParseBlock(outerBlock);
}

TEST(ElementsParseArena, ParseTreesOutliveTheParseAndFreeInAnyOrder)
{
    // Two parses, their trees and head records freed crosswise after both parses ended.
    const std::string first = "<html><head><title>One</title><meta name=a content=b><!-- kept --></head>"
                              "<body><p>alpha <b>beta</b><table><tr><td>gamma</td></tr></table></body></html>";
    const std::string second = "<p>delta<ul><li>epsilon</ul>";
    HtmlParser* parserOne = CreateParser(64);
    HtmlParser* parserTwo = CreateParser(64);
    ParseNode* rootOne = nullptr;
    ParseNode* headOne = nullptr;
    ParseNode* rootTwo = nullptr;
    ParseNode* headTwo = nullptr;
    ASSERT_TRUE(ParseBuffer(&rootOne, &headOne, parserOne, first, kHtmlTagTable, kHtmlTagTableRows));
    ASSERT_TRUE(ParseBuffer(&rootTwo, &headTwo, parserTwo, second, kHtmlTagTable, kHtmlTagTableRows));
    std::string texts;
    CollectTexts(rootOne, texts);
    EXPECT_EQ(texts, "alpha betagamma");
    FreeParseSubtree(rootOne);
    texts.clear();
    CollectTexts(rootTwo, texts);
    EXPECT_EQ(texts, "deltaepsilon");
    ASSERT_NE(parserOne->head, nullptr);
    ASSERT_NE(parserOne->head->title, nullptr);
    EXPECT_STREQ(parserOne->head->title, "One");
    ASSERT_NE(headOne, nullptr);
    FreeParseSubtree(rootTwo);
    FreeParseSubtree(headTwo);
    FreeParserBlock(parserTwo);
    // The first parse's head items and head record are still whole.
    auto* comment = dynamic_cast<const CommentRecord*>(headOne->record);
    ASSERT_NE(comment, nullptr);
    EXPECT_STREQ(comment->text, "kept");
    ASSERT_NE(parserOne->head->firstMeta, nullptr);
    EXPECT_STREQ(parserOne->head->firstMeta->content, "b");
    FreeParserBlock(parserOne);
    FreeParseSubtree(headOne);
}
