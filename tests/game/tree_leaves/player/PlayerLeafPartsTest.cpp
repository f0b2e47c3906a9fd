/*
 * Checks that player leaves cope with an incomplete entity and with a mistyped parameter. For each
 * table row the first test builds a fresh one-leaf tree, takes one part away or swaps the
 * blackboard unit, drives three frames with move, jump and dash input, then reads the result, the
 * log, the velocity and the posted sounds. The second test passes a string where a number belongs
 * and looks at the message and at the jump that follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PlayerTreeFixture.h"
#include "support/LogCapture.h"

using namespace playertree;

namespace {

// A unit that is not the player.
class Bystander : public BehaviourUnit {
public:
    explicit Bystander(unsigned id) : BehaviourUnit(id) {}
    static std::string_view TypeName() { return "Bystander"; }
    std::string_view Name() const override { return TypeName(); }
};

struct PartsCase {
    const char* leaf;
    // A component type to take away, or "unit" for a blackboard unit that is not a player.
    const char* missing;
    const char* line;
};

const PartsCase kCases[] = {
    {"Action_Player_Running", "Physics", "has no Physics"},
    {"Action_Player_Running", "Animator", "has no Animator"},
    {"Action_Player_Running", "unit", "has no BehaviourPlayer unit"},
    {"Action_Player_Jumping", "Physics", "has no Physics"},
    {"Action_Player_Jumping", "ColliderPlatforming", "has no ColliderPlatforming"},
    {"Action_Player_Jumping", "Animation", "has no Animation"},
    {"Action_Player_DoubleJumping", "Physics", "has no Physics"},
    {"Action_Player_DoubleJumping", "unit", "has no BehaviourPlayer unit"},
    {"Action_Player_Land", "Transform", "has no Transform"},
    {"Action_Player_Land", "Animator", "has no Animator"},
    {"Action_Player_Dodge", "Animation", "has no Animation"},
    {"Action_Player_Dodge", "unit", "has no BehaviourPlayer unit"},
    {"Action_Player_Dash", "ColliderPlatforming", "has no ColliderPlatforming"},
    {"Action_Player_Dash", "Physics", "has no Physics"},
    {"Action_Player_Climb", "Audio", "has no Audio"},
    {"Action_Player_Climb", "Animator", "has no Animator"},
};

} // namespace

// Every leaf with a part missing: success, one line however many ticks, no change to the body, no
// throw. The keys would otherwise move the player.
TEST(PlayerLeafParts, MissingComponentOrWrongUnitSucceedsWithOneLine) {
    for (const PartsCase& c : kCases) {
        SCOPED_TRACE(std::string(c.leaf) + " without " + c.missing);
        PlayerTreeFixture f(LeafTree(c.leaf, R"({"speed": 300, "timer": 0.5, "SpeedUpDelay": 0.5, "airSpeed": 200,
                                                 "jumpVelocity": 400, "dodgeSpeed": 300, "dodgeDelay": 0.5,
                                                 "DashSpeed": 600, "DashDelay": 0.2, "Cooldown": 1,
                                                 "ClimbSpeed": 100, "ClimbDelay": 1, "ReleaseDelay": 0.3,
                                                 "JumpSpeed": 400})"));
        // It carries the player's own entity id, so only the unit's type is wrong and the message
        // still names the player's entity.
        Bystander bystander(f.player);
        Physics& body = f.Body();
        // Two different non-zero values, so zeroing or overwriting either axis shows.
        body.Velocity() = vector2D(7.0f, 9.0f);
        if (std::string(c.missing) == "unit")
            f.Tree().GetBTBlackboard().mUnit = &bystander;
        else
            f.ecs.RemoveComponentFrommanager(f.player, c.missing);

        // Created after the tree is built and the part is gone, so the newline count covers the
        // three ticks alone.
        qwtest::LogCapture logCapture;
        f.Hold(Act::MoveRight);
        f.Press(Act::Jump);
        f.Press(Act::Dash);
        EXPECT_NO_THROW(f.Frames(3));
        const std::string printed = logCapture.Take();

        EXPECT_EQ(f.Status(), BranchStatus::Success);
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find(std::string(c.leaf) + " on entity " + std::to_string(f.player) + " " + c.line),
                  std::string::npos)
            << printed;
        // The reference dates from before the removal; on the Physics rows its component is gone,
        // so it is not read.
        if (std::string(c.missing) != "Physics") {
            EXPECT_FLOAT_EQ(body.Velocity().x, 7.0f);
            EXPECT_FLOAT_EQ(body.Velocity().y, 9.0f);
        }
        EXPECT_TRUE(QWSound::PostedEvents().empty());
        // The bystander is declared after the fixture and so is destroyed before it; clearing the
        // pointer keeps the blackboard from pointing at a dead unit during the store's shutdown.
        f.Tree().GetBTBlackboard().mUnit = nullptr;
    }
}

// A parameter of the wrong type is reported in one line and the leaf keeps its default.
TEST(PlayerLeafParts, WrongParameterTypeIsReportedAndIgnored) {
    // The parameters are read while the fixture is constructed, so the capture has to exist first.
    qwtest::LogCapture logCapture;
    PlayerTreeFixture f(LeafTree("Action_Player_Jumping", R"({"jumpVelocity": "high", "airSpeed": 200})"));
    const std::string printed = logCapture.Take();
    EXPECT_NE(printed.find("Action_Player_Jumping \"jumpVelocity\" is not a number"), std::string::npos) << printed;
    f.Press(Act::Jump);
    f.Frame();
    // Standing still also leaves vy at 0 but gives Success; Running shows that a take-off
    // happened, with the default jump speed of 0.
    EXPECT_EQ(f.Status(), BranchStatus::Running);
    EXPECT_FLOAT_EQ(f.Velocity().y, 0.0f);
}
