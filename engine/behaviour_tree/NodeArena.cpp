#include "behaviour_tree/NodeArena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under the address sanitizer a node's room is poisoned once it is given back, and a poisoned gap
// follows every node, so that a use after free or an overrun is still caught inside a block.
#define QW_POISON(place, size) ASAN_POISON_MEMORY_REGION(place, size)
#define QW_UNPOISON(place, size) ASAN_UNPOISON_MEMORY_REGION(place, size)
constexpr std::size_t kGap = 16;
#else
#define QW_POISON(place, size) ((void)(place), (void)(size))
#define QW_UNPOISON(place, size) ((void)(place), (void)(size))
constexpr std::size_t kGap = 0;
#endif

namespace NodeArena {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
// The block's count sits in its first cache line; nodes follow.
constexpr std::size_t kHead = 64;
// A node larger than this gets a block of its own.
constexpr std::size_t kLargest = (kBlock - kHead) / 4;

struct Block {
    // The nodes in the block, plus one while a thread fills it.
    std::atomic<std::size_t> live{1};
};
static_assert(sizeof(Block) <= kHead && kHead % kAlign == 0);

std::atomic<std::size_t> gBlocks{0};

constexpr std::size_t RoundUp(std::size_t size, std::size_t to) { return (size + to - 1) / to * to; }

Block* NewBlock(std::size_t bytes) {
    void* raw = std::aligned_alloc(kBlock, bytes);
    if (raw == nullptr)
        throw std::bad_alloc();
    gBlocks.fetch_add(1, std::memory_order_relaxed);
    QW_POISON(static_cast<char*>(raw) + kHead, bytes - kHead);
    return new (raw) Block;
}

void Drop(Block* block) noexcept {
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    block->~Block();
    gBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

// The block a node's room lies in: blocks are aligned to their size, and a node of a block of its
// own starts within its first kBlock bytes.
Block* BlockOf(void* place) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(place) & ~(std::uintptr_t{kBlock} - 1));
}

// The block this thread fills and how much of it is taken.
struct Filler {
    Block* block = nullptr;
    std::size_t used = 0;
    ~Filler() {
        if (block != nullptr)
            Drop(block);
        block = nullptr;
    }
};
thread_local Filler tFiller;

} // namespace

void* Allocate(std::size_t size) {
    const std::size_t room = RoundUp(size == 0 ? 1 : size, kAlign) + kGap;
    if (room > kLargest) {
        Block* own = NewBlock(RoundUp(kHead + room, kBlock));
        char* place = reinterpret_cast<char*>(own) + kHead;
        QW_UNPOISON(place, size);
        return place;
    }
    Filler& filler = tFiller;
    if (filler.block == nullptr || filler.used + room > kBlock) {
        Block* fresh = NewBlock(kBlock);
        if (filler.block != nullptr)
            Drop(filler.block);
        filler.block = fresh;
        filler.used = kHead;
    }
    char* place = reinterpret_cast<char*>(filler.block) + filler.used;
    filler.used += room;
    filler.block->live.fetch_add(1, std::memory_order_relaxed);
    QW_UNPOISON(place, size);
    return place;
}

void Release(void* place, std::size_t size) noexcept {
    if (place == nullptr)
        return;
    QW_POISON(place, size);
    Drop(BlockOf(place));
}

std::size_t BlocksAlive() { return gBlocks.load(std::memory_order_relaxed); }

} // namespace NodeArena
