// The game played inside the editor's scene view, worked by the mouse through the window's events:
// the game's cursor is drawn under the pointer, and a click on a button the view shows presses it.
#include "GLEditorSession.h"

#include <set>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "editor/ImGuiPannel.h"
#include "editor/SceneViewPannel.h"
#include "ui/QWMenuManager.h"

namespace {

using editorgl::GLEditorSession;

class GameViewPointer : public GLEditorSession {
protected:
    void SetUp() override {
        windowWidth = 1920;
        windowHeight = 1080;
        GLEditorSession::SetUp();
    }
    void BeforeAttach() override { OpenInGame("Main Menu"); }

    // Where the view shows a point of the game's 1920 x 1080 frame, in window pixels.
    ImVec2 Shown(const vector2D& at) const {
        const glm::vec2 size = layer->mViewSize, centre = layer->mViewCenter;
        return ImVec2(centre.x + at.x * size.x / 1920.0f, centre.y - at.y * size.y / 1080.0f);
    }
    // The pointer over the window at `at`, for the editor and for the game.
    void Point(ImVec2 at) {
        Hover(at);
        events.cursorX = at.x;
        events.cursorY = at.y;
    }

    // The game's mouse comes in as the window's events do: after the system module has kept the last
    // frame's state, so that a button put down reads as pressed.
    struct WindowEvents : qwtest::ScriptedInputBackend {
        void NextFrame() override { buttons = nextButtons; }
        std::set<int> nextButtons;
    };
    WindowEvents events;
};

// The editor plays the title screen in its view, which is smaller than the window. The pointer on
// CREDITS as the view shows it: the game's cursor stands on CREDITS, and a click there goes to the
// credits (not to the settings).
TEST_F(GameViewPointer, AClickOnTheButtonTheViewShowsPressesIt) {
    QWSceneManager& scenes = *engine.Get<QWSceneManager>();
    ASSERT_EQ(scenes.GetCurrent(), "Main Menu");
    layer->mMaximizeOnPlay = false;
    layer->GetPannel()->GetSceneViewPannel()->Play();
    for (int frame = 0; frame < 600 && scenes.SwitchPending(); ++frame)
        Frame();
    ASSERT_FALSE(Time::IsFrozen());
    ASSERT_EQ(scenes.GetCurrent(), "Main Menu");
    ASSERT_LT(layer->mViewSize.x, 1900.0f) << "the view fills the window";

    ECS& menu = *scenes.GetScene("Main Menu")->GetECS();
    const vector2D credits = menu.GetComponent<Transform>(menu.EManager().GetIDByName("CreditsButton")).Translation();
    const unsigned cursor = menu.EManager().GetIDByName("Cursor");
    ASSERT_NE(cursor, 0u);
    auto* menus = engine.Get<QWMenuManager>();
    events.width = windowWidth;
    events.height = windowHeight;
    InputBackend::slot.Install(&events);
    Point(Shown(credits));
    for (int frame = 0; frame < 100 && !menus->MenuSwitchCooldownFinished(); ++frame)
        Frame();
    Frame();
    const vector2D drawn = menu.GetComponent<Transform>(cursor).Translation();
    EXPECT_NEAR(drawn.x, credits.x, 2.0f);
    EXPECT_NEAR(drawn.y, credits.y, 2.0f);

    events.nextButtons = {0};
    Frame();
    events.nextButtons.clear();
    Frame();
    ASSERT_TRUE(scenes.SwitchPending()) << "the click pressed no button";
    EXPECT_EQ(scenes.SwitchTarget(), "Credits");
}

} // namespace
