#include "platform/htmlparse/ParseArena.h"

#include "platform/core/RefCounted.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TW_PARSE_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_PARSE_ARENA_ASAN 1
#endif
#endif

#ifdef TW_PARSE_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#define TW_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define TW_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
// A poisoned gap after each block, so that a write past a block's end is still caught.
constexpr std::size_t kRedZone = 16;
#else
#define TW_POISON(address, size) ((void)(address), (void)(size))
#define TW_UNPOISON(address, size) ((void)(address), (void)(size))
constexpr std::size_t kRedZone = 0;
#endif

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kFirstChunk = 64 * 1024;
constexpr std::size_t kLargestChunk = 4 * 1024 * 1024;

// Stands before every block: the arena it came from (null: the heap) and the size asked for.
struct alignas(kAlign) BlockHeader
{
    ParseArena* arena;
    std::size_t size;
};

struct Chunk
{
    Chunk* previous;
    std::size_t size; // bytes after this header
};
constexpr std::size_t kChunkHeader = (sizeof(Chunk) + kAlign - 1) / kAlign * kAlign;

constexpr std::size_t RoundUp(std::size_t size)
{
    return (size + kAlign - 1) / kAlign * kAlign;
}

thread_local ParseArena* t_current = nullptr;
} // namespace

// Its count is the blocks handed out and not given back; its open scope keeps it besides them.
struct ParseArena : public CRefCounted
{
    Chunk* chunks = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    std::size_t nextChunkSize = kFirstChunk;
    bool open = true; // its scope is still open

    // Gives every chunk back to the heap.
    ~ParseArena() override
    {
        while (chunks) {
            Chunk* previous = chunks->previous;
            TW_UNPOISON(reinterpret_cast<char*>(chunks) + kChunkHeader, chunks->size);
            ::operator delete(chunks);
            chunks = previous;
        }
    }

    void* Allocate(std::size_t total)
    {
        if (static_cast<std::size_t>(end - next) < total) NewChunk(total);
        char* block = next;
        next += total;
        AddRef();
        return block;
    }

    bool IsKeptByOwner() const override { return open; }

    void NewChunk(std::size_t least)
    {
        const std::size_t size = std::max(least, nextChunkSize);
        nextChunkSize = std::min(nextChunkSize * 2, kLargestChunk);
        auto* chunk = static_cast<Chunk*>(::operator new(kChunkHeader + size));
        chunk->previous = chunks;
        chunk->size = size;
        chunks = chunk;
        next = reinterpret_cast<char*>(chunk) + kChunkHeader;
        end = next + size;
        TW_POISON(next, size);
    }
};

void* AllocateParseBlock(std::size_t size)
{
    // A size that the rounding below would wrap is never met in a page; it fails as the heap would.
    if (size > SIZE_MAX / 2) throw std::bad_alloc();
    const std::size_t total = sizeof(BlockHeader) + RoundUp(std::max<std::size_t>(size, 1)) + kRedZone;
    ParseArena* arena = t_current;
    void* memory = arena ? arena->Allocate(total) : ::operator new(total);
    TW_UNPOISON(memory, sizeof(BlockHeader) + size);
    auto* header = static_cast<BlockHeader*>(memory);
    header->arena = arena;
    header->size = size;
    return header + 1;
}

void FreeParseBlock(void* block)
{
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    ParseArena* arena = header->arena;
    if (!arena) {
        ::operator delete(header);
        return;
    }
    // The block's bytes stay in the arena until it goes; a use after this is caught under ASan.
    TW_POISON(block, header->size);
    arena->Release();
}

ParseArenaScope::ParseArenaScope() : m_pArena(new ParseArena), m_pOuter(t_current)
{
    t_current = m_pArena;
}

ParseArenaScope::~ParseArenaScope()
{
    t_current = m_pOuter;
    m_pArena->open = false;
    m_pArena->FreeIfUnreferenced();
}
