#include "GLEditorSession.h"

#include <string>
#include <vector>

#include "editor/ContentBrowserPannel.h"
#include "editor/ImGuiPannel.h"

namespace {

// The attached editor at 1920 x 1080, its content browser at the content root.
class ContentBrowserSession : public editorgl::GLEditorSession {
protected:
    ContentBrowserSession() {
        windowWidth = 1920;
        windowHeight = 1080;
    }
    // Two clicks at `at` in consecutive frames, taken as a double click however long a frame takes.
    void DoubleClick(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        const float before = io.MouseDoubleClickTime;
        io.MouseDoubleClickTime = 60.0f;
        Hover(at);
        Frame();
        Frame(true);
        Frame();
        Frame(true);
        Frame();
        Frame();
        io.MouseDoubleClickTime = before;
    }
};

} // namespace

// A double click on an entry's icon or on its label enters the folder: the icon and its label are one
// entry.
TEST_F(ContentBrowserSession, DoubleClickOnAFoldersIconOrLabelEntersIt) {
    ContentBrowserPannel& browser = *layer->GetPannel()->GetContentBrowser();
    ASSERT_TRUE(browser.AtRoot());
    const std::vector<std::string> shown = browser.VisibleNames();
    ASSERT_FALSE(shown.empty());
    const std::string first = shown.front();
    const std::filesystem::path root = browser.CurrentFolder();
    ImGuiWindow* window = ImGui::FindWindowByName("Content Browser");
    ASSERT_TRUE(window != nullptr && window->Active);

    // The first entry's icon: the pointer walks down the grid's left column until a widget is under
    // it, then on until it leaves the icon, where the label starts.
    const float x = window->Pos.x + window->WindowPadding.x + 30.0f;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    float iconTop = -1.0f, iconBottom = -1.0f;
    for (float y = window->Pos.y + 40.0f; y < window->Pos.y + window->Size.y && iconBottom < 0.0f; y += 4.0f) {
        Hover(ImVec2(x, y));
        Frame();
        if (iconTop < 0.0f && g.HoveredId != 0)
            iconTop = y;
        else if (iconTop >= 0.0f && g.HoveredId == 0)
            iconBottom = y;
    }
    ASSERT_GE(iconTop, 0.0f) << "no icon in the grid's left column";
    ASSERT_GE(iconBottom, 0.0f);
    ASSERT_EQ(browser.Entries().front().name, first);
    ASSERT_TRUE(browser.Entries().front().folder) << first;

    struct Case {
        const char* where;
        float y;
    };
    const Case cases[] = {
        {"the icon", (iconTop + iconBottom) / 2.0f},
        {"the label", iconBottom + 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        DoubleClick(ImVec2(x, c.y));
        EXPECT_EQ(browser.CurrentFolder(), root / first);
        if (!browser.AtRoot())
            browser.Back();
        Frame();
        ASSERT_TRUE(browser.AtRoot());
    }
}
