#pragma once
// Memory of the parse trees: nodes, records and their texts. A parse makes tens of thousands of
// small blocks and the tree builder frees them all together soon after; taken one by one from the
// heap they cost more than the parse itself, and the heap spends long afterwards merging them.
//
// While a ParseArenaScope is open on a thread, the blocks made on that thread come from one arena
// of large chunks, handed out in order. Blocks still go back one by one (FreeParseNode,
// FreeParserBlock), and the arena's chunks go back to the heap when its last block does and its
// scope has closed, so callers keep freeing trees exactly as before, in any order, and a tree may
// outlive the scope that made it. Blocks made with no scope open come from the heap.
//
// One tree is freed by one thread at a time (as any tree is); two threads may parse at once, each
// in its own arena.

#include <cstddef>

struct ParseArena;

// A block of at least `size` bytes, aligned for any record; never null (throws std::bad_alloc).
void* AllocateParseBlock(std::size_t size);
// Gives back a block from AllocateParseBlock (null: nothing).
void FreeParseBlock(void* block);

class ParseArenaScope
{
public:
    ParseArenaScope();
    ~ParseArenaScope();
    ParseArenaScope(const ParseArenaScope&) = delete;
    ParseArenaScope& operator=(const ParseArenaScope&) = delete;

private:
    ParseArena* m_pArena;
    ParseArena* m_pOuter;
};
