/*
 * Backs the tagged new operators with one mmap region per block, placed so that the block ends
 * where an inaccessible page begins, and records misuse for a CSV report. The operators go through
 * the static Alloc and Dealloc to the single instance, which takes its lock and keeps the maps of
 * live, deleted and problem blocks. A deleted block loses its access but keeps its addresses until
 * ReleaseBlocks. The instance has to exist before the first tracked request; without it Alloc
 * fails and Dealloc does nothing.
 */
#include "core/MemoryDebugger.h"

#include <cinttypes>
#include <cstdio>
#include <dlfcn.h>
#include <iterator>
#include <sys/mman.h>

namespace {

// The flag padded to 8 bytes, the 8 bytes of pageBytes and 256 characters make 272. Region start
// and block address are computed from each other through this size.
constexpr std::size_t kHeaderSize = sizeof(MemoryDebugger::Header);
static_assert(kHeaderSize == 272);

// Committed bytes of the region of a block whose header and bytes take `total` bytes.
std::size_t CommittedBytes(std::size_t total) {
    // A total of 372 gives 4096 and 5000 gives 8192; an exact multiple above one page gets a page
    // more, so 8192 gives 12288. Release calls this again to find the region's start, so the same
    // total has to give the same result for as long as a block lives.
    constexpr std::size_t page = MemoryDebugger::kPageSize;
    return total <= page ? page : total - total % page + page;
}

// Reserves committed + one page with no access and opens the first `committed` bytes.
unsigned char* MapGuardedRegion(std::size_t committed) {
    // The extra page is never opened and forms the guard behind the block.
    void* region = mmap(nullptr, committed + MemoryDebugger::kPageSize, PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED)
        return nullptr;
    if (mprotect(region, committed, PROT_READ | PROT_WRITE) != 0) {
        munmap(region, committed + MemoryDebugger::kPageSize);
        return nullptr;
    }
    return static_cast<unsigned char*>(region);
}

// The module and symbol holding an instruction; no line information is available, so the line
// is 0. An unknown address gives "??".
void GetFileAndLine(void* address, char (&file)[256], int& line) {
    line = 0;
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) {
        std::snprintf(file, sizeof file, "??");
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    // With a symbol the offset counts from the symbol's start, without one from the module's load
    // base.
    if (info.dli_sname && info.dli_saddr)
        std::snprintf(file, sizeof file, "%s(%s+0x%" PRIxPTR ")", info.dli_fname, info.dli_sname,
                      at - reinterpret_cast<std::uintptr_t>(info.dli_saddr));
    else
        std::snprintf(file, sizeof file, "%s(+0x%" PRIxPTR ")", info.dli_fname,
                      at - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    // Keep the report's columns intact.
    for (char* c = file; *c; ++c)
        if (*c == ',' || *c == '\n')
            *c = ';';
}

std::size_t ArraySize(std::size_t size) {
    // With an alignment of 16, 20 bytes become 32 and 32 stay 32. A size so near the maximum that
    // rounding would wrap is passed on unchanged, and TrackAlloc then refuses it.
    constexpr std::size_t align = alignof(std::max_align_t);
    return size > SIZE_MAX - align ? size : (size + align - 1) / align * align;
}

const char* ProblemText(MemoryDebugger::ProblemKind kind) {
    switch (kind) {
    case MemoryDebugger::MemoryLeak:
        return "Memory leak";
    case MemoryDebugger::DoubleDelete:
        return "Double delete";
    case MemoryDebugger::ScalarNewVectorDelete:
        return "Scalar new used with vector delete";
    case MemoryDebugger::VectorNewScalarDelete:
        return "Vector new used with scalar delete";
    case MemoryDebugger::InvalidPointerDelete:
        return "Invalid Pointer Delete";
    }
    return "??";
}

} // namespace

// These hold their constant values before the constructor of any static object runs, so an
// initializer in any translation unit finds a valid count.
MemoryDebugger* MemoryDebugger::mInstance = nullptr;
std::int32_t MemoryDebugger::frameCounter = 0;
std::int32_t MemoryDebuggerInitializer::s_count = 0;

MemoryDebuggerInitializer::MemoryDebuggerInitializer() {
    if (++s_count == 1)
        MemoryDebugger::CreateInstance();
}

MemoryDebuggerInitializer::~MemoryDebuggerInitializer() {
    if (--s_count == 0)
        MemoryDebugger::DestroyInstance();
}

void MemoryDebugger::CreateInstance() {
    if (mInstance)
        return;
    // Without memory for the debugger there is none; tracked requests then fail.
    if (void* memory = std::malloc(sizeof(MemoryDebugger)))
        mInstance = new (memory) MemoryDebugger();
}

void MemoryDebugger::DestroyInstance() {
    MemoryDebugger* debugger = mInstance;
    if (!debugger)
        return;
    // The report comes first because it reads the live list and the allocation records.
    debugger->WriteLog();
    // Each copy is both key and value in tagNames and the key in both hit maps, so all three are
    // cleared right after the copies are freed, before anything compares a key again.
    for (auto& [text, copy] : debugger->tagNames)
        std::free(copy);
    debugger->tagNames.clear();
    debugger->tagHitsThisFrame.clear();
    debugger->tagHitsLastFrame.clear();
    // Deleted blocks are unreachable now; live ones stay mapped for whoever still holds them.
    debugger->ReleaseBlocks();
    debugger->~MemoryDebugger();
    std::free(debugger);
    mInstance = nullptr;
}

MemoryDebugger::Header MemoryDebugger::CreateHeader(bool array) {
    Header header{};
    header.array = array;
    return header;
}

void* MemoryDebugger::Alloc(std::uint64_t size, Header header, void* instructionAddress, bool throwOnFailure,
                            const char* tag) {
    if (!mInstance) {
        if (throwOnFailure)
            throw std::bad_alloc();
        return nullptr;
    }
    return mInstance->TrackAlloc(size, header, instructionAddress, throwOnFailure, tag);
}

void MemoryDebugger::Dealloc(void* pointer, void* instructionAddress, bool isArray, bool) {
    if (!mInstance)
        return;
    // The lock is taken here because Release expects its caller to hold it.
    std::lock_guard guard(mInstance->lock);
    mInstance->Release(pointer, instructionAddress, isArray);
}

void* MemoryDebugger::TrackAlloc(std::uint64_t size, Header header, void* instructionAddress, bool throwOnFailure,
                                 const char* tag) {
    std::unique_lock guard(lock);
    unsigned char* region = nullptr;
    std::size_t committed = 0;
    // The limit keeps the header and the rounding to pages from wrapping around.
    if (size <= SIZE_MAX / 2) {
        committed = CommittedBytes(size + kHeaderSize);
        region = MapGuardedRegion(committed);
    }
    // Both counters also include requests that fail below. The bytes are added as unsigned values
    // because signed overflow is undefined; the total wraps instead.
    ++allocationsThisFrame;
    bytesThisFrame =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(bytesThisFrame) + static_cast<std::uint32_t>(size));

