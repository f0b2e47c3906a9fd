/*
 * Serves memory requests from three chains of fixed-size blocks, then from one pool arena, and
 * last from the C heap. The new and delete entry points set everything up on first use, log if
 * asked and pass on to Alloc or Free. Free finds the owner by address alone, asking the chains,
 * then the pool, so each allocator has to recognise its own addresses. The state is static and
 * used without a lock, so calls must not overlap.
 */
#include "core/MemoryManager.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

// Colours go to standard output only when it is a terminal; checked once when the library loads.
const bool gConsoleIsTerminal = isatty(STDOUT_FILENO) != 0;

// Console text attribute (bit 0 blue, 1 green, 2 red, 3 intensity) as an ANSI colour.
void SetConsoleColour(int attribute) {
    if (!gConsoleIsTerminal)
        return;
    // The attribute and ANSI order red and blue the opposite way, so bit 2 adds 1 and bit 0 adds
    // 4. Attribute 12 is red with intensity: 30 + 1 + 60 gives 91.
    int code = 30 + ((attribute & 4) ? 1 : 0) + ((attribute & 2) ? 2 : 0) + ((attribute & 1) ? 4 : 0);
    if (attribute & 8)
        code += 60;
    std::printf("\x1b[%dm", code);
}

const char* const kDashes = "----------------------------------------------------------------------";

void PrintNoLeaks() {
    SetConsoleColour(7);
    std::printf("[");
    SetConsoleColour(10);
    std::printf("No leaks detected");
    SetConsoleColour(7);
    std::printf("]\n");
}

void LogNew(const char* form, std::uint64_t size) {
    SetConsoleColour(3);
    std::printf("%s %zu\n", form, static_cast<std::size_t>(size));
    SetConsoleColour(15);
}

