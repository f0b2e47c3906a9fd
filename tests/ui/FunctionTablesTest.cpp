#include <gtest/gtest.h>

#include "ui/ButtonFunction.h"
#include "game/hud/UIFunction.h"

namespace {

// Content may name functions that do not exist: the lookups must say so rather than fail.
TEST(FunctionTables, UnknownNamesGiveNothing) {
    ButtonFunction::Instance();
    ButtonFunction::Init();
    UIFunction::Instance();
    UIFunction::Init();
    EXPECT_EQ(ButtonFunction::GetFunc("NoSuchFunction"), nullptr);
    EXPECT_FALSE(UIFunction::GetUpdateFunc("NoSuchFunction"));
    EXPECT_FALSE(UIFunction::GetPositionFunc(""));
}

} // namespace
