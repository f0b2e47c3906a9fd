/*
 * Runs Stream against small files in a temporary directory, checking what each read returns and
 * what is left on disk after writes. Reads never report an error by themselves here: bad text, end
 * of file and a missing file all come back as zero, false or an empty string.
 */
#include <gtest/gtest.h>

#include "core/Stream.h"
#include "support/TempDir.h"

namespace {

TEST(Stream, ReadsTokensOfEachKind) {
    qwtest::TempDir dir;
    const auto path = dir.Write("data.txt", "42 -3.5 1 0 ff word zz");
    Stream s;
    s.Open(path.string(), 1);
    EXPECT_EQ(s.ReadInt(), 42);
    EXPECT_FLOAT_EQ(s.ReadFloat(), -3.5f);
    EXPECT_TRUE(s.ReadBoolean());
    EXPECT_FALSE(s.ReadBoolean());
    EXPECT_EQ(s.ReadHex(), 255u);
    std::string token;
    EXPECT_EQ(s >> token, "word");
    EXPECT_EQ(token, "word");
    // Starts at 7 so that the zero below proves a failed parse overwrites the variable.
    unsigned int hex = 7;
    EXPECT_EQ(s >> hex, 0u); // no hexadecimal digits
    EXPECT_EQ(hex, 0u);
    EXPECT_EQ(s.ReadInt(), 0); // end of file
    EXPECT_EQ(s.ReadToken(), "");
}

TEST(Stream, WrongFormGivesEmptyValues) {
    qwtest::TempDir dir;
    const auto path = dir.Write("data.txt", "abc");
    Stream s(path.string());
    int value = 9;
    EXPECT_EQ(s >> value, 0);
    EXPECT_EQ(value, 0);
}

TEST(Stream, FailedOpenAndNoFileReadEmpty) {
    qwtest::TempDir dir;
    Stream missing;
    missing.Open((dir.Path() / "missing.txt").string(), 1);
    // A failed open still leaves a file object in its fail state, while a stream that was never
    // opened has none; the loop holds both to the same results.
    ASSERT_NE(missing.File(), nullptr);
    EXPECT_TRUE(missing.File()->fail());
    Stream none;
    EXPECT_EQ(none.File(), nullptr);
    for (Stream* s : {&missing, &none}) {
        EXPECT_EQ(s->ReadInt(), 0);
        EXPECT_EQ(s->ReadFloat(), 0.0f);
        EXPECT_FALSE(s->ReadBoolean());
        EXPECT_EQ(s->ReadToken(), "");
        EXPECT_EQ(s->ReadHex(), 0u);
        EXPECT_TRUE(s->WriteToken("x"));
        s->Close();
    }
}

TEST(Stream, WriteTruncatesAndCopiesShareTheFile) {
    qwtest::TempDir dir;
    const auto path = dir.Write("out.txt", "old content that is long");
    Stream s;
    s.OpenTruc(path.string());
    Stream copy = s;
    EXPECT_TRUE(s << "ab");
    EXPECT_TRUE(copy.WriteToken("cd"));
    EXPECT_EQ(copy.File(), s.File());
    // Closing before the read puts buffered text on disk, and one Close serves both copies because
    // they share the file and its write position.
    s.Close();
    EXPECT_EQ(dir.Read("out.txt"), "abcd");
}

TEST(Stream, IntegerModesMapToFlags) {
    EXPECT_EQ(Stream::ModeFromInt(1), StreamMode::In);
    EXPECT_EQ(Stream::ModeFromInt(2 | 16), StreamMode::Out | StreamMode::Trunc);
    // The bits add up to 47 and each maps to its own flag; 0x40 below matches none of them and
    // gives None.
    EXPECT_EQ(Stream::ModeFromInt(1 | 2 | 4 | 8 | 32),
              StreamMode::In | StreamMode::Out | StreamMode::Ate | StreamMode::App | StreamMode::Binary);
    EXPECT_EQ(Stream::ModeFromInt(0x40), StreamMode::None);
}

TEST(Stream, AppendModeKeepsContent) {
    qwtest::TempDir dir;
    const auto path = dir.Write("log.txt", "a");
    Stream s;
    s.Open(path.string(), StreamMode::Out | StreamMode::App);
    s << "b";
    s.Close();
    EXPECT_EQ(dir.Read("log.txt"), "ab");
}

} // namespace
