#include <gtest/gtest.h>

#include "core/ContentName.h"

TEST(ContentName, OnlyPlainNamesAreAccepted) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"Player", true},       {"UI_Button", true},      {"level 2.v1", true}, {"", false},
        {"../Player", false},   {"..", false},            {"a..b", false},      {"sub/Player", false},
        {"/etc/passwd", false}, {"sub\\Player", false},   {"C:\\x", false},     {"Player/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContentName::IsPlain(c.name), c.plain) << c.name;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ContentName::Accept(c.name, "texture", "Data/Objects/Crate.json"), c.plain) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.plain)
            EXPECT_EQ(out, "") << c.name;
        else
            EXPECT_EQ(out, "Refused texture \"" + c.name +
                               "\" in Data/Objects/Crate.json: only a plain file name is accepted\n")
                << c.name;
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ContentName::Accept("../x", "animation file", ""));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Refused animation file \"../x\": only a plain file name is accepted\n");
}
