#pragma once
#include <cstddef>
#include <cstdint>

// Source location of an allocating call. The manager only passes it on.
struct Location {
    const char* file = nullptr;
    int line = 0;
    const char* function = nullptr;
};

// One page of a size class. The pages of a class form a chain.
class FixedAllocator {
public:
    // A lone page with its storage; null when the heap refuses it.
    static FixedAllocator* Create(std::uint64_t blockSize, std::uint64_t blockCount);
    // Gives back this page and every page after it in the chain.
    static void DestroyChain(FixedAllocator* first);

    FixedAllocator* AddPage();
    void* Alloc(Location location);
    bool Free(const void* address);
    bool PageContains(const void* address) const;
    bool Contains(const void* address) const;
    void PrintPages() const;

    std::uint64_t BlockSize() const { return blockSize; }
    std::uint64_t BlockCount() const { return blockCount; }
    FixedAllocator* Next() const { return next; }

private:
    FixedAllocator() = default;

    std::uint64_t blockSize = 0;
    unsigned char* storage = nullptr;
    std::uint64_t storageLength = 0;
    std::uint64_t blockCount = 0;
    FixedAllocator* next = nullptr;
    unsigned char* used = nullptr; // one flag per block
    std::uint64_t inUse = 0;
};

// Entry of the arena's allocated-block and free-block tables.
struct PoolBlock {
    std::uint32_t offset; // 0 marks an empty entry
    std::uint32_t size;
    const char* type;
};

// The 1 MiB arena: header, data area, then the two block tables.
class PoolAllocator {
public:
    static constexpr std::uint64_t kArenaSize = 0x100000;
    static constexpr std::uint64_t kHeaderSize = 64;
    static constexpr std::uint64_t kDataSize = 0xEFFC0;
    static constexpr std::uint32_t kCapacity = 2048;
    // Blocks suit any type.
    static constexpr std::uint32_t kAlignment = alignof(std::max_align_t);
    // Bytes every block carries beyond the request.
    static constexpr std::uint32_t kTail = 4;

    static PoolAllocator* Create();
    static void Destroy(PoolAllocator* pool);

    void* Alloc(std::uint64_t size);
    bool Free(const void* address);
    void Defragment();
    std::uint32_t LargestFreeBlock() const;
    std::uint64_t TotalFree() const;
    bool Owns(const void* address) const;
    bool IsAllocated(const void* address) const;
    const PoolBlock* FindBlock(const void* address) const;
    bool PrintLeaks() const;
    static unsigned char* Offset(unsigned char* address, std::uint32_t count, bool backwards);

    unsigned char* DataStart() const { return dataStart; }
    unsigned char* DataEnd() const { return dataEnd; }
    std::uint32_t AllocatedCount() const { return allocatedCount; }
    std::uint32_t FreeCount() const { return freeCount; }
    const PoolBlock& AllocatedEntry(std::uint32_t i) const { return allocated[i]; }
    const PoolBlock& FreeEntry(std::uint32_t i) const { return freeBlocks[i]; }

private:
    PoolAllocator() = default;

    PoolBlock* allocated;
    PoolBlock* freeBlocks;
    std::uint32_t capacity;
    std::uint32_t allocatedCount;
    std::uint32_t freeCount;
    std::uint64_t arenaSize;
    unsigned char* dataStart;
    unsigned char* dataEnd;
};
static_assert(sizeof(PoolBlock) == 16);
static_assert(sizeof(PoolAllocator) <= PoolAllocator::kHeaderSize);

// Process-wide allocator for script libraries and tools: three size classes of fixed blocks, a
// 1 MiB arena, and the C heap for the rest. The engine itself never uses it. One thread at a time.
class MemoryManager {
public:
    static MemoryManager& instance();

    static void Init();
    static void Shutdown();
    static void EnableLogging(bool enable);

    static void* newP(std::uint64_t size, Location location);
    static void* newA(std::uint64_t size, Location location);
    static void deleteP(const void* pointer);
    static void deleteA(const void* pointer);

    static void PrintLeaks();

    ~MemoryManager() {}
    MemoryManager& operator=(const MemoryManager&) { return *this; }

protected:
    MemoryManager() = default;

    static void* Alloc(std::uint64_t size, Location location);
    static void Free(const void* pointer);
    static void Defragment();
    // The arena and the first page of each class, for inspection.
    static PoolAllocator* Arena() { return pool; }
    static FixedAllocator* SizeClass(int k) { return FSA[k]; }

private:
    static bool init;
    static bool log;
    static FixedAllocator* FSA[3];
    static PoolAllocator* pool;
};