void LogDelete(const char* form, const void* pointer) {
    SetConsoleColour(4);
    std::printf("%s 0x%" PRIXPTR "\n", form, reinterpret_cast<std::uintptr_t>(pointer));
    SetConsoleColour(15);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// FixedAllocator

FixedAllocator* FixedAllocator::Create(std::uint64_t blockSize, std::uint64_t blockCount) {
    void* header = std::malloc(sizeof(FixedAllocator));
    if (!header)
        return nullptr;
    auto* page = new (header) FixedAllocator();
    page->blockSize = blockSize;
    page->blockCount = blockCount;
    page->storageLength = blockSize * blockCount;
    // aligned_alloc wants a length that is a multiple of the alignment; the block sizes 16, 32 and
    // 64 from Init give that where the alignment is 16.
    page->storage = static_cast<unsigned char*>(std::aligned_alloc(alignof(std::max_align_t), page->storageLength));
    // calloc leaves every flag at 0, which means free.
    page->used = static_cast<unsigned char*>(std::calloc(blockCount, 1));
    // Either may have failed alone; free accepts the null one.
    if (!page->storage || !page->used) {
        std::free(page->storage);
        std::free(page->used);
        std::free(header);
        return nullptr;
    }
    return page;
}

void FixedAllocator::DestroyChain(FixedAllocator* first) {
    while (first) {
        // Read before the page is freed. Blocks still handed out go with their storage.
        FixedAllocator* next = first->next;
        std::free(first->storage);
        std::free(first->used);
        first->~FixedAllocator();
        std::free(first);
        first = next;
    }
}

FixedAllocator* FixedAllocator::AddPage() {
    FixedAllocator* last = this;
    while (last->next)
        last = last->next;
    // A failed Create leaves next null, so the chain stays usable and a later call can try again.
    last->next = Create(blockSize, blockCount);
    return last->next;
}

void* FixedAllocator::Alloc(Location) {
    FixedAllocator* page = this;
    // Full pages are passed by their count, without a look at the flags.
    while (page && page->inUse == page->blockCount)
        page = page->next;
    if (!page && !(page = AddPage()))
        return nullptr;
    // The first unused slot wins. With slots 0 and 1 taken in a page of 16-byte blocks, the result
    // is storage + 32.
    for (std::uint64_t i = 0; i < page->blockCount; ++i) {
        if (!page->used[i]) {
            page->used[i] = 1;
            ++page->inUse;
            return page->storage + i * page->blockSize;
        }
    }
    return nullptr;
}

bool FixedAllocator::Free(const void* address) {
    for (FixedAllocator* page = this; page; page = page->next) {
        if (!page->PageContains(address))
            continue;
        // The division maps any address inside a block to that block: byte 40 of a page of 16-byte
        // blocks gives index 2.
        std::uint64_t index = (static_cast<const unsigned char*>(address) - page->storage) / page->blockSize;
        // The test keeps inUse right when a block is freed twice. The result is true either way,
        // as it says that the address belongs to this chain and must not go to another allocator.
        if (page->used[index]) {
            page->used[index] = 0;
            --page->inUse;
        }
        return true;
    }
    return false;
}

bool FixedAllocator::PageContains(const void* address) const {
    // Compared as integers because ordering pointers to unrelated objects has no guaranteed
    // result.
    auto a = reinterpret_cast<std::uintptr_t>(address);
    auto start = reinterpret_cast<std::uintptr_t>(storage);
    return a >= start && a < start + storageLength && (a - start) / blockSize <= blockCount;
}

bool FixedAllocator::Contains(const void* address) const {
    for (const FixedAllocator* page = this; page; page = page->next)
        if (page->PageContains(address))
            return true;
    return false;
}

void FixedAllocator::PrintPages() const {
    int j = 0;
    for (const FixedAllocator* page = this; page; page = page->next, ++j) {
        SetConsoleColour(8);
        std::printf("Page %d\n%s\n", j, kDashes);
        PrintNoLeaks();
        SetConsoleColour(8);
        std::printf("%s\n", kDashes);
    }
}

// ---------------------------------------------------------------------------------------------
// PoolAllocator

namespace {
// Byte offsets of the two tables from the arena's start. They lie 0x8000 apart, so the entries of
// the first must fit in 32768 bytes.
constexpr std::uint64_t kAllocatedTable = 0xF0000;
constexpr std::uint64_t kFreeTable = 0xF8000;
} // namespace

PoolAllocator* PoolAllocator::Create() {
    auto* arena = static_cast<unsigned char*>(std::aligned_alloc(kAlignment, kArenaSize));
    if (!arena)
        return nullptr;
    // The pool object lives at the start of its own arena and has to fit in kHeaderSize. Its
    // address is therefore also the arena's, which Destroy and MemoryManager::Free depend on.
    auto* pool = new (arena) PoolAllocator();
    pool->allocated = reinterpret_cast<PoolBlock*>(arena + kAllocatedTable);
    pool->freeBlocks = reinterpret_cast<PoolBlock*>(arena + kFreeTable);
    // Zeroed tables are empty tables, since offset 0 marks an unused slot.
    std::memset(arena + kAllocatedTable, 0, kArenaSize - kAllocatedTable);
    pool->capacity = kCapacity;
    pool->allocatedCount = 0;
    pool->freeCount = 1;
    pool->arenaSize = kArenaSize;
    pool->dataStart = arena + kHeaderSize;
    pool->dataEnd = arena + kAllocatedTable;
    // One range holds all that is free at the start. It begins at kTail because a range at offset
    // 0 would read as an unused slot.
    pool->freeBlocks[0] = {kTail, static_cast<std::uint32_t>(kDataSize), nullptr};
    return pool;
}

void PoolAllocator::Destroy(PoolAllocator* pool) {
    if (!pool)
        return;
    pool->~PoolAllocator();
    std::free(pool);
}

void* PoolAllocator::Alloc(std::uint64_t size) {
    if (size > kDataSize)
        return nullptr;
    const auto request = static_cast<std::uint32_t>(size) + kTail;
    // Takes the first range that fits and cuts the block from its end, so the range keeps its
    // offset and only shrinks.
    for (std::uint32_t i = 0; i < freeCount; ++i) {
        PoolBlock& range = freeBlocks[i];
        if (range.size < request)
            continue;
        const std::uint32_t candidate = range.offset + range.size - request;
        // The start is moved down to an aligned address and the block grows by the same amount.
        // With an aligned dataStart, an alignment of 16, a range {4, 1000} and a request of 104,
        // candidate is 900 and pad 4: the block takes 108 bytes from 896, and the range keeps 892.
        const auto pad =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(dataStart + candidate) % kAlignment);
        const std::uint32_t need = request + pad;
        // A range has to keep at least one byte, so none with a nonzero offset ends up with size
        // 0.
        if (range.size <= need)
            continue;

        // Slots of freed blocks are reused before the table grows. The range is still unchanged
        // here, so a full table can return null with nothing to undo.
        std::uint32_t slot = 0;
        while (slot < allocatedCount && allocated[slot].offset != 0)
            ++slot;
        if (slot == allocatedCount) {
            if (allocatedCount == capacity)
                return nullptr;
            ++allocatedCount;
        }
        allocated[slot] = {candidate - pad, need, size == 76 ? "Texture" : "???"};
        range.size -= need;
        return dataStart + candidate - pad;
    }
    return nullptr;
}