    unsigned char* user = nullptr;
    if (region) {
        header.pageBytes = committed;
        // The block ends exactly at the guard page. For 100 bytes, committed is 4096, so the block
        // starts at region + 3996 and its header at region + 3724. The start has whatever
        // alignment the size leaves, which is why the header is copied with memcpy and not
        // accessed in place.
        user = region + committed - size;
        std::memcpy(user - kHeaderSize, &header, kHeaderSize);
        try {
            if (tag) {
                // Tags are kept to 255 characters: a longer one is looked up by what is kept of it.
                char kept[256];
                std::snprintf(kept, sizeof kept, "%s", tag);
                auto known = tagNames.find(kept);
                if (known == tagNames.end()) {
                    // The map needs a copy that outlives the caller's string. If malloc gives
                    // none, the block is still tracked and only its tag goes uncounted.
                    if (char* copy = static_cast<char*>(std::malloc(256))) {
                        std::memcpy(copy, kept, sizeof kept);
                        try {
                            known = tagNames.emplace(copy, copy).first;
                        } catch (...) {
                            std::free(copy);
                            throw;
                        }
                    }
                }
                if (known != tagNames.end())
                    ++tagHitsThisFrame[known->second];
            }
            // List, index and record must all hold the block or none of them: the inner handler
            // takes back what was entered, and the outer one unmaps the region.
            liveBlocks.push_back(user);
            try {
                liveIndex[user] = std::prev(liveBlocks.end());
                allocations[user] = {instructionAddress, size};
            } catch (...) {
                liveIndex.erase(user);
                liveBlocks.pop_back();
                throw;
            }
        } catch (const std::bad_alloc&) {
            munmap(region, committed + kPageSize);
            user = nullptr;
        }
    }
    if (!user) {
        guard.unlock();
        if (throwOnFailure)
            throw std::bad_alloc();
        return nullptr;
    }
    return user;
}

