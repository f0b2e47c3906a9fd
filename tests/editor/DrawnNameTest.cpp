#include <gtest/gtest.h>

#include <imgui.h>

#include <string>

#include "editor/DrawnName.h"
#include "support/HeadlessImGui.h"

namespace {

struct Case {
    const char* name;
    const char* shown;
};

// ImGui's own font has Basic Latin and Latin-1 only.
const Case kCases[] = {
    {"Crate", "Crate"},
    {"Caf\xc3\xa9", "Caf\xc3\xa9"},
    {"\xe7\xae\xb1", "\\u7bb1"},
    {"Crate \xe2\x9c\x93", "Crate \\u2713"},
    {"\xf0\x9f\x98\x80!", "\\U0001f600!"},
    {"\xf4\x8f\xbf\xbf!", "\\U0010ffff!"},
    {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"a\xff"
     "b",
     "a\\xffb"},
    {"\xe7\xae", "\\xe7\\xae"},
    {"\xc0\xaf", "\\xc0\\xaf"},
    {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"two\nlines", "two\\u000alines"},
};

} // namespace

// In a frame with ImGui's own font: each character the font lacks is shown as its code, each byte
// that is no UTF-8 as its value; a name the font draws is shown as it is, from its own storage.
TEST(DrawnName, ShowsWhatTheFontLacksAsItsCode) {
    qwtest::HeadlessImGui imgui;
    ImGui::NewFrame();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown);
        const std::string name = c.name;
        EXPECT_EQ(std::string(DrawnName::Of(name)), c.shown);
        EXPECT_EQ(DrawnName::Drawable(name), name == c.shown);
        if (name == c.shown) {
            EXPECT_EQ(DrawnName::Of(name), name.c_str());
        }
    }
    ImGui::EndFrame();
}
