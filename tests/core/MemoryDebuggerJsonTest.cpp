/*
 * Checks that a RapidJSON document can be parsed and queried both without a MemoryDebugger and
 * while one runs. The same lookups serve both tests; the second also expects that neither they nor
 * a placement new into a local buffer is counted or reported.
 */
#include <gtest/gtest.h>

#include "core/MemoryDebugger.h"
#include "support/TempDir.h"

// The missing-member lookup must reach its own static null value; this file's own allocator type
// keeps its RapidJSON instantiations apart from the rest of the program.
#define RAPIDJSON_ASSERT(x) ((void)0)
#include <rapidjson/document.h>

namespace {

struct LocalAllocator : rapidjson::CrtAllocator {};
using Document =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<LocalAllocator>, LocalAllocator>;

void ParseAndLookUp() {
    Document doc;
    doc.Parse(R"({"name": "Wisp", "hp": 3, "tags": ["a", "b"]})");
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["name"].GetString(), "Wisp");
    EXPECT_EQ(doc["hp"].GetInt(), 3);
    EXPECT_EQ(doc["tags"].Size(), 2u);
    // RapidJSON asserts on an absent key before it returns a null value, so this line depends on
    // the assert being switched off above.
    EXPECT_TRUE(doc["missing"].IsNull());
}

TEST(MemoryDebuggerJson, MissingMemberLookupWorksWithoutADebugger) {
    ASSERT_EQ(MemoryDebugger::Instance(), nullptr);
    ParseAndLookUp();
}

TEST(MemoryDebuggerJson, PlacementIntoABufferIsNoTrackedAllocation) {
    qwtest::TempDir dir;
    // DebugLog.csv is written to the working directory, hence the temporary one.
    qwtest::ScopedCwd cwd(dir.Path());
    {
        MemoryDebuggerInitializer init;
        ParseAndLookUp();
        alignas(int) char buffer[sizeof(int)];
        int* value = new (buffer) int(7);
        EXPECT_EQ(static_cast<void*>(value), static_cast<void*>(buffer));
        // PrintStats shows the last finished frame, so the frame has to end first.
        MemoryDebugger::Instance()->EndFrame();
        testing::internal::CaptureStdout();
        MemoryDebugger::Instance()->PrintStats();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("| Total Allocations: 0 "), std::string::npos);
    }
    EXPECT_EQ(dir.Read("DebugLog.csv"), "Message,File,Line,Bytes,Address,Additional Info\n");
}

} // namespace
