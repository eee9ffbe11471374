#pragma once
// A compact text of a parse tree, one line per node, children indented by two blanks, and a check
// of the tree's links.

#include <string>

#include "platform/htmlparse/HtmlParser.h"

std::string DumpParseTree(const ParseNode* root);
std::string DumpHeadItems(const ParseNode* first);
std::string DumpHead(const HeadRecord* head);
// Empty when every node's link and first-child flag agree with where it hangs; else what is wrong.
std::string CheckParseLinks(const ParseNode* root);

// Parses bytes with the standard table; owns what the parse gave.
struct ParsedPage
{
    explicit ParsedPage(const std::string& bytes);
    ~ParsedPage();
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;
    HtmlParser* parser = nullptr;
    ParseNode* root = nullptr;
    ParseNode* headItems = nullptr;
    std::string Tree() const { return DumpParseTree(root); }
    // The body: the tree without its root line, children unindented.
    std::string Body() const;
};
