/*
 * Checks a memory manager that serves small requests from three chains of fixed-size blocks,
 * larger ones from a single arena, and what the arena cannot hold from the C heap. The tests reach
 * its internals through a derived type and compare pointers, offsets and table entries with exact
 * numbers. Those numbers hold because the fixture starts the manager before a test and shuts it
 * down afterwards, so blocks are cut from an empty arena. The manager's state is shared by the
 * whole process, so a test without the fixture has to shut it down itself.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "core/MemoryManager.h"

namespace {

// The using-declarations make these inherited names public here. They are called on the type
// itself, so no Probe object is made and the state reached is that of MemoryManager.
struct Probe : MemoryManager {
    using MemoryManager::Alloc;
    using MemoryManager::Arena;
    using MemoryManager::Defragment;
    using MemoryManager::Free;
    using MemoryManager::SizeClass;
};

constexpr std::uint32_t kData = 982976;

std::uint32_t OffsetOf(const void* p) {
    return static_cast<std::uint32_t>(static_cast<const unsigned char*>(p) - Probe::Arena()->DataStart());
}

std::string WithoutColours(const std::string& text) {
    return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

class MemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override { MemoryManager::Init(); }
    void TearDown() override {
        MemoryManager::EnableLogging(false);
        MemoryManager::Shutdown();
    }
};

TEST_F(MemoryManagerTest, RequestsGoToTheirSizeClassOrThePool) {
    struct Case {
        std::uint64_t size;
        int sizeClass; // -1: the arena
    };
    // The sizes stand on both sides of each limit: 12 is the last for class 0, 28 for class 1 and
    // 60 for class 2, while 61 goes to the arena. A request for 0 bytes still gets a block.
    for (Case c : {Case{0, 0}, Case{12, 0}, Case{13, 1}, Case{28, 1}, Case{29, 2}, Case{60, 2}, Case{61, -1}}) {
        SCOPED_TRACE(c.size);
        void* p = Probe::Alloc(c.size, {});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Probe::SizeClass(k)->Contains(p), k == c.sizeClass);
        EXPECT_EQ(Probe::Arena()->IsAllocated(p), c.sizeClass == -1);
        Probe::Free(p);
        EXPECT_FALSE(Probe::Arena()->IsAllocated(p));
    }
}

TEST_F(MemoryManagerTest, PoolBlocksAreCutFromTheEndAndAlignedForAnyType) {
    // The range {4, 982976} ends at offset 982980; a block keeps 4 bytes beyond the request and
    // moves down to the next multiple of the alignment.
    struct Case {
        std::uint64_t size;
        std::uint32_t offset;
        std::uint32_t blockSize;
    };
    // For 100 bytes, 982980 - 104 = 982876 moves down to 982864, so the block takes 982980 -
    // 982864 = 116. For 96 bytes, 982980 - 100 = 982880 is already a multiple of 16 and nothing is
    // lost to padding.
    for (Case c : {Case{100, 982864, 116}, Case{101, 982864, 116}, Case{96, 982880, 100}, Case{61, 982912, 68}}) {
        SCOPED_TRACE(c.size);
        void* p = Probe::Alloc(c.size, {});
        const PoolBlock* block = Probe::Arena()->FindBlock(p);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(OffsetOf(p), c.offset);
        EXPECT_EQ(block->offset, c.offset);
        EXPECT_EQ(block->size, c.blockSize);
        EXPECT_STREQ(block->type, "???");
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(Probe::Arena()->FreeEntry(0).size, kData - c.blockSize);
        Probe::Free(p);
        EXPECT_EQ(Probe::Arena()->FreeEntry(0).size, kData);
    }
}

TEST_F(MemoryManagerTest, EveryPoolBlockIsAlignedAndInsideTheDataArea) {
    std::vector<void*> blocks;
    for (std::uint64_t size = 61; size < 400; size += 7) {
        void* p = Probe::Alloc(size, {});
        ASSERT_TRUE(Probe::Arena()->Owns(p));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        EXPECT_LE(static_cast<unsigned char*>(p) + size, Probe::Arena()->DataEnd());
        blocks.push_back(p);
    }
    for (void* p : blocks)
        Probe::Free(p);
    Probe::Defragment();
    EXPECT_EQ(Probe::Arena()->TotalFree(), kData);
}

TEST_F(MemoryManagerTest, OnlyA76ByteRequestIsLabelledTexture) {
    for (std::uint64_t size : {75u, 76u, 77u}) {
        void* p = Probe::Alloc(size, {});
        EXPECT_STREQ(Probe::Arena()->FindBlock(p)->type, size == 76 ? "Texture" : "???");
        Probe::Free(p);
    }
}

TEST_F(MemoryManagerTest, FreedBlockComesBackAtTheSameAddress) {
    void* first = Probe::Alloc(100, {});
    Probe::Free(first);
    // The freed block has joined the range it was cut from, so the same sum gives the same offset
    // again.
    EXPECT_EQ(Probe::Alloc(100, {}), first);
    Probe::Free(first);
}

// A range has to be larger than the block it gives, not merely as large. The arena is filled until
// the largest range left has 116 bytes; then a block of 116 and one of 100 are requested.
TEST_F(MemoryManagerTest, ARangeOfExactlyTheNeededSizeIsPassedOver) {
    PoolAllocator& arena = *Probe::Arena();
    void* last = Probe::Alloc(100, {});    // {982864, 116}
    void* rest = Probe::Alloc(982844, {}); // {16, 982848}: the first range keeps 12 bytes
    ASSERT_EQ(OffsetOf(rest), 16u);
    ASSERT_EQ(arena.FreeEntry(0).size, 12u);
    Probe::Free(last); // a range of 116 bytes of its own
    ASSERT_EQ(arena.LargestFreeBlock(), 116u);

    void* heap = Probe::Alloc(100, {}); // needs exactly 116
    // Neither the 116 bytes nor the other 12 will do, so the request goes to the heap although it
    // would fit to the byte.
    EXPECT_FALSE(arena.Owns(heap));
    Probe::Free(heap);

    void* smaller = Probe::Alloc(96, {}); // needs 100
    EXPECT_EQ(OffsetOf(smaller), 982880u);
    Probe::Free(smaller);
    Probe::Free(rest);
    Probe::Defragment();
    EXPECT_EQ(arena.LargestFreeBlock(), kData);
}

TEST_F(MemoryManagerTest, AllocatedEntriesAreReusedBeforeTheTableGrows) {
    PoolAllocator& arena = *Probe::Arena();
    void* a = Probe::Alloc(100, {});
    void* b = Probe::Alloc(200, {});
    void* c = Probe::Alloc(300, {});
    EXPECT_EQ(arena.AllocatedCount(), 3u);
    Probe::Free(b);
    // Offset 0 marks an entry as empty; no block can have it, because the free range begins at 4.
    EXPECT_EQ(arena.AllocatedEntry(1).offset, 0u);
    void* d = Probe::Alloc(50 + 30, {});
    EXPECT_EQ(arena.FindBlock(d), &arena.AllocatedEntry(1));
    EXPECT_EQ(arena.AllocatedCount(), 3u);
    void* e = Probe::Alloc(90, {});
    EXPECT_EQ(arena.FindBlock(e), &arena.AllocatedEntry(3));
    for (void* p : {a, c, d, e})
        Probe::Free(p);
}

TEST_F(MemoryManagerTest, DefragmentJoinsARangeThatLiesEarlierOnTheNextCall) {
    PoolAllocator& arena = *Probe::Arena();
    void* a = Probe::Alloc(100, {}); // at the end
    void* b = Probe::Alloc(100, {}); // just before a
    Probe::Free(a);                  // free entry 1
    Probe::Free(b);                  // free entry 2: joins the first range, which then ends where entry 1 begins
    // b lay from 982752 to 982864, so the first range now runs from 4 to 982864, which is 982860
    // bytes. The 116 bytes of a follow directly but still form a range of their own, which is why
    // the total is already complete.
    EXPECT_EQ(arena.LargestFreeBlock(), kData - 116);
    EXPECT_EQ(arena.TotalFree(), kData);
    Probe::Defragment();
    EXPECT_EQ(arena.LargestFreeBlock(), kData);
}

TEST_F(MemoryManagerTest, WhatTheArenaCannotHoldComesFromTheHeap) {
    void* big = Probe::Alloc(1000000, {});
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(Probe::Arena()->Owns(big));
    static_cast<unsigned char*>(big)[999999] = 1;
    Probe::Free(big); // back to the C heap; the sanitizer would object to anything else
}

TEST_F(MemoryManagerTest, PointersThatMatchNoBlockAreIgnored) {
    PoolAllocator& arena = *Probe::Arena();
    void* p = Probe::Alloc(100, {});
    Probe::Free(static_cast<unsigned char*>(p) + 8); // inside a block
    // Emptied table entries hold offset 0 as well, so this address must not be taken for one of
    // them.
    Probe::Free(arena.DataStart());                  // offset 0
    Probe::Free(arena.DataEnd());                    // the block tables
    Probe::Free(nullptr);
    EXPECT_TRUE(arena.IsAllocated(p));
    EXPECT_EQ(arena.TotalFree(), kData - 116);
    Probe::Free(p);
}

TEST_F(MemoryManagerTest, ASizeClassGrowsByWholePagesAndReusesFreedBlocks) {
    FixedAllocator& chain = *Probe::SizeClass(0);
    std::vector<void*> blocks;
    // A page holds 100 blocks, so this loop fills the first one and the next request has to add a
    // second.
    for (int i = 0; i < 100; ++i)
        blocks.push_back(Probe::Alloc(8, {}));
    EXPECT_EQ(chain.Next(), nullptr);
    void* extra = Probe::Alloc(8, {});
    ASSERT_NE(chain.Next(), nullptr);
    EXPECT_EQ(chain.Next()->BlockSize(), 16u);
    EXPECT_EQ(chain.Next()->BlockCount(), 100u);
    EXPECT_TRUE(chain.Next()->PageContains(extra));
    EXPECT_FALSE(chain.PageContains(extra));

    Probe::Free(blocks[42]);
    // The block comes from the first page again, although the second still has 99 free.
    EXPECT_EQ(Probe::Alloc(8, {}), blocks[42]);
    // A block written to its last byte stays clear of its neighbour.
    static_cast<unsigned char*>(blocks[0])[15] = 0xAB;
    EXPECT_EQ(static_cast<unsigned char*>(blocks[1]) - static_cast<unsigned char*>(blocks[0]), 16);
}

// Runs without the fixture because its SetUp would call Init. The first Shutdown makes sure the
// manager is down, whatever ran before; the second round shows that it also starts by itself after
// being used and shut down.
TEST(MemoryManager, InitialisesOnFirstUseAndAgainAfterShutdown) {
    MemoryManager::Shutdown();
    for (int round = 0; round < 2; ++round) {
        void* p = MemoryManager::newP(100, {});
        ASSERT_NE(Probe::Arena(), nullptr);
        EXPECT_TRUE(Probe::Arena()->IsAllocated(p));
        MemoryManager::deleteP(p);
        void* q = MemoryManager::newA(8, {});
        EXPECT_TRUE(Probe::SizeClass(0)->Contains(q));
        MemoryManager::deleteA(q);
        MemoryManager::Shutdown();
        EXPECT_EQ(Probe::Arena(), nullptr);
    }
}

TEST_F(MemoryManagerTest, LoggingWritesOneLinePerRequest) {
    MemoryManager::EnableLogging(true);
    testing::internal::CaptureStdout();
    void* p = MemoryManager::newP(100, {});
    void* q = MemoryManager::newA(20, {});
    MemoryManager::deleteA(q);
    MemoryManager::deleteP(nullptr);
    MemoryManager::EnableLogging(false);
    // Logging is off by now, so this call must add no line to the captured text.
    MemoryManager::deleteP(p);
    std::fflush(stdout);
    const std::string out = WithoutColours(testing::internal::GetCapturedStdout());
    char expectedDelete[64];
    std::snprintf(expectedDelete, sizeof expectedDelete, "delete [] 0x%" PRIXPTR "\n",
                  reinterpret_cast<std::uintptr_t>(q));
    EXPECT_EQ(out, "new 100\nnew [] 20\n" + std::string(expectedDelete) + "delete 0x0\n");
}

TEST_F(MemoryManagerTest, LeakReportListsLivePoolBlocks) {
    testing::internal::CaptureStdout();
    MemoryManager::PrintLeaks();
    std::string fresh = WithoutColours(testing::internal::GetCapturedStdout());
    const std::string dashes(70, '-');
    std::string expected;
    for (int n = 1; n <= 3; ++n)
        expected += "\nPRINTING ALL ALLOCATED BLOCKS IN FSA" + std::to_string(n) +
                    "\n=====================================\nPage 0\n" + dashes + "\n[No leaks detected]\n" + dashes +
                    "\n";
    expected += "\nPRINTING ALL ALLOCATED BLOCKS IN POOL\n=====================================\n"
                "[No leaks detected]\n";
    EXPECT_EQ(fresh, expected);

    void* p = Probe::Alloc(76, {});
    testing::internal::CaptureStdout();
    MemoryManager::PrintLeaks();
    std::string leaking = WithoutColours(testing::internal::GetCapturedStdout());
    EXPECT_NE(leaking.find("\tLeak detected at Adress: "), std::string::npos);
    // 76 + 4 = 80 bytes below 982980 is 982900, which moves down to 982896; 982980 - 982896 gives
    // the size 84.
    EXPECT_NE(leaking.find(" offset: 982896 size: 84 type: Texture\n"), std::string::npos) << leaking;
    // The size classes still report no leaks, so the search text includes the end of the pool
    // heading to test that section alone.
    EXPECT_EQ(leaking.find("POOL\n=====================================\n[No leaks"), std::string::npos);
    Probe::Free(p);
}

} // namespace
