#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>

// Tag of a tracked allocation: `new (MemoryTag("Enemy")) Enemy`. A type of its own, so that a
// placement new into a character buffer never picks the tracked operators.
struct MemoryTag {
    explicit constexpr MemoryTag(const char* name) noexcept : text(name) {}
    const char* text;
};

// Tracked allocations: each block gets a region whose end touches an inaccessible page, so an
// overrun faults at once. A block is given back with MemoryDebugger::Dealloc. Needs a live
// MemoryDebuggerInitializer around every use.
void* operator new(std::size_t size, MemoryTag tag);
void* operator new(std::size_t size, const std::nothrow_t&, MemoryTag tag) noexcept;
void* operator new[](std::size_t size, MemoryTag tag);
void* operator new[](std::size_t size, const std::nothrow_t&, MemoryTag tag) noexcept;
// Called by the compiler only when a constructor throws.
void operator delete(void* pointer, MemoryTag tag) noexcept;
void operator delete(void* pointer, const std::nothrow_t&, MemoryTag tag) noexcept;
void operator delete[](void* pointer, MemoryTag tag) noexcept;
void operator delete[](void* pointer, const std::nothrow_t&, MemoryTag tag) noexcept;

// Allocator of the debugger's own containers: the C heap, never the tracked operators.
template <typename T>
struct MemoryMallocAllocator {
    using value_type = T;
    MemoryMallocAllocator() noexcept = default;
    template <typename U>
    MemoryMallocAllocator(const MemoryMallocAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (void* p = std::malloc(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <typename U>
    bool operator==(const MemoryMallocAllocator<U>&) const noexcept {
        return true;
    }
};

class MemoryDebugger {
public:
    static constexpr std::size_t kPageSize = 4096;

    enum ProblemKind : std::int32_t {
        MemoryLeak = 0,
        DoubleDelete = 1,
        ScalarNewVectorDelete = 2,
        VectorNewScalarDelete = 3,
        InvalidPointerDelete = 4,
    };

    struct AllocationRecord {
        void* instructionAddress = nullptr;
        std::uint64_t size = 0;
    };

    struct Problem {
        ProblemKind kind = MemoryLeak;
        void* instructionAddress = nullptr;
    };

    // Opens the region of every tracked block, directly in front of the caller's bytes.
    struct Header {
        bool array;
        std::uint64_t pageBytes;
        char text[256];
    };

    static Header CreateHeader(bool array);
    static void* Alloc(std::uint64_t size, Header header, void* instructionAddress, bool throwOnFailure,
                       const char* tag);
    // Gives back a tracked block; `isArray` is the form of the delete. Anything that is not a live
    // tracked block is recorded as a problem and left untouched.
    static void Dealloc(void* pointer, void* instructionAddress, bool isArray, bool nothrowForm);

    static MemoryDebugger* Instance() { return mInstance; }
    static void CreateInstance();
    static void DestroyInstance();

    void* TrackAlloc(std::uint64_t size, Header header, void* instructionAddress, bool throwOnFailure, const char* tag);
    void ReportInvalidDelete(void* pointer, void* instructionAddress);
    // Writes "DebugLog.csv" in the current folder: every live block and every bad delete.
    void WriteLog();
    void EndFrame();
    void PrintStats();
    void PrintTagHits();
    // Unmaps the regions of deleted blocks, which stay inaccessible until then.
    void ReleaseBlocks();
    bool IsKnownPointer(void* pointer) const;

    static MemoryDebugger* mInstance;

private:
    MemoryDebugger() = default;
    ~MemoryDebugger() = default;
    void Release(void* pointer, void* instructionAddress, bool isArray);

    template <typename K, typename V>
    using HashMap =
        std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, MemoryMallocAllocator<std::pair<const K, V>>>;
    struct TextLess {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    template <typename V>
    using TextMap = std::map<const char*, V, TextLess, MemoryMallocAllocator<std::pair<const char* const, V>>>;
    using BlockList = std::list<void*, MemoryMallocAllocator<void*>>;

    std::int32_t allocationsThisFrame = 0;
    std::int32_t freesThisFrame = 0;
    std::int32_t bytesThisFrame = 0;
    std::int32_t allocationsLastFrame = 0;
    std::int32_t freesLastFrame = 0;
    std::int32_t bytesLastFrame = 0;
    std::int32_t maxAllocations = 0;
    std::int32_t maxFrees = 0;
    std::int32_t maxBytes = 0;
    BlockList liveBlocks;
    HashMap<void*, BlockList::iterator> liveIndex;
    HashMap<void*, std::uint64_t> releasedBlocks;
    HashMap<void*, AllocationRecord> allocations;
    HashMap<void*, Problem> problems;
    TextMap<char*> tagNames;
    TextMap<std::int32_t> tagHitsThisFrame;
    TextMap<std::int32_t> tagHitsLastFrame;
    std::mutex lock;

    static std::int32_t frameCounter;
};

// The first live initializer creates the debugger, the last one writes the report and destroys it.
class MemoryDebuggerInitializer {
public:
    MemoryDebuggerInitializer();
    ~MemoryDebuggerInitializer();
    MemoryDebuggerInitializer(const MemoryDebuggerInitializer&) = delete;
    MemoryDebuggerInitializer& operator=(const MemoryDebuggerInitializer&) { return *this; }

    static std::int32_t s_count;
};