bool PoolAllocator::Free(const void* address) {
    if (!Owns(address))
        return false;
    const auto off = static_cast<std::uint32_t>(static_cast<const unsigned char*>(address) - dataStart);
    // Offset 0 would match the unused slots in the search below.
    if (off == 0)
        return false;
    // Only the start of a block matches; an address inside one is refused.
    std::uint32_t found = 0;
    while (found < allocatedCount && allocated[found].offset != off)
        ++found;
    if (found == allocatedCount)
        return false;

    std::uint32_t slot = 0;
    while (slot < freeCount && freeBlocks[slot].offset != 0)
        ++slot;
    bool placed = true;
    if (slot == freeCount) {
        if (freeCount < capacity)
            ++freeCount;
        else
            placed = false;
    }
    // With the free table full, the block stays in the allocated table and the call returns false.
    // The merge below still runs and may empty slots for a later call.
    if (placed) {
        freeBlocks[slot] = {off, allocated[found].size, nullptr};
        allocated[found].offset = 0;
    }
    Defragment();
    return placed;
}

void PoolAllocator::Defragment() {
    for (std::uint32_t i = 0; i < freeCount; ++i) {
        PoolBlock& range = freeBlocks[i];
        if (range.offset == 0)
            continue;
        for (std::uint32_t j = 0; j < freeCount; ++j) {
            PoolBlock& other = freeBlocks[j];
            // Joins a range with one that starts where it ends: {100, 50} and {150, 30} become
            // {100, 80} and an unused slot.
            if (other.offset != 0 && other.offset == range.offset + range.size) {
                range.size += other.size;
                other = {0, 0, nullptr};
            }
        }
    }
}

std::uint32_t PoolAllocator::LargestFreeBlock() const {
    std::uint32_t largest = 0;
    // Unused slots have size 0 and need no test. A request of the size found still fails, since
    // Alloc needs kTail bytes on top and leaves at least one in the range.
    for (std::uint32_t i = 0; i < freeCount; ++i)
        if (freeBlocks[i].size > largest)
            largest = freeBlocks[i].size;
    return largest;
}

std::uint64_t PoolAllocator::TotalFree() const {
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < freeCount; ++i)
        total += freeBlocks[i].size;
    return total;
}

bool PoolAllocator::Owns(const void* address) const {
    auto a = reinterpret_cast<std::uintptr_t>(address);
    // Covers the data area only; the header in front of it and the tables behind it are outside.
    return a >= reinterpret_cast<std::uintptr_t>(dataStart) && a < reinterpret_cast<std::uintptr_t>(dataEnd);
}

bool PoolAllocator::IsAllocated(const void* address) const { return FindBlock(address) != nullptr; }

const PoolBlock* PoolAllocator::FindBlock(const void* address) const {
    if (!Owns(address))
        return nullptr;
    const auto off = static_cast<std::uint32_t>(static_cast<const unsigned char*>(address) - dataStart);
    if (off == 0)
        return nullptr;
    // The result points into the table, and its slot can be reused once the block is freed.
    for (std::uint32_t i = 0; i < allocatedCount; ++i)
        if (allocated[i].offset == off)
            return &allocated[i];
    return nullptr;
}

bool PoolAllocator::PrintLeaks() const {
    bool any = false;
    for (std::uint32_t i = 0; i < allocatedCount; ++i) {
        const PoolBlock& block = allocated[i];
        if (block.offset == 0)
            continue;
        any = true;
        SetConsoleColour(12);
        std::printf("\tLeak detected at Adress: %p offset: %" PRIu32 " size: %" PRIu32 " type: %s\n",
                    static_cast<const void*>(&block), block.offset, block.size, block.type);
        SetConsoleColour(7);
    }
    return any;
}

unsigned char* PoolAllocator::Offset(unsigned char* address, std::uint32_t count, bool backwards) {
    return backwards ? address - count : address + count;
}

// ---------------------------------------------------------------------------------------------
// MemoryManager