void MemoryDebugger::Release(void* pointer, void* instructionAddress, bool isArray) {
    if (!pointer)
        return;
    // The index is asked before any memory is touched, so the header in front of a foreign address
    // is never read.
    auto live = liveIndex.find(pointer);
    if (live == liveIndex.end()) {
        // Records in allocations outlast ReleaseBlocks, so a second delete is told apart from a
        // foreign pointer even after the region is unmapped.
        const bool known = releasedBlocks.count(pointer) != 0 || allocations.count(pointer) != 0;
        problems[pointer] = {known ? DoubleDelete : InvalidPointerDelete, instructionAddress};
        return;
    }
    auto* user = static_cast<unsigned char*>(pointer);
    Header header;
    std::memcpy(&header, user - kHeaderSize, kHeaderSize);
    // A wrong form of delete is only noted; the block is given back all the same.
    if (header.array != isArray)
        problems[pointer] = {header.array ? VectorNewScalarDelete : ScalarNewVectorDelete, instructionAddress};

    // The list entry goes first because its iterator is read from the index entry.
    liveBlocks.erase(live->second);
    liveIndex.erase(live);
    ++freesThisFrame;

    // The region stays reserved, with no access, until ReleaseBlocks: a use after the delete
    // faults and a second delete is recognised.
    const std::uint64_t size = allocations[pointer].size;
    const std::size_t committed = CommittedBytes(size + kHeaderSize);
    // Runs the placement backwards: for 100 bytes, region + 3996 + 100 - 4096 is the region's
    // start.
    mprotect(user + size - committed, committed, PROT_NONE);
    try {
        // The stored value is the committed size less the header, 3824 for 100 bytes;
        // ReleaseBlocks relies on this form.
        releasedBlocks[pointer] = committed - kHeaderSize;
    } catch (const std::bad_alloc&) {
        // Without an entry ReleaseBlocks could not find the region, so it is unmapped at once.
        munmap(user + size - committed, committed + kPageSize);
    }
}

void MemoryDebugger::ReportInvalidDelete(void* pointer, void* instructionAddress) {
    // The mutex is not recursive, so the caller must not already hold it.
    std::lock_guard guard(lock);
    problems[pointer] = {InvalidPointerDelete, instructionAddress};
}

void MemoryDebugger::WriteLog() {
    std::FILE* file = std::fopen("DebugLog.csv", "w");
    if (!file)
        return;
    std::fputs("Message,File,Line,Bytes,Address,Additional Info\n", file);
    // A leak replaces a problem noted earlier for the same address, as the map keeps one per
    // pointer. No lock is taken here, so other threads must have stopped tracking.
    for (void* pointer : liveBlocks)
        problems[pointer] = {MemoryLeak, allocations[pointer].instructionAddress};
    for (const auto& [pointer, problem] : problems) {
        char source[256];
        int line = 0;
        GetFileAndLine(problem.instructionAddress, source, line);
        // A pointer that was never tracked has no record and is reported with 0 bytes.
        auto record = allocations.find(pointer);
        const auto bytes = static_cast<std::int32_t>(record == allocations.end() ? 0 : record->second.size);
        std::fprintf(file, "%s,%s,%d,%d,0x%016" PRIXPTR ", Instruction Address: 0x%016" PRIXPTR "\n",
                     ProblemText(problem.kind), source, line, bytes, reinterpret_cast<std::uintptr_t>(pointer),
                     reinterpret_cast<std::uintptr_t>(problem.instructionAddress));
    }
    std::fclose(file);
}

void MemoryDebugger::EndFrame() {
    ++frameCounter;
    // The peaks are updated before the counters are reset.
    if (bytesThisFrame > maxBytes)
        maxBytes = bytesThisFrame;
    if (allocationsThisFrame > maxAllocations)
        maxAllocations = allocationsThisFrame;
    if (freesThisFrame > maxFrees)
        maxFrees = freesThisFrame;
    allocationsLastFrame = allocationsThisFrame;
    freesLastFrame = freesThisFrame;
    bytesLastFrame = bytesThisFrame;
    allocationsThisFrame = 0;
    freesThisFrame = 0;
    bytesThisFrame = 0;
    tagHitsLastFrame = tagHitsThisFrame;
    tagHitsThisFrame.clear();
}

