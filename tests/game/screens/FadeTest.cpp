#include <gtest/gtest.h>

#include "core/Time.h"
#include "game/camera/CameraWorld.h"
#include "game/screens/BehaviourFade.h"
#include "game/screens/BehaviourSplashScreen.h"
#include "graphics/Sprite.h"
#include "support/LogCapture.h"

namespace {

// A sprite entity with the fades the test gives it, started as a layer starts its entities.
class FadeTest : public ::testing::Test {
protected:
    unsigned Card(const std::string& fadeIn, const std::string& fadeOut, bool splash = false) {
        const unsigned id = world.Make("Card", 0.0f, 0.0f);
        world.Add<Sprite>(id);
        if (!fadeIn.empty())
            world.Add<BehaviourFadeIn>(id, fadeIn);
        if (!fadeOut.empty())
            world.Add<BehaviourFadeOut>(id, fadeOut);
        if (splash)
            world.Add<BehaviourSplashScreen>(id, R"({"ScreenTime": 100})");
        world.ecs.Init();
        return id;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(0.05f);
    }
    Sprite& SpriteOf(unsigned id) { return world.Get<Sprite>(id); }

    cameratest::CameraWorld world;
};

TEST_F(FadeTest, AFadeInShowsAQuarterAtAQuarterOfItsTimeAndThenStartsTheFadeOut) {
    const unsigned id = Card(R"({"FadeDuration": 2})", R"({"FadeDuration": 1, "Active": false})");
    EXPECT_TRUE(SpriteOf(id).Hide());
    EXPECT_EQ(SpriteOf(id).Alpha(), 0.0f);
    // Each update shows the time faded before it: the eleventh, at 0.5 s, shows 0.25.
    Frames(11);
    EXPECT_FALSE(SpriteOf(id).Hide());
    EXPECT_NEAR(SpriteOf(id).Alpha(), 0.25f, 1e-4f);
    // The picture keeps its colours: no tint is mixed in.
    EXPECT_EQ(SpriteOf(id).GetTint().a, 0.0f);
    auto& in = world.Get<BehaviourFadeIn>(id);
    auto& out = world.Get<BehaviourFadeOut>(id);
    Frames(29);
    EXPECT_FALSE(in.IsDone());
    EXPECT_FALSE(out.IsActive());
    // Complete on the first update past 2 s: opaque, and the fade-out takes over.
    Frames(3);
    EXPECT_TRUE(in.IsDone());
    EXPECT_FALSE(in.IsActive());
    EXPECT_TRUE(out.IsActive());
    Frames(11);
    EXPECT_LT(SpriteOf(id).Alpha(), 0.5f);
    Frames(20);
    EXPECT_TRUE(out.IsDone());
    EXPECT_TRUE(out.IsActive());
    EXPECT_EQ(SpriteOf(id).GetTint().a, 0.0f);
}

TEST_F(FadeTest, OnASplashScreenTheFadeInLeavesTheFadeOutToTheScreen) {
    const unsigned id = Card(R"({"FadeDuration": 0.5})", R"({"FadeDuration": 1, "Active": false})", true);
    Frames(15);
    EXPECT_TRUE(world.Get<BehaviourFadeIn>(id).IsDone());
    EXPECT_FALSE(world.Get<BehaviourFadeOut>(id).IsActive());
}

// While the editor edits the layer (the clock frozen) the fade rests and its card is not drawn, yet
// the sprite keeps what the file holds, so a save of the layer writes it unchanged.
TEST_F(FadeTest, AFadeOutStartsOpaqueAndRestsUndrawnWhileTheClockIsFrozen) {
    const unsigned id = Card("", R"({"FadeDuration": 1})");
    EXPECT_EQ(SpriteOf(id).Alpha(), 1.0f);
    EXPECT_EQ(SpriteOf(id).GetTint().a, 0.0f);
    Frames(6);
    EXPECT_NEAR(SpriteOf(id).Alpha(), 1.0f - 0.25f, 1e-4f);
    EXPECT_TRUE(SpriteOf(id).Shown());
    Time::Freeze();
    Frames(2);
    EXPECT_FALSE(SpriteOf(id).Shown());
    EXPECT_FALSE(SpriteOf(id).Hide());
    EXPECT_NEAR(SpriteOf(id).Alpha(), 1.0f - 0.25f, 1e-4f);
    Time::Unfreeze();
    Frames(1);
    EXPECT_TRUE(SpriteOf(id).Shown());
    EXPECT_FALSE(SpriteOf(id).Hide());
    EXPECT_LT(SpriteOf(id).Alpha(), 1.0f - 0.25f - 1e-3f);
}

TEST_F(FadeTest, ReadsWritesAndLeavesBadValuesWithALine) {
    const unsigned id = Card(R"({"FadeDuration": 3, "Active": false})", "");
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    world.Get<BehaviourFadeIn>(id).Write(writer);
    EXPECT_STREQ(buffer.GetString(),
                 "{\n    \"type\": \"BehaviourFadeIn\",\n    \"FadeDuration\": 3.0,\n    \"Active\": false\n}");
    qwtest::LogCapture logCapture;
    rapidjson::Document bad;
    bad.Parse(R"({"FadeDuration": [1]})");
    world.Get<BehaviourFadeIn>(id).Read(bad);
    EXPECT_NE(logCapture.Take().find("\"FadeDuration\" is not a number"), std::string::npos);
    EXPECT_EQ(world.Get<BehaviourFadeIn>(id).FadeDuration(), 3.0f);
}

} // namespace
