#include <set>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "core/ScriptedInputBackend.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/screens/BehaviourFade.h"
#include "game/screens/BehaviourSplashScreen.h"
#include "graphics/Sprite.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "support/StoreTest.h"

namespace {

constexpr int kSpace = 32;
constexpr int kLeftMouse = 0;

// The registered scene manager with three layers: "Card" holds the splash screen, "Other" is another
// active layer and "Next" waits inactive. Frames run the input snapshot, the clock and the scene
// manager's own Update.
class SplashScreenTest : public ::testing::Test, public qwtest::InputFixtureBase {
protected:
    void SetUp() override {
        qwtest::LogCapture logCapture;
        scenes.Init();
        logCapture.Take();
        card = Layer("Card", true);
        Layer("Other", true);
        next = Layer("Next", false);
    }
    void TearDown() override {
        scenes.Shutdown();
        scenes.Unload();
    }
    Scene* Layer(const std::string& name, bool active) {
        auto* layer = new Scene();
        layer->AddName(name);
        layer->mActive = active;
        scenes.AddScene(layer);
        return layer;
    }
    template <class T>
    T& Add(const std::string& json) {
        return qwtest::AddFromJson<T>(*card->GetECS(), id, json, "Splash");
    }
    BehaviourSplashScreen& Splash(const std::string& settings) {
        id = card->GetECS()->EManager().Create();
        Add<Transform>("{}");
        auto& splash = Add<BehaviourSplashScreen>(settings);
        card->GetECS()->Init();
        return splash;
    }
    // Runs frames; the keys and mouse buttons go down during the first (a fresh press) and stay
    // down during the rest.
    void Run(int frames, std::set<int> keys = {}, std::set<int> buttons = {}) {
        for (int i = 0; i < frames; ++i) {
            InputFixtureBase::Frame([&] {
                backend.keys = keys;
                backend.buttons = buttons;
            });
            scenes.Update();
        }
        backend.keys.clear();
        backend.buttons.clear();
    }

    qwtest::EngineHarness engine{qwtest::Modules<QWSceneManager>()};
    QWSceneManager& scenes = engine.Get<QWSceneManager>();
    Scene* card = nullptr;
    Scene* next = nullptr;
    unsigned id = 0;
};

// The fixture's frames are 1/60 s long.
TEST_F(SplashScreenTest, ASkipCountsOnlyAfterTheSkippableShareOfTheScreenTime) {
    auto& splash = Splash(R"({"ScreenTime": 10, "SkippablePastPercent": 20, "IsSkippable": true,
        "ParentScene": "Card", "NextScene": "Next"})");
    Run(60);          // 1 s
    Run(1, {kSpace}); // pressed after 1 s: ignored
    EXPECT_FALSE(next->mActive);
    EXPECT_TRUE(card->mActive);
    Run(64);          // 2.08 s
    Run(1, {kSpace}); // pressed at 2.1 s: moves on at once
    EXPECT_TRUE(next->mActive);
    EXPECT_FALSE(card->mActive);
    EXPECT_TRUE(splash.MovedOn());
}

TEST_F(SplashScreenTest, HoldingTheMouseSkipsButHoldingAKeyDoesNot) {
    Splash(R"({"ScreenTime": 1, "IsSkippable": true, "ParentScene": "Card", "NextScene": "Next"})");
    Run(3);
    // Pressed before the share had passed, then held past it: no fresh press, no skip.
    Run(20, {kSpace});
    EXPECT_FALSE(next->mActive);
    Run(1, {}, {kLeftMouse});
    EXPECT_TRUE(next->mActive);
}

TEST_F(SplashScreenTest, WhenTheTimeIsUpItFadesOutAndMovesOnOnce) {
    id = card->GetECS()->EManager().Create();
    Add<Transform>("{}");
    Add<Sprite>("{}");
    Add<BehaviourFadeIn>(R"({"FadeDuration": 0.5})");
    Add<BehaviourFadeOut>(R"({"FadeDuration": 0.5, "Active": false})");
    auto& splash = Add<BehaviourSplashScreen>(R"({"ScreenTime": 1, "ParentScene": "Other", "NextScene": "Next"})");
    card->GetECS()->Init();
    auto& fadeOut = card->GetECS()->GetComponent<BehaviourFadeOut>(id);
    // The screen time starts once the fade-in is done.
    Run(60);
    EXPECT_GT(splash.Timer(), 0.0f);
    EXPECT_FALSE(fadeOut.IsActive());
    Run(40);
    EXPECT_TRUE(fadeOut.IsActive());
    EXPECT_FALSE(next->mActive);
    Run(60);
    EXPECT_TRUE(next->mActive);
    EXPECT_TRUE(splash.MovedOn());
    // Its own layer still runs: a screen that moved on does not switch again.
    scenes.deactivateScene("Next");
    Run(30);
    EXPECT_FALSE(next->mActive);
}

TEST_F(SplashScreenTest, WithoutAScreenTimeItStaysFiveSecondsAndAFrozenClockStopsIt) {
    auto& splash = Splash(R"({"ParentScene": "Card", "NextScene": "Next"})");
    Time::Freeze();
    Run(30);
    EXPECT_EQ(splash.Timer(), 5.0f);
    Time::Unfreeze();
    Run(294); // 4.9 s
    EXPECT_FALSE(next->mActive);
    Run(12);
    EXPECT_TRUE(next->mActive);
}

TEST(SplashScreen, WritesItsSettingsInOrderAndComparesWithoutTheTimer) {
    rapidjson::Document doc;
    doc.Parse(R"({"ScreenTime": 3, "ParentScene": "A", "NextScene": "B", "NextScenePKG": "C",
                 "IsSkippable": true, "SkippablePastPercent": 40, "SwitchScenePKG": true})");
    BehaviourSplashScreen splash(1);
    splash.Read(doc);
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    splash.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    std::string keys;
    for (const auto& member : written.GetObject())
        keys += std::string(member.name.GetString()) + " ";
    EXPECT_EQ(keys, "type Curr Next ScreenTime ParentScene NextScene NextScenePKG IsSkippable "
                    "SkippablePastPercent SwitchScenePKG ");
    EXPECT_EQ(written["SkippablePastPercent"].GetDouble(), 40.0);
    BehaviourSplashScreen copy(2);
    copy.Read(written);
    copy.Finish();
    EXPECT_TRUE(copy == splash);
}

} // namespace
