#include "ecs/ComponentPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// A poisoned gap after each page, so that running off a page's end is caught.
constexpr std::size_t kGapBytes = ComponentPages::kAlignment;
void Poison(void* address, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(address, bytes); }
void Unpoison(void* address, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(address, bytes); }
#else
constexpr std::size_t kGapBytes = 0;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

// Pages are cut from chunks of this size, aligned to it and advised to the system as one huge
// page each: a pass over many components then misses the processor's address translation cache far
// less often.
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
// Larger pages (of components over 4 KB) come from the heap, each on its own.
constexpr std::size_t kLargestCut = kChunkBytes / 8;

using PagesBySize = std::vector<std::pair<std::size_t, std::vector<void*>>>;

struct Kept {
    std::mutex mutex;
    // Free pages by size; few sizes exist (one per component size), so a list is searched.
    PagesBySize bySize;
    // Pages given back beyond the limit: their memory went back to the system; their addresses serve
    // again before a new page is cut.
    PagesBySize released;
    std::size_t bytes = 0;
    // The part of the newest chunk not cut yet.
    unsigned char* rest = nullptr;
    std::size_t restBytes = 0;
};

// Never destroyed: stores that outlive the statics still give their pages back at exit.
Kept& Pool() {
    static Kept* kept = new Kept;
    return *kept;
}

std::vector<void*>& Bucket(PagesBySize& pages, std::size_t bytes) {
    for (auto& [size, list] : pages)
        if (size == bytes)
            return list;
    return pages.emplace_back(bytes, std::vector<void*>()).second;
}

void* Pop(std::vector<void*>& pages) {
    if (pages.empty())
        return nullptr;
    void* page = pages.back();
    pages.pop_back();
    return page;
}

bool NewChunk(Kept& kept) {
    // Map twice the size and trim it to an aligned chunk.
    void* mapped = mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return false;
    auto* begin = static_cast<unsigned char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(begin);
    auto* chunk = begin + ((kChunkBytes - address % kChunkBytes) % kChunkBytes);
    if (chunk > begin)
        munmap(begin, static_cast<std::size_t>(chunk - begin));
    unsigned char* end = begin + 2 * kChunkBytes;
    if (end > chunk + kChunkBytes)
        munmap(chunk + kChunkBytes, static_cast<std::size_t>(end - (chunk + kChunkBytes)));
    madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
    Poison(chunk, kChunkBytes);
    kept.rest = chunk;
    kept.restBytes = kChunkBytes;
    return true;
}

void* Cut(Kept& kept, std::size_t bytes) {
    const std::size_t span =
        (bytes + kGapBytes + ComponentPages::kAlignment - 1) / ComponentPages::kAlignment * ComponentPages::kAlignment;
    if (span > kept.restBytes && !NewChunk(kept))
        return nullptr;
    void* page = kept.rest;
    kept.rest += span;
    kept.restBytes -= span;
    return page;
}

// Hands the whole system pages inside a page back to the system; its address stays ours.
void Release(void* page, std::size_t bytes) {
    const auto systemPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(page);
    const std::uintptr_t first = (begin + systemPage - 1) / systemPage * systemPage;
    const std::uintptr_t last = (begin + bytes) / systemPage * systemPage;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

} // namespace

namespace ComponentPages {

void* Take(std::size_t bytes) {
    if (bytes > kLargestCut)
        return ::operator new (bytes, std::align_val_t{kAlignment});
    void* page = nullptr;
    {
        Kept& kept = Pool();
        std::lock_guard<std::mutex> lock(kept.mutex);
        page = Pop(Bucket(kept.bySize, bytes));
        if (page != nullptr)
            kept.bytes -= bytes;
        else if ((page = Pop(Bucket(kept.released, bytes))) == nullptr)
            page = Cut(kept, bytes);
    }
    if (page == nullptr)
        throw std::bad_alloc();
    Unpoison(page, bytes);
    return page;
}

void Give(void* page, std::size_t bytes) {
    if (page == nullptr)
        return;
    if (bytes > kLargestCut) {
        ::operator delete (page, std::align_val_t{kAlignment});
        return;
    }
    Poison(page, bytes);
    Kept& kept = Pool();
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.bytes + bytes <= kKeptBytes) {
        Bucket(kept.bySize, bytes).push_back(page);
        kept.bytes += bytes;
        return;
    }
    Release(page, bytes);
    Bucket(kept.released, bytes).push_back(page);
}

std::size_t KeptBytes() {
    Kept& kept = Pool();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.bytes;
}

} // namespace ComponentPages
