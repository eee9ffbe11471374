#pragma once
// A pool of fixed-size blocks for the layout engine's many small objects. Freed blocks are kept
// in a list (the first word of a free block points to the next) and handed out again first.
// Blocks handed out and not given back are not tracked.

#include <cstddef>

class CBlockAllocator
{
public:
    CBlockAllocator() = default;
    ~CBlockAllocator() { FreeAll(); }
    CBlockAllocator(const CBlockAllocator&) = delete;
    CBlockAllocator& operator=(const CBlockAllocator&) = delete;

    // Block size: the larger of the request and the size of the free list's link.
    void Init(std::size_t size);
    std::size_t GetBlockSize() const { return m_nBlockSize; }
    // A freed block when there is one, else a new one (null when the heap has none).
    void* Alloc();
    void Free(void* block);
    // Gives every block of the free list back to the heap.
    void FreeAll();

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    std::size_t m_nBlockSize = sizeof(FreeBlock);
    FreeBlock* m_pFree = nullptr;
};
