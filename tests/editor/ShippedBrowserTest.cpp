#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ShippedEditorFixture.h"
#include "editor/ContentBrowserPannel.h"

using edtest::ShippedEditorTest;

namespace {

// The editor over the shipped content, its "Content Browser" large and clear of the other windows.
class ShippedBrowserTest : public ShippedEditorTest {
protected:
    void SetUp() override {
        ShippedEditorTest::SetUp();
        Browser().Refresh();
        ImGui::SetWindowPos("Content Browser", ImVec2(920.0f, 520.0f));
        ImGui::SetWindowSize("Content Browser", ImVec2(460.0f, 420.0f));
        Frame();
    }

    ContentBrowserPannel& Browser() { return *editor.Host().GetContentBrowser(); }
    // The names of a folder of the shipped content, as the browser lists them unfiltered.
    static std::vector<std::string> Shipped(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(qwtest::SourceDir()) / folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    // Two clicks on the first entry of the grid, taken as a double click.
    void DoubleClickFirstEntry() {
        ImGuiWindow* window = ImGui::FindWindowByName("Content Browser");
        const float x = window->Pos.x + window->WindowPadding.x + 30.0f;
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        float y = window->Pos.y + 40.0f;
        for (; y < window->Pos.y + window->Size.y; y += 4.0f) {
            Frame(ImVec2(x, y));
            if (g.HoveredId != 0 && g.HoveredWindow == window)
                break;
        }
        ASSERT_LT(y, window->Pos.y + window->Size.y) << "no entry in the grid";
        const ImVec2 icon(x, y + 10.0f);
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDoubleClickTime = 60.0f;
        Frame(icon);
        Frame(icon, true);
        Frame(icon);
        Frame(icon, true);
        Frame(icon);
        Frame(icon);
    }
};

} // namespace

// A search that found a folder is not carried into it: entered with a double click, the folder shows
// every entry it holds; the same going back.
TEST_F(ShippedBrowserTest, EnteringOrLeavingAFolderEmptiesTheSearch) {
    ASSERT_TRUE(Browser().AtRoot());
    Type("Content Browser", "##searchbar", "Objects", false);
    ImGui::ClearActiveID();
    Frame();
    ASSERT_EQ(Browser().VisibleNames(), (std::vector<std::string>{"Objects"}));

    DoubleClickFirstEntry();
    ASSERT_EQ(Browser().CurrentFolder().filename(), "Objects");
    EXPECT_EQ(Sorted(Browser().VisibleNames()), Shipped("Data/Objects"));
    EXPECT_STREQ(ContentBrowserPannel::Filter().InputBuf, "");

    Type("Content Browser", "##searchbar", "Crate", false);
    ImGui::ClearActiveID();
    Frame();
    ASSERT_EQ(Browser().VisibleNames(), (std::vector<std::string>{"Crate.json"}));
    Press("Content Browser", {}, "Back");
    ASSERT_TRUE(Browser().AtRoot());
    EXPECT_EQ(Sorted(Browser().VisibleNames()), Shipped("Data"));
}
