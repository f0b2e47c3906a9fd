#include "GLEditorSession.h"

#include <string>

#include "editor/ContentBrowserPannel.h"
#include "editor/ImGuiPannel.h"

namespace {

// The attached editor with the content browser's rename field open on the "Scenes" folder. Keys go in
// through the callbacks the window holds, as the window system calls them.
class TextFieldKeys : public editorgl::GLEditorSession {
protected:
    TextFieldKeys() {
        windowWidth = 1920;
        windowHeight = 1080;
    }
    void SetUp() override {
        GLEditorSession::SetUp();
        if (HasFatalFailure())
            return;
        browser = layer->GetPannel()->GetContentBrowser();
        ASSERT_TRUE(browser->AtRoot());
        // As the context menu's "Rename Folder" leaves it: the browser focused, its field opened.
        ImGui::SetWindowPos("Content Browser", ImVec2(300.0f, 600.0f));
        ImGui::SetWindowSize("Content Browser", ImVec2(900.0f, 400.0f));
        ImGui::SetWindowFocus("Content Browser");
        browser->Select("Scenes");
        browser->StartRename();
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        ASSERT_NE(ImGui::GetActiveID(), 0u) << "the rename field takes the keys";
        key = glfwSetKeyCallback(window, nullptr);
        glfwSetKeyCallback(window, key);
        character = glfwSetCharCallback(window, nullptr);
        glfwSetCharCallback(window, character);
        ASSERT_NE(key, nullptr);
        ASSERT_NE(character, nullptr);
    }
    void Press(int code) { key(window, code, glfwGetKeyScancode(code), GLFW_PRESS, 0); }
    void Release(int code) { key(window, code, glfwGetKeyScancode(code), GLFW_RELEASE, 0); }
    void Tap(int code) {
        Press(code);
        Release(code);
    }
    void Type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c)
            character(window, static_cast<unsigned char>(*c));
    }
    // Enough frames for whatever waits.
    void Frames() {
        for (int frame = 0; frame < 8; ++frame)
            Frame();
    }
    const std::string& Field() { return browser->RenameBuffer(); }

    ContentBrowserPannel* browser = nullptr;
    GLFWkeyfun key = nullptr;
    GLFWcharfun character = nullptr;
};

} // namespace

// A key pressed and let go between two frames reaches the field, in order with the characters typed
// around it, however slow the frames are.
TEST_F(TextFieldKeys, APressAndReleaseWithinOneFrameReachTheField) {
    Type("abc");
    Frames();
    const std::string typed = Field();
    ASSERT_GE(typed.size(), 3u);
    ASSERT_EQ(typed.substr(typed.size() - 3), "abc");

    // Two BackSpace taps, each within a frame.
    Tap(GLFW_KEY_BACKSPACE);
    Frame();
    Tap(GLFW_KEY_BACKSPACE);
    Frame();
    Frames();
    EXPECT_EQ(Field(), typed.substr(0, typed.size() - 2));

    // Ctrl+A, then BackSpace, all between two frames: everything selected and deleted.
    Press(GLFW_KEY_LEFT_CONTROL);
    Tap(GLFW_KEY_A);
    Release(GLFW_KEY_LEFT_CONTROL);
    Tap(GLFW_KEY_BACKSPACE);
    Frames();
    EXPECT_EQ(Field(), "");

    // A character, BackSpace, a character: the first is deleted, the second stays.
    Type("x");
    Tap(GLFW_KEY_BACKSPACE);
    Type("y");
    Frames();
    EXPECT_EQ(Field(), "y");
}
