/*
 * Tests the MemoryDebugger, which puts each tracked block right before a guard page and writes
 * leaks and bad deletes to DebugLog.csv. A MemoryDebuggerInitializer starts it, and the end of the
 * last one writes the report, so tests close the initializer's scope before they read the file.
 * Blocks are requested with a MemoryTag and mostly given back through the Delete helper, which
 * lets a test choose the array flag freely. The counts printed by PrintStats and PrintTagHits
 * belong to the last finished frame, so EndFrame comes before them.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "core/MemoryDebugger.h"
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// From the sanitizer runtime: bytes the program holds from the heap.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif
#include "core/MiniDump.h"
#include "support/TempDir.h"

namespace {

// One line of the report. Looking up an address that has no row creates one from these defaults,
// and -1 keeps it apart from the genuine 0 of an invalid delete.
struct Row {
    std::string message;
    std::string file;
    int line = -1;
    int bytes = -1;
};

// Must match the report's spelling of an address, since the rows are looked up by this text:
// 0x1000 becomes 0x0000000000001000.
std::string Hex(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(p));
    return text;
}

// Empty parts in the middle are kept, but a separator at the very end adds no part, so a text
// ending in a newline yields no empty last line.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// Rows of the report keyed by block address.
std::map<std::string, Row> ReadReport(const qwtest::TempDir& dir, std::string* headerLine = nullptr) {
    std::map<std::string, Row> rows;
    std::vector<std::string> lines = Split(dir.Read("DebugLog.csv"), '\n');
    if (headerLine)
        *headerLine = lines.empty() ? "" : lines[0];
    // Starts at 1 to pass over the header line; an empty file gives no rows.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f = Split(lines[i], ',');
        EXPECT_EQ(f.size(), 6u) << lines[i];
        // EXPECT_EQ lets the test go on, so a malformed line has to be skipped before f[5] is
        // read.
        if (f.size() != 6)
            continue;
        EXPECT_EQ(f[5].rfind(" Instruction Address: 0x", 0), 0u) << lines[i];
        EXPECT_EQ(rows.count(f[4]), 0u) << "one row per address";
        rows[f[4]] = {f[0], f[1], std::stoi(f[2]), std::stoi(f[3])};
    }
    return rows;
}

// Reads the committed size out of the header in front of the block. It is copied bytewise because
// the header can lie at any address: a 1-byte block starts at the last byte of its page, which
// leaves the header unaligned.
std::uint64_t PageBytesOf(const void* block) {
    std::uint64_t pageBytes = 0;
    std::memcpy(&pageBytes,
                static_cast<const unsigned char*>(block) - sizeof(MemoryDebugger::Header) +
                    offsetof(MemoryDebugger::Header, pageBytes),
                sizeof pageBytes);
    return pageBytes;
}

// The array flag is the first member of the header, so it is read without an offset and has to
// stay in that place.
bool ArrayFlagOf(const void* block) {
    bool array = false;
    std::memcpy(&array, static_cast<const unsigned char*>(block) - sizeof(MemoryDebugger::Header), sizeof array);
    return array;
}

// Calls Dealloc directly instead of using a delete expression, so that a test can delete a block
// twice, with the wrong form, or through a pointer that was never allocated.
void Delete(void* p, bool array = false) { MemoryDebugger::Dealloc(p, __builtin_return_address(0), array, false); }

class MemoryDebuggerTest : public ::testing::Test {
protected:
    // Declared before cwd, which needs its path; members are destroyed in reverse, so the
    // directory is removed after cwd has ended.
    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
};

TEST_F(MemoryDebuggerTest, BlockEndsRightAtTheGuardPage) {
    // A request and the bytes to be committed for it, header included: 3824 + 272 = 4096 fills one
    // page exactly, and one byte more takes a second page.
    struct Case {
        std::size_t size;
        std::uint64_t committed;
    };
    MemoryDebuggerInitializer init;
    // total = size + 272 header bytes; the header sits right before the caller's bytes.
    for (Case c : {Case{1, 4096}, Case{16, 4096}, Case{3824, 4096}, Case{3825, 8192}, Case{7920, 12288}}) {
        SCOPED_TRACE(c.size);
        auto* p = static_cast<unsigned char*>(operator new(c.size, MemoryTag("sizes")));
        // The byte after the block is the first one of the guard page, so an overrun of a single
        // byte faults.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p + c.size) % 4096, 0u);
        EXPECT_EQ(PageBytesOf(p), c.committed);
        EXPECT_FALSE(ArrayFlagOf(p));
        std::memset(p, 0x5A, c.size);
        // The committed region starts P bytes before the block's end and is writable throughout.
        unsigned char* region = p + c.size - c.committed;
        // Would fault if the first page of the region were not committed.
        region[0] = 1;
        if (c.size == 1) {
            // The header starts 1 + 272 = 273 bytes before the region's end: 4096 - 273 = 3823.
            EXPECT_EQ(p - 272, region + 3823);
        }
        if (c.size == 3824) {
            EXPECT_EQ(p - 272, region);
        }
        Delete(p);
    }
    void* array = new (MemoryTag("sizes")) char[32];
    EXPECT_TRUE(ArrayFlagOf(array));
    // 32 is a multiple of 16, so the array needs no padding and ends at the guard page like a
    // scalar block.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(static_cast<char*>(array) + 32) % 4096, 0u);
    Delete(array, true);
}

// Arrays of a type with a destructor carry the element count in front of the elements; an odd size
// leaves the block's start wherever the size puts it unless it is aligned.
struct Counted {
    // Having a destructor at all is what makes the compiler store the element count; counting the
    // calls shows that the elements were reached properly.
    ~Counted() { ++destroyed; }
    unsigned char bytes[5];
    static inline int destroyed = 0;
};

TEST_F(MemoryDebuggerTest, ArrayBlocksStartOnAFundamentalAlignment) {
    MemoryDebuggerInitializer init;
    // The size is rounded up to a multiple of 16 before the block is placed. For 10 bytes that is
    // 16, so the block starts at offset 4080 of its page, and the last 6 bytes before the guard
    // page are padding in which an overrun goes unnoticed.
    for (std::size_t size : {1u, 10u, 24u, 33u, 4000u}) {
        SCOPED_TRACE(size);
        auto* p = static_cast<unsigned char*>(operator new[](size, MemoryTag("aligned")));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        // The block still ends at the guard page, the bytes in between stay usable.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4096 + (size + 15) / 16 * 16, 4096u);
        std::memset(p, 0x5A, size);
        Delete(p, true);
    }
    Counted::destroyed = 0;
    // Asks for 8 bytes of count and 3 * 5 bytes of elements, 23 in all, which take up 32.
    Counted* counted = new (MemoryTag("counted")) Counted[3];
    for (int i = 0; i < 3; ++i)
        counted[i].bytes[0] = static_cast<unsigned char>(i);
    // The element count sits in front of the elements: the block starts there.
    unsigned char* block = reinterpret_cast<unsigned char*>(counted) - sizeof(std::size_t);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    // Does by hand what delete[] would do: the elements are destroyed last to first, then the
    // block is given back by its own start. The debugger knows that address and not the one of the
    // first element.
    for (int i = 2; i >= 0; --i)
        counted[i].~Counted();
    Delete(block, true);
    EXPECT_EQ(Counted::destroyed, 3);
}

// Bytes of the C heap in use (the debugger's own bookkeeping lives there).
std::size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // uordblks is the number of bytes in allocated chunks of the C heap.
    return mallinfo2().uordblks;
#endif
}

// Heap growth over `count` tracked blocks of that tag, made and deleted.
std::size_t GrowthOver(int count, const char* tag) {
    // The blocks are deleted at once, but a deleted block stays known to the debugger, so its
    // record remains and shows up as growth.
    const std::size_t before = HeapBytesInUse();
    for (int i = 0; i < count; ++i)
        Delete(operator new(8, MemoryTag(tag)));
    return HeapBytesInUse() - before;
}

TEST_F(MemoryDebuggerTest, LongTagIsCopiedOnceAndCountedUnderItsFirst255Characters) {
    MemoryDebuggerInitializer init;
    const std::string tag(300, 'x');
    // Every tag is copied once; its blocks' bookkeeping grows the same for a short and a long tag.
    Delete(operator new(8, MemoryTag("short")));
    // Both tags are used once before the measuring, so that the one copy made of each does not
    // count as growth.
    Delete(operator new(8, MemoryTag(tag.c_str())));
    constexpr int kBlocks = 64;
    const std::size_t shortGrowth = GrowthOver(kBlocks, "short");
    const std::size_t longGrowth = GrowthOver(kBlocks, tag.c_str());
    // A copy of the tag for each block would add about 64 * 256 = 16384 bytes; the limit allows
    // half of that for noise.
    EXPECT_LT(longGrowth, shortGrowth + kBlocks * 256 / 2) << "short " << shortGrowth << ", long " << longGrowth;

    // Closes the frame that holds the blocks made above, so the next one counts just the three
    // that follow.
    MemoryDebugger::Instance()->EndFrame();
    std::vector<void*> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.push_back(operator new(8, MemoryTag(tag.c_str())));
    for (void* block : blocks)
        Delete(block);
    MemoryDebugger::Instance()->EndFrame();
    testing::internal::CaptureStdout();
    MemoryDebugger::Instance()->PrintTagHits();
    const std::string out = testing::internal::GetCapturedStdout();
    // One row, with the last frame's three hits, the tag as kept.
    EXPECT_NE(out.find("| " + tag.substr(0, 255) + ": 3 "), std::string::npos) << out;
    // A run of 256 characters anywhere would mean that the tag was not cut.
    EXPECT_EQ(out.find(tag.substr(0, 256)), std::string::npos);
}

// The guard page turns the access into SIGSEGV and nothing else will do: a sanitizer reports it as
// SEGV and exits with its error code; a plain build dies of the signal without a word.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr const char* kFault = "SEGV on unknown address";
bool DiedOfTheFault(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }
#else
constexpr const char* kFault = "";
bool DiedOfTheFault(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV; }
#endif

TEST_F(MemoryDebuggerTest, OverrunAndUseAfterDeleteFault) {
    // Runs the death test's child by starting the test program anew instead of merely forking it,
    // which is the sound way when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Byte 15 is the last of the block and must be writable, so the death has to come from byte
    // 16, the first of the guard page. The pointer is volatile so that the compiler keeps both
    // writes.
    EXPECT_EXIT(
        {
            MemoryDebuggerInitializer init;
            volatile char* p = new (MemoryTag("overrun")) char[16];
            p[15] = 1;
            p[16] = 1;
        },
        DiedOfTheFault, kFault);
    // Here the first byte of the block is touched, which was valid before the delete: deleted
    // memory has to become inaccessible as a whole, not just past its end.
    EXPECT_EXIT(
        {
            MemoryDebuggerInitializer init;
            volatile char* p = new (MemoryTag("stale")) char[10];
            Delete(const_cast<char*>(p), true);
            p[0] = 1;
        },
        DiedOfTheFault, kFault);
}

TEST_F(MemoryDebuggerTest, ReportListsLeaksAndBadDeletesOnly) {
    int notTracked = 0;
    void* leak;
    void* freed;
    void* twice;
    void* mismatched;
    {
        MemoryDebuggerInitializer init;
        leak = operator new(24, MemoryTag("leak"));
        freed = operator new(40, MemoryTag("freed"));
        Delete(freed);
        twice = operator new(8, MemoryTag("twice"));
        Delete(twice);
        // The first delete was right and these two are both wrong, yet they share one row, as
        // ReadReport expects an address once.
        Delete(twice);
        Delete(twice);
        mismatched = operator new[](16, MemoryTag("mismatch"));
        Delete(mismatched, false);
        MemoryDebugger::Dealloc(&notTracked, nullptr, false, false);
        // Deleting null is allowed and must leave no row.
        Delete(nullptr);
    }
    EXPECT_EQ(MemoryDebugger::Instance(), nullptr);

    std::string header;
    std::map<std::string, Row> rows = ReadReport(dir, &header);
    EXPECT_EQ(header, "Message,File,Line,Bytes,Address,Additional Info");
    // The rows are the leak, the double delete, the mismatched delete and the invalid pointer.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[Hex(leak)].message, "Memory leak");
    EXPECT_EQ(rows[Hex(leak)].bytes, 24);
    EXPECT_EQ(rows[Hex(twice)].message, "Double delete");
    EXPECT_EQ(rows[Hex(twice)].bytes, 8);
    EXPECT_EQ(rows[Hex(mismatched)].message, "Vector new used with scalar delete");
    EXPECT_EQ(rows[Hex(mismatched)].bytes, 16);
    const Row& invalid = rows[Hex(&notTracked)];
    EXPECT_EQ(invalid.message, "Invalid Pointer Delete");
    EXPECT_EQ(invalid.bytes, 0);
    EXPECT_EQ(invalid.file, "??");
    EXPECT_EQ(invalid.line, 0);
    // The allocating instruction lies in this program.
    EXPECT_NE(rows[Hex(leak)].file.find("tests_core"), std::string::npos) << rows[Hex(leak)].file;
    EXPECT_EQ(rows.count(Hex(freed)), 0u);
    EXPECT_NE(notTracked + 1, 0);              // untouched
    static_cast<volatile char*>(leak)[23] = 1; // a leaked block stays usable
}

TEST_F(MemoryDebuggerTest, ScalarBlockDeletedAsArrayIsReported) {
    void* p;
    {
        MemoryDebuggerInitializer init;
        p = new (MemoryTag("scalar")) long;
        // The opposite mismatch to the one above: allocated as a single object, deleted as an
        // array.
        Delete(p, true);
    }
    std::map<std::string, Row> rows = ReadReport(dir);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[Hex(p)].message, "Scalar new used with vector delete");
}

TEST_F(MemoryDebuggerTest, CleanRunWritesOnlyTheHeaderLine) {
    {
        MemoryDebuggerInitializer init;
        void* p = operator new(100, MemoryTag("clean"));
        Delete(p);
    }
    // The header line is written even when there is nothing to report, so an existing file alone
    // does not mean trouble.
    EXPECT_EQ(dir.Read("DebugLog.csv"), "Message,File,Line,Bytes,Address,Additional Info\n");
}

TEST_F(MemoryDebuggerTest, LastInitializerEndsTheDebuggerAndALaterOneStartsAfresh) {
    EXPECT_EQ(MemoryDebuggerInitializer::s_count, 0);
    // Created on the heap so that its end can be placed by hand, after the inner one's.
    auto* outer = new MemoryDebuggerInitializer;
    MemoryDebugger* first = MemoryDebugger::Instance();
    ASSERT_NE(first, nullptr);
    {
        MemoryDebuggerInitializer inner;
        EXPECT_EQ(MemoryDebuggerInitializer::s_count, 2);
        EXPECT_EQ(MemoryDebugger::Instance(), first);
        // Leaked while two initializers are alive. The end of the inner one must not end the
        // debugger; the row appears once the outer one is deleted.
        void* leak = operator new(12, MemoryTag("first"));
        (void)leak;
    }
    EXPECT_EQ(MemoryDebugger::Instance(), first);
    delete outer;
    EXPECT_EQ(MemoryDebugger::Instance(), nullptr);
    EXPECT_EQ(ReadReport(dir).size(), 1u);

    { MemoryDebuggerInitializer again; }
    // A new run replaces the report, so the earlier leak is gone from it.
    EXPECT_EQ(ReadReport(dir).size(), 0u);
}

// The two forms fail as the standard ones do: the plain one throws, the nothrow one returns null.
TEST_F(MemoryDebuggerTest, WithoutADebuggerTrackedRequestsFail) {
    ASSERT_EQ(MemoryDebugger::Instance(), nullptr);
    EXPECT_THROW(operator new(8, MemoryTag("none")), std::bad_alloc);
    EXPECT_EQ(operator new[](8, std::nothrow, MemoryTag("none")), nullptr);
    // No memory need exist at this address, so reading a header in front of it could crash.
    Delete(reinterpret_cast<void*>(0x1000)); // nothing to record it in, nothing touched
}

TEST_F(MemoryDebuggerTest, TagHitsShowLastFramesCountsByText) {
    MemoryDebuggerInitializer init;
    MemoryDebugger& debugger = *MemoryDebugger::Instance();
    // Two arrays with the same text at different addresses: they have to be counted as one tag.
    char enemyA[] = "Enemy";
    char enemyB[] = "Enemy";
    std::vector<void*> blocks = {operator new(4, MemoryTag(enemyA)), operator new(4, MemoryTag(enemyB)),
                                                                     operator new(4, std::nothrow,
                                                                                  MemoryTag("Bullet"))};
    enemyA[0] = 'X'; // the debugger keeps its own copy

    auto hits = [&] {
        testing::internal::CaptureStdout();
        debugger.PrintTagHits();
        return testing::internal::GetCapturedStdout();
    };
    const std::string line = "+------------------------------------+\n";
    // The rows come in alphabetical order, not in the order of the requests. The padding is fixed,
    // so the helper fits one-digit counts.
    auto table = [&](int bullet, int enemy) {
        return "| Bullet: " + std::to_string(bullet) +
               "                           |\n| Enemy: " + std::to_string(enemy) + "                           |\n" +
               line;
    };
    // The tags are listed as soon as they are used, but their counts stay 0 until the frame ends.
    EXPECT_NE(hits().find(table(0, 0)), std::string::npos);
    debugger.EndFrame();
    std::string shown = hits();
    EXPECT_EQ(shown.rfind(line, 0), 0u);
    EXPECT_NE(shown.find("| Memory Debugger Tag Hits (frame "), std::string::npos);
    EXPECT_NE(shown.find(table(1, 2)), std::string::npos) << shown;
    debugger.EndFrame();
    // Nothing was requested in the second frame, so the counts fall back to 0 although the blocks
    // still exist.
    EXPECT_NE(hits().find(table(0, 0)), std::string::npos);
    for (void* p : blocks)
        Delete(p);
}

TEST_F(MemoryDebuggerTest, StatsShowLastFrameAndTheMaxima) {
    MemoryDebuggerInitializer init;
    MemoryDebugger& debugger = *MemoryDebugger::Instance();
    // The first frame has two allocations and one free, the second a single free. Delta Memory is
    // not lowered by frees: the first frame gives 10 + 20 = 30 in spite of the delete of 10 bytes,
    // and the second gives 0.
    void* a = operator new(10, MemoryTag("stats"));
    void* b = operator new(20, MemoryTag("stats"));
    Delete(a);
    debugger.EndFrame();
    Delete(b);
    debugger.EndFrame();

    testing::internal::CaptureStdout();
    debugger.PrintStats();
    const std::string shown = testing::internal::GetCapturedStdout();
    // The escape sequence moves the cursor to the top left, so each print draws over the one
    // before.
    EXPECT_EQ(shown.rfind("\x1b[0;0H+-----------------------------------+\n", 0), 0u);
    for (const char* expected : {"| Total Allocations: 0             |\n", "| Total Frees: 1                   |\n",
                                 "| Delta Memory: 0                  |\n", "| Max Delta Memory: 30              |\n",
                                 "| Max Total Allocations: 2         |\n", "| Max Total Frees: 1               |\n"})
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << shown;
}

TEST_F(MemoryDebuggerTest, DeletedBlocksStayKnownUntilReleased) {
    MemoryDebuggerInitializer init;
    MemoryDebugger& debugger = *MemoryDebugger::Instance();
    int local = 0;
    void* p = operator new(32, MemoryTag("known"));
    // Null counts as known, in keeping with its delete being no error.
    EXPECT_TRUE(debugger.IsKnownPointer(nullptr));
    EXPECT_TRUE(debugger.IsKnownPointer(p));
    EXPECT_FALSE(debugger.IsKnownPointer(&local));
    Delete(p);
    EXPECT_TRUE(debugger.IsKnownPointer(p));
    // Forgets the deleted blocks. Until then their addresses stay known, which is how a second
    // delete can be told from an invalid pointer.
    debugger.ReleaseBlocks();
    EXPECT_FALSE(debugger.IsKnownPointer(p));
}

TEST_F(MemoryDebuggerTest, TrackedRequestsFromSeveralThreads) {
    {
        MemoryDebuggerInitializer init;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([] {
                for (int i = 0; i < 50; ++i) {
                    auto* p = static_cast<char*>(operator new(64, MemoryTag("threads")));
                    p[63] = 1;
                    Delete(p);
                }
            });
        for (auto& thread : threads)
            thread.join();
        // Called after the joins, so all 4 * 50 = 200 requests fall into this one frame; an
        // unguarded counter could lose some.
        MemoryDebugger::Instance()->EndFrame();
        testing::internal::CaptureStdout();
        MemoryDebugger::Instance()->PrintStats();
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_NE(shown.find("| Total Allocations: 200 "), std::string::npos) << shown;
        EXPECT_NE(shown.find("| Total Frees: 200 "), std::string::npos) << shown;
    }
    EXPECT_EQ(ReadReport(dir).size(), 0u);
}

struct Throws {
    Throws() { throw std::runtime_error("no"); }
};

// When a constructor throws, the language calls the operator delete whose parameters match the
// placement new, here the one taking a MemoryTag. If that overload were missing, nothing would be
// called and the block would be reported as a leak. The array form needs its own, or the row would
// name a mismatch.
TEST_F(MemoryDebuggerTest, ConstructorThatThrowsGivesItsBlockBack) {
    {
        MemoryDebuggerInitializer init;
        EXPECT_THROW((void)new (MemoryTag("throws")) Throws, std::runtime_error);
        EXPECT_THROW((void)new (MemoryTag("throws")) Throws[2], std::runtime_error);
    }
    EXPECT_EQ(ReadReport(dir).size(), 0u);
}

// Both the copying and the moving assignment return the object on their left.
TEST(MiniDump, AssignmentsKeepNothing) {
    MiniDump a;
    MiniDump b;
    EXPECT_EQ(&(a = b), &a);
    EXPECT_EQ(&(a = std::move(b)), &a);
}

} // namespace
