#include <algorithm>
#include <optional>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "behaviour_tree/QWBranchFactory.h"
#include "game/QWCutsceneManager.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "graphics/CameraHandler.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Sprite.h"
#include "ui/TextManager.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

// A tint whose alpha is 1 replaces every colour of the sprite (the sprite programs mix by it): the
// character is drawn as a flat silhouette of the tint's colour.
bool Silhouette(const glm::vec4& tint) { return tint.a >= 1.0f; }

// The first level as it ships, with the characters' behaviour trees running.
class LevelOneLooks : public ::testing::Test {
protected:
    void SetUp() override {
        run.emplace();
        run->engine.Add<QWBranchFactory>().Init();
        run->engine.Add<QWCutsceneManager>();
        const std::string out = run->Load("Level One");
        field = run->Field();
        ASSERT_NE(field, nullptr) << out;
        ecs = field->GetECS();
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    void TearDown() override { run.reset(); }

    template <class Done>
    int RunUntil(Done done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            run->Frame();
            if (done())
                return i;
        }
        return -1;
    }

    std::optional<qwtest::ShippedLevel> run;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

// The ghosts and the archer, idle and after a hit has flashed, are drawn in their own colours.
TEST_F(LevelOneLooks, GhostsAndArchersKeepTheirOwnColours) {
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 30; ++i)
        run->Frame();
    const char* const enemies[] = {"EnemyMelee0", "EnemyMelee1", "EnemyRanged0"};
    std::string silhouettes;
    for (const char* name : enemies) {
        const unsigned id = Named(*field, name);
        if (id == 0 || Silhouette(ecs->GetComponent<Sprite>(id).GetTint()))
            silhouettes += std::string(name) + " idle; ";
        if (id != 0)
            ecs->GetComponent<BehaviourEnemy>(id).mHit = true;
    }
    for (int i = 0; i < 60; ++i)
        run->Frame();
    for (const char* name : enemies) {
        const unsigned id = Named(*field, name);
        if (id != 0 && Silhouette(ecs->GetComponent<Sprite>(id).GetTint()))
            silhouettes += std::string(name) + " after a hit; ";
    }
    logCapture.Take();
    EXPECT_EQ(silhouettes, "");
}

// The hero dies on the first pit's spikes and its own tree raises the restart: afterwards it is drawn
// as at the start, in its own colours.
TEST_F(LevelOneLooks, TheHeroLooksAsAtTheStartAfterDyingAndRestarting) {
    HealthPool& health = ecs->GetComponent<HealthPool>(player);
    const Sprite& sprite = ecs->GetComponent<Sprite>(player);
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 60; ++i)
        run->Frame();
    const glm::vec4 start = sprite.GetTint();
    Transform& body = ecs->GetComponent<Transform>(player);
    body.Translation() = vector2D(-64.0f, -320.0f);
    ecs->GetComponent<Physics>(player).OldTranslation() = body.Translation();
    const int dying = RunUntil([&] { return health.PoolCurr() == 0.0f; }, 120);
    const int restarting = RunUntil([&] { return health.PoolCurr() == health.PoolStart(); }, 600);
    for (int i = 0; i < 60; ++i)
        run->Frame();
    logCapture.Take();
    ASSERT_GT(dying, 0) << "did not die on the spikes";
    ASSERT_GT(restarting, 0) << "no restart";
    EXPECT_FALSE(Silhouette(start));
    EXPECT_EQ(sprite.GetTint(), start);
}

// The wisp's hints stand readable over the level: at the level camera's zoom (one world unit a pixel of
// a 1920 x 1080 screen at zoom 1) a capital letter, 7 of the font's pixels drawn 3 sheet pixels each
// in a 32-pixel cell, is at least 18 pixels tall.
TEST_F(LevelOneLooks, TheWispsHintsAreReadable) {
    const unsigned wisp = Named(*field, "Wisp");
    ASSERT_NE(wisp, 0u);
    const TextManager& hint = ecs->GetComponent<TextManager>(wisp);
    const float zoom = ecs->GetComponent<CameraHandler>(player).Zoom().y;
    ASSERT_GT(zoom, 0.0f);
    const float capital = hint.Scale().y * (7.0f * 3.0f / 32.0f) / zoom;
    EXPECT_GE(capital, 18.0f);
    EXPECT_LE(capital, 40.0f);
}

// At the spawn, the tile lights (the sum the tile pass multiplies each tile's colour by) reach the
// first pit's spikes and the platforms of the path: none of them is drawn black.
TEST_F(LevelOneLooks, TheFirstPitsSpikesAndThePathsPlatformsAreLitAtTheSpawn) {
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 60; ++i)
        run->Frame();
    logCapture.Take();
    struct Spot {
        const char* what;
        glm::vec2 at; // a cell's centre: x = -1888 + 64 column, y = 608 - 64 row
    };
    std::vector<Spot> spots = {
        {"the floor under the spawn", {-672.0f, -288.0f}},   {"the floor short of the pit", {-288.0f, -288.0f}},
        {"the ledge before the pit", {-416.0f, -96.0f}},     {"the ledge over the pit", {-96.0f, 32.0f}},
        {"the ledge left of the spawn", {-1248.0f, -32.0f}}, {"the floor beyond the pit", {160.0f, -288.0f}}};
    for (int column = 26; column <= 31; ++column)
        spots.push_back({"a spike of the first pit", {-1888.0f + 64.0f * column, -480.0f}});
    for (const Spot& spot : spots) {
        const glm::vec4 light = run->lights.CalculateAccumulatedLight(vector2D(spot.at.x, spot.at.y));
        EXPECT_GE(light.a + std::max({light.r, light.g, light.b}), 0.3f)
            << spot.what << " at " << spot.at.x << ", " << spot.at.y << " is drawn (nearly) black";
    }
}

} // namespace
