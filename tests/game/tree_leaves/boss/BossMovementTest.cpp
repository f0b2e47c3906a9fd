#include <gtest/gtest.h>

#include <cmath>

#include "BossActionWorld.h"
#include "game/tree_leaves/boss/BossAction_Hovering.h"
#include "support/LogCapture.h"

using namespace bosstree;

namespace {

struct HoverCase {
    Elements element;
    float speed;
};

// "Speed" 200 scaled by the element.
constexpr HoverCase kHoverCases[] = {
    {BehaviourUnit::Powerless, 200.0f},
    {BehaviourUnit::Fire, 240.0f},
    {BehaviourUnit::Lightning, 300.0f},
    {BehaviourUnit::Earth, 150.0f},
};

} // namespace

// The velocity closes a quarter of the way on the element's speed along the move direction each 1/60 s
// frame and reaches it within a second; the boss faces the player and floats on.
TEST(BossHovering, SteersTowardsItsElementsSpeedAlongTheMoveDirection) {
    for (const HoverCase& c : kHoverCases) {
        SCOPED_TRACE(static_cast<int>(c.element));
        BossActionWorld f(WrappedLeaf("BossAction_Hovering", R"({"Speed": 200})"));
        f.Boss().SetElement(c.element);
        f.Boss().SetMoveDirection(vector2D(3.0f, 4.0f));
        EXPECT_EQ(f.Tick(), kRunning);
        EXPECT_NEAR(f.BossBody().Velocity().x, 0.6f * c.speed * 0.25f, 1e-3f);
        EXPECT_NEAR(f.BossBody().Velocity().y, 0.8f * c.speed * 0.25f, 1e-3f);
        EXPECT_FLOAT_EQ(dynamic_cast<BossAction_Hovering&>(f.BossLeaf()).mCurrentSpeed, c.speed);
        EXPECT_EQ(f.BossPlaying(), "Move_Side");
        f.Frames(59);
        EXPECT_EQ(f.BossStatus(), kRunning);
        EXPECT_NEAR(f.BossBody().Velocity().x, 0.6f * c.speed, 0.01f);
        EXPECT_NEAR(f.BossBody().Velocity().y, 0.8f * c.speed, 0.01f);
    }
}

// Without "Speed", or with no move direction, the boss only slows down; a wrong type is said once.
TEST(BossHovering, NoSpeedOrNoDirectionBringsTheBossToRest) {
    BossActionWorld none(WrappedLeaf("BossAction_Hovering", "{}"));
    none.Boss().SetMoveDirection(vector2D(1.0f, 0.0f));
    none.BossBody().Velocity() = vector2D(100.0f, -40.0f);
    none.Frames(60);
    EXPECT_NEAR(none.BossBody().Velocity().x, 0.0f, 0.01f);
    EXPECT_NEAR(none.BossBody().Velocity().y, 0.0f, 0.01f);

    qwtest::LogCapture logCapture;
    BossActionWorld wrong(WrappedLeaf("BossAction_Hovering", R"({"Speed": "fast"})"));
    EXPECT_NE(logCapture.Take().find("\"Speed\" is not a number"), std::string::npos);
    wrong.Boss().SetMoveDirection(vector2D());
    wrong.BossBody().Velocity() = vector2D(100.0f, 0.0f);
    EXPECT_EQ(wrong.Tick(), kRunning);
    EXPECT_NEAR(wrong.BossBody().Velocity().x, 75.0f, 1e-3f);
}

struct ContactCase {
    const char* name;
    int vertical;
    int horizontal;
    bool floor;
    int tileType;
    BranchStatus status;
};

constexpr ContactCase kContacts[] = {
    {"a floor tile below", ColliderPlatforming::kFloor, 0, true, 3, kSuccess},
    {"a floor tile beside", 0, ColliderPlatforming::kWallLeft, true, 3, kSuccess},
    {"a wall tile of type 2", 0, ColliderPlatforming::kWallLeft, false, 2, kSuccess},
    {"a ceiling that is no floor", ColliderPlatforming::kCeiling, 0, false, 3, kRunning},
    {"a floor cell without a contact", 0, 0, true, 3, kRunning},
};

// Touching the ground ends the hover; other contacts do not.
TEST(BossHovering, TouchingAFloorTileSucceeds) {
    for (const ContactCase& c : kContacts) {
        SCOPED_TRACE(c.name);
        BossActionWorld f(WrappedLeaf("BossAction_Hovering", R"({"Speed": 200})"));
        f.Boss().SetMoveDirection(vector2D(1.0f, 0.0f));
        EXPECT_EQ(f.Tick(), kRunning);
        f.Contact(c.vertical, c.horizontal, c.floor, c.tileType);
        EXPECT_EQ(f.Tick(), c.status);
    }
}

// The idle pose faces the player; the velocity dies away by a quarter each frame.
TEST(BossIdle, FacesThePlayerAndComesToRest) {
    BossActionWorld f(WrappedLeaf("BossAction_Idle", "{}"));
    f.BossBody().Velocity() = vector2D(80.0f, -40.0f);
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_NEAR(f.BossBody().Velocity().x, 60.0f, 1e-3f);
    EXPECT_NEAR(f.BossBody().Velocity().y, -30.0f, 1e-3f);
    EXPECT_EQ(f.BossPlaying(), "Idle_Side");
    // The player moves below the boss: the forward pose.
    f.PlayerAt() = vector2D(200.0f, -200.0f);
    f.Frames(59);
    EXPECT_EQ(f.BossPlaying(), "Idle_Forward");
    EXPECT_NEAR(f.BossBody().Velocity().x, 0.0f, 0.01f);
}

// A tree on an entity that is no boss is told once and each action succeeds without effect.
TEST(BossMovement, WithoutABossTheActionsSucceedAndSayWhy) {
    for (const char* type : {"BossAction_Hovering", "BossAction_Idle"}) {
        SCOPED_TRACE(type);
        BossActionWorld f(WrappedLeaf(type, R"({"Speed": 200})"));
        f.RemoveFromBoss<Physics>();
        qwtest::LogCapture logCapture;
        EXPECT_EQ(f.Tick(), kSuccess);
        EXPECT_EQ(f.Tick(), kSuccess);
        const std::string said = logCapture.Take();
        EXPECT_NE(said.find(std::string(type) + " on entity"), std::string::npos) << said;
        EXPECT_EQ(said.find("has no"), said.rfind("has no")) << said;
    }
}