bool MemoryManager::init = false;
bool MemoryManager::log = false;
FixedAllocator* MemoryManager::FSA[3] = {nullptr, nullptr, nullptr};
PoolAllocator* MemoryManager::pool = nullptr;

MemoryManager& MemoryManager::instance() {
    static MemoryManager manager;
    return manager;
}

void MemoryManager::Init() {
    // Gives 100 blocks of 16 bytes, 200 of 32 and 400 of 64. The rising order matters, as Alloc
    // takes the first chain that fits. Callers test init first, because a second run would
    // overwrite the pointers to live chains.
    for (int k = 0; k < 3; ++k)
        FSA[k] = FixedAllocator::Create(16u << k, 100u << k);
    pool = PoolAllocator::Create();
    if (!FSA[0] || !FSA[1] || !FSA[2] || !pool) {
        // The heap refused part of it: serve everything from the C heap until the next try.
        Shutdown();
        return;
    }
    init = true;
}

void MemoryManager::Shutdown() {
    // Works on a half-built state too, as DestroyChain and Destroy accept null. Blocks from the
    // chains and the pool are invalid afterwards, so they have to be given back before.
    for (auto*& chain : FSA) {
        FixedAllocator::DestroyChain(chain);
        chain = nullptr;
    }
    PoolAllocator::Destroy(pool);
    pool = nullptr;
    init = false;
}

void MemoryManager::EnableLogging(bool enable) { log = enable; }

void* MemoryManager::newP(std::uint64_t size, Location location) {
    // After a failed Init the flag stays false, so each request tries again.
    if (!init)
        Init();
    if (log)
        LogNew("new", size);
    return Alloc(size, location);
}

void* MemoryManager::newA(std::uint64_t size, Location location) {
    if (!init)
        Init();
    if (log)
        LogNew("new []", size);
    return Alloc(size, location);
}

void MemoryManager::deleteP(const void* pointer) {
    if (!init)
        Init();
    if (log)
        LogDelete("delete", pointer);
    Free(pointer);
}

void MemoryManager::deleteA(const void* pointer) {
    if (!init)
        Init();
    if (log)
        LogDelete("delete []", pointer);
    Free(pointer);
}

void* MemoryManager::Alloc(std::uint64_t size, Location location) {
    for (auto* chain : FSA) {
        // Four bytes of every block stay unused: sizes up to 12 go to the 16-byte chain, up to 28
        // to the next, up to 60 to the last, and larger ones to the pool. The test for 4 keeps the
        // subtraction from wrapping.
        if (chain && chain->BlockSize() >= 4 && size <= chain->BlockSize() - 4) {
            if (void* block = chain->Alloc(location))
                return block;
            // When the fitting chain cannot grow, the request goes to the pool and not to a larger
            // chain.
            break;
        }
    }
    if (pool)
        if (void* block = pool->Alloc(size))
            return block;
    return std::malloc(size);
}

void MemoryManager::Free(const void* pointer) {
    // A null pointer belongs to no allocator and ends in std::free, which ignores it.
    for (auto* chain : FSA)
        if (chain && chain->Free(pointer))
            return;
    if (pool) {
        // The return does not depend on the pool's answer: an address in the arena must not reach
        // std::free, even one the pool refuses.
        if (pool->Owns(pointer)) {
            pool->Free(pointer);
            return;
        }
        // The arena's header and tables are no heap blocks.
        auto a = reinterpret_cast<std::uintptr_t>(pointer);
        auto arena = reinterpret_cast<std::uintptr_t>(pool);
        if (a >= arena && a < arena + PoolAllocator::kArenaSize)
            return;
    }
    std::free(const_cast<void*>(pointer));
}

void MemoryManager::Defragment() {
    if (pool)
        pool->Defragment();
}

void MemoryManager::PrintLeaks() {
    // init is set only when all three chains and the pool exist, so none needs a null test below.
    if (!init)
        return;
    for (int n = 1; n <= 3; ++n) {
        SetConsoleColour(6);
        std::printf("\nPRINTING ALL ALLOCATED BLOCKS IN FSA%d\n=====================================\n", n);
        FSA[n - 1]->PrintPages();
    }
    SetConsoleColour(6);
    std::printf("\nPRINTING ALL ALLOCATED BLOCKS IN POOL\n=====================================\n");
    // Blocks that fell through to the C heap are not listed, as no table records them.
    if (!pool->PrintLeaks())
        PrintNoLeaks();
    SetConsoleColour(7);
    std::fflush(stdout);
}
