#include "elements/BlockAllocator.h"

#include <algorithm>
#include <new>

void CBlockAllocator::Init(std::size_t size)
{
    // A block must hold the free list's link; on this platform that is a pointer, wider than
    // the 4 bytes of the original machine.
    FreeAll();
    m_nBlockSize = std::max<std::size_t>({size, 4, sizeof(FreeBlock)});
}

void* CBlockAllocator::Alloc()
{
    if (m_pFree) {
        FreeBlock* block = m_pFree;
        m_pFree = block->next;
        return block;
    }
    return ::operator new(m_nBlockSize, std::nothrow);
}

void CBlockAllocator::Free(void* block)
{
    if (!block) return;
    auto* link = static_cast<FreeBlock*>(block);
    link->next = m_pFree;
    m_pFree = link;
}

void CBlockAllocator::FreeAll()
{
    while (m_pFree) {
        FreeBlock* next = m_pFree->next;
        ::operator delete(m_pFree);
        m_pFree = next;
    }
}
