#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/QWTutorialManager.h"
#include "game/ability/BehaviourWisp.h"
#include "game/barriers/FlowWorld.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "game/tutorial/BehaviourTutorial.h"

namespace {

// Three tutorial areas along the ground, numbered 0, 1 and 2 by the map, and the wisp parked high
// above them. The wisp is moved onto an area for a frame at a time, as if following the player.
class TutorialWorld : public flowtest::FlowWorld {
protected:
    struct Hint {
        const char* name;
        float x;
        int number;
        const char* line;
        const char* padLine;
    };
    static constexpr Hint kHints[] = {
        {"Hint0", -300.0f, 0, "Press Space to jump", "Press A to jump"},
        {"Hint1", 0.0f, 1, "Press Shift to dash", "Press B to dash"},
        {"Hint2", 300.0f, 2, "Press Q to switch element", "Press Y to switch element"},
    };

    void SetUp() override {
        for (const Hint& hint : kHints)
            entries += Entry(hint.name, "Hint", hint.x, -160.0f);
        entries += Entry("Wisp", "Spark", 0.0f, 300.0f, 10.0f, 10.0f);
        Load();
        for (const Hint& hint : kHints) {
            auto& tutorial = Get<BehaviourTutorial>(hint.name);
            tutorial.SetLine(hint.line);
            tutorial.SetGamepadLine(hint.padLine);
            tutorial.SetOrderNumber(hint.number);
        }
    }
    BehaviourWisp& Wisp() { return Get<BehaviourWisp>("Wisp"); }
    // The wisp flies into the area at x for a frame and back up for another.
    void Visit(float x) {
        At("Wisp") = vector2D(x, -160.0f);
        Frame();
        At("Wisp") = vector2D(0.0f, 300.0f);
        Frame();
    }
    bool Present(const char* name) { return Named(name) != 0 && !ecs->EntityIsDestroyed(Named(name)); }
};

TEST_F(TutorialWorld, TheWispSpeaksTheHintsInOrderAndEachAreaOnce) {
    Visit(300.0f); // two steps ahead: silent, and it stays
    EXPECT_TRUE(Wisp().SpokenLines().empty());
    EXPECT_TRUE(Present("Hint2"));

    Visit(-300.0f);
    EXPECT_EQ(Wisp().SpokenLines(), (std::vector<std::string>{"Press Space to jump"}));
    EXPECT_EQ(Wisp().Line(), "Press Space to jump");
    EXPECT_EQ(Wisp().GamepadLine(), "Press A to jump");
    EXPECT_NEAR(Wisp().SpeechTimer(), 8.0f - 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(Wisp().GetTutorialStep(), 0);
    EXPECT_FALSE(Present("Hint0"));

    Visit(300.0f); // still two ahead of step 0
    Visit(-300.0f);
    EXPECT_EQ(Wisp().SpokenLines().size(), 1u);
    EXPECT_TRUE(Present("Hint2"));

    Visit(0.0f);
    Visit(300.0f);
    EXPECT_EQ(Wisp().SpokenLines(),
              (std::vector<std::string>{"Press Space to jump", "Press Shift to dash", "Press Q to switch element"}));
    EXPECT_EQ(Wisp().GetTutorialStep(), 2);
    EXPECT_FALSE(Present("Hint1"));
    EXPECT_FALSE(Present("Hint2"));
    EXPECT_FALSE(cutscenes.CutsceneActive());
}

// A hint stays up while the wisp stays in its area, however long; its 8 seconds run from the frame
// the wisp leaves. The area itself is gone at once, and is not spoken again.
TEST_F(TutorialWorld, AHintStaysWhileTheWispStaysInItsAreaAndEndsEightSecondsAfterItLeaves) {
    // The wisp kept at (x, y) for `seconds` of frames.
    const auto stay = [&](float x, float y, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            At("Wisp") = vector2D(x, y);
            Frame();
        }
    };
    stay(-300.0f, -160.0f, 12.0f);
    EXPECT_EQ(Wisp().ShownLine(), "Press Space to jump");
    EXPECT_TRUE(Wisp().HoldingLine());
    EXPECT_FALSE(Present("Hint0"));
    EXPECT_EQ(Wisp().SpokenLines().size(), 1u);

    stay(0.0f, 300.0f, 7.0f);
    EXPECT_EQ(Wisp().ShownLine(), "Press Space to jump");
    EXPECT_FALSE(Wisp().HoldingLine());
    stay(0.0f, 300.0f, 2.0f);
    EXPECT_EQ(Wisp().ShownLine(), "");
    stay(-300.0f, -160.0f, 1.0f);
    EXPECT_EQ(Wisp().ShownLine(), "");
    EXPECT_EQ(Wisp().SpokenLines().size(), 1u);
}

TEST_F(TutorialWorld, AnAreaStartsItsCutsceneWhenItSpeaksAndOnlyTheWispCanTriggerIt) {
    cutscenes.AddCutscene("Runeflare");
    Get<BehaviourCutsceneMachine>("Hint1").SetCutsceneName("Runeflare");
    // The player, or anything that is not the wisp, changes nothing.
    Get<BehaviourTutorial>("Hint0").OnCollide(&Get<Collider>("Player"));
    Get<BehaviourTutorial>("Hint0").OnCollide(nullptr);
    Frame();
    EXPECT_TRUE(Present("Hint0"));
    EXPECT_TRUE(Wisp().SpokenLines().empty());

    Visit(0.0f); // number 1 speaks at step 0
    EXPECT_EQ(Wisp().GetTutorialStep(), 1);
    EXPECT_TRUE(cutscenes.CutsceneActive("Runeflare"));
    EXPECT_EQ(Posted("TO_BATTLE_BGM"), 1u);
    Visit(-300.0f); // number 0 is neither the step (1) nor the next one
    EXPECT_TRUE(Present("Hint0"));
    EXPECT_EQ(Wisp().GetTutorialStep(), 1);
}

TEST(TutorialManager, AsksOnlyPromptsThatAreNotDoneAndSkipsOnesWithoutACheck) {
    QWTutorialManager tutorials;
    tutorials.Update(); // nothing registered
    EXPECT_TRUE(tutorials.Tutorials().empty());
    int asked = 0;
    bool ready = false;
    tutorials.Tutorials()["ReloadTutorial"].check = [&] {
        ++asked;
        return ready;
    };
    tutorials.Tutorials()["PickupTutorial"]; // no check at all
    tutorials.Tutorials()["Unlisted"].check = []() -> bool { throw std::logic_error("not one of the five"); };
    EXPECT_NO_THROW(tutorials.Update());
    ready = true;
    tutorials.Update();
    tutorials.Update();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(tutorials.Tutorials()["ReloadTutorial"].done);
    EXPECT_FALSE(tutorials.Tutorials()["PickupTutorial"].done);
    tutorials.SetTutorialFlag(true);
    EXPECT_TRUE(tutorials.GetTutorialFlag());
    tutorials.Shutdown();
    EXPECT_TRUE(tutorials.Tutorials().empty());
}

} // namespace