void MemoryDebugger::PrintStats() {
    const char* line = "+-----------------------------------+\n";
    // Moves the cursor to the top left, so each call paints over the previous table. The figures
    // are those of the last finished frame, as the current one is still counting.
    std::printf("\x1b[%d;%dH", 0, 0);
    std::printf("%s", line);
    std::printf("| Memory Debugger Stats (frame %d)  |\n", frameCounter);
    std::printf("%s", line);
    std::printf("| Total Allocations: %d             |\n", allocationsLastFrame);
    std::printf("| Total Frees: %d                   |\n", freesLastFrame);
    std::printf("| Delta Memory: %d                  |\n", bytesLastFrame);
    std::printf("%s", line);
    std::printf("| Max Delta Memory: %d              |\n", maxBytes);
    std::printf("| Max Total Allocations: %d         |\n", maxAllocations);
    std::printf("| Max Total Frees: %d               |\n", maxFrees);
    std::printf("%s", line);
    std::fflush(stdout);
}

void MemoryDebugger::PrintTagHits() {
    const char* line = "+------------------------------------+\n";
    std::printf("%s", line);
    std::printf("| Memory Debugger Tag Hits (frame %d)|\n", frameCounter);
    std::printf("%s", line);
    // Goes through the names and not the hits, so a tag unused in the last frame still shows with
    // 0.
    for (const auto& [text, copy] : tagNames) {
        auto hits = tagHitsLastFrame.find(copy);
        std::printf("| %s: %d                           |\n", text, hits == tagHitsLastFrame.end() ? 0 : hits->second);
    }
    std::printf("%s", line);
    std::fflush(stdout);
}

void MemoryDebugger::ReleaseBlocks() {
    for (const auto& [pointer, value] : releasedBlocks) {
        auto record = allocations.find(pointer);
        const std::uint64_t size = record == allocations.end() ? 0 : record->second.size;
        // Undoes the placement with the stored value: for 100 bytes, region + 3996 - 272 + 100 -
        // 3824 is the region's start, and 3824 + 272 + 4096 covers the committed page and the
        // guard.
        munmap(static_cast<unsigned char*>(pointer) - kHeaderSize + size - value, value + kHeaderSize + kPageSize);
    }
    releasedBlocks.clear();
}

bool MemoryDebugger::IsKnownPointer(void* pointer) const {
    // Deleted blocks count as known only until ReleaseBlocks. No lock is taken, so the caller must
    // keep other threads out.
    return pointer == nullptr || liveIndex.count(pointer) != 0 || releasedBlocks.count(pointer) != 0;
}

// ---------------------------------------------------------------------------------------------
// Tracked allocation operators

void* operator new(std::size_t size, MemoryTag tag) {
    // The return address is taken in the operator itself, where it points into the code that asked
    // for the memory; one call deeper it would point into this operator.
    return MemoryDebugger::Alloc(size, MemoryDebugger::CreateHeader(false), __builtin_return_address(0), true,
                                 tag.text);
}

void* operator new(std::size_t size, const std::nothrow_t&, MemoryTag tag) noexcept {
    // Failure comes back as null, and the new expression then skips the constructor.
    return MemoryDebugger::Alloc(size, MemoryDebugger::CreateHeader(false), __builtin_return_address(0), false,
                                 tag.text);
}

// An array may start with the compiler's element count (for types with a destructor), so an array
// block starts on a fundamental alignment: its size is rounded up, and it ends at the guard page.
void* operator new[](std::size_t size, MemoryTag tag) {
    return MemoryDebugger::Alloc(ArraySize(size), MemoryDebugger::CreateHeader(true), __builtin_return_address(0), true,
                                 tag.text);
}

void* operator new[](std::size_t size, const std::nothrow_t&, MemoryTag tag) noexcept {
    return MemoryDebugger::Alloc(ArraySize(size), MemoryDebugger::CreateHeader(true), __builtin_return_address(0),
                                 false, tag.text);
}

void operator delete(void* pointer, MemoryTag) noexcept {
    // The first false marks the scalar form, matching the header written by the scalar operator
    // new, so no mismatch is recorded.
    MemoryDebugger::Dealloc(pointer, __builtin_return_address(0), false, false);
}

void operator delete(void* pointer, const std::nothrow_t&, MemoryTag) noexcept {
    MemoryDebugger::Dealloc(pointer, __builtin_return_address(0), false, true);
}

void operator delete[](void* pointer, MemoryTag) noexcept {
    MemoryDebugger::Dealloc(pointer, __builtin_return_address(0), true, false);
}

void operator delete[](void* pointer, const std::nothrow_t&, MemoryTag) noexcept {
    MemoryDebugger::Dealloc(pointer, __builtin_return_address(0), true, true);
}
