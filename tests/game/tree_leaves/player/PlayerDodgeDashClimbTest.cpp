/*
 * Drives the dodge, dash and climb leaves, each alone in the tree of a PlayerTreeFixture, and
 * checks the velocity, cycle, status and collider shape they leave behind. Most cases are table
 * rows: a script sets contacts, presses actions and steps frames on a fresh fixture, then one test
 * body compares the end state with the row. A frame lasts 1/60 s, so a delay of 0.5 s is 30
 * frames, and the scripts stop on one side or the other of such counts. Ground and wall contacts
 * are written by hand before the frame that should react to them.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerTreeFixture.h"
#include "game/tree_leaves/player/Action_Player_Climb.h"
#include "game/tree_leaves/player/Action_Player_Dash.h"
#include "game/tree_leaves/player/Action_Player_Dodge.h"

using namespace playertree;

namespace {

// The collider's own shape (48 x 96 at (0, -16)) or the small one made from it: as wide, 48 tall,
// its bottom edge at the feet (-64) like the own shape's.
enum class Shape { Own, Small };

// Both shapes end at the same height: -16 - 96 / 2 = -64 for the own one, -40 - 48 / 2 = -64 for
// the small one. Shrinking therefore takes height off the top and leaves the feet where they were.
void CheckShape(PlayerTreeFixture& f, Shape shape) {
    const bool small = shape == Shape::Small;
    EXPECT_EQ(f.Feet().Scale(), small ? vector2D(48.0f, 48.0f) : vector2D(48.0f, 96.0f));
    EXPECT_EQ(f.Feet().Offset(), small ? vector2D(0.0f, -40.0f) : vector2D(0.0f, -16.0f));
}

// Fills both the contact list and the vertical contact, because the dash reads them for different
// things: the list lets it start by itself, the vertical one slows it.
void UnderCeiling(PlayerTreeFixture& f, bool deadly) {
    f.Contacts().contacts = {ColliderPlatforming::kCeiling};
    f.Contacts().vertical = ColliderPlatforming::kCeiling;
    f.Contacts().tile.deadly = deadly;
}

// The action stays pressed afterwards; a script that needs a second press calls Release first.
void PressAndFrame(PlayerTreeFixture& f, Act action) {
    f.Press(action);
    f.Frame();
}

// `invulnerable` is the time left when the script ends. Nothing in this one-leaf tree counts it
// down: the row that runs 36 frames still expects the full 0.5.
struct ShapeCase {
    const char* name;
    Script script;
    Expect expect;
    Shape shape;
    float invulnerable;
};

const std::string kDodge =
    LeafTree("Action_Player_Dodge", R"({"dodgeSpeed": 300, "dodgeDelay": 0.5, "spriteSheet": "Powerless"})");

const ShapeCase kDodgeCases[] = {
    {"a press rolls the way the sprite faces: left",
     [](auto& f) { PressAndFrame(f, Act::Dash); },
     {-300, 0, 0, 1, "Dodge", kRunning},
     Shape::Small,
     0.5f},
    {"facing right rolls right",
     [](auto& f) {
         f.FaceRight(true);
         PressAndFrame(f, Act::Dash);
     },
     {300, 0, 1, -1, "Dodge", kRunning},
     Shape::Small,
     0.5f},
    {"under a deadly ceiling it rolls by itself at 0.4 of the speed",
     [](auto& f) {
         // No press is made: the deadly ceiling alone starts the roll, at 300 * 0.4 = 120. The
         // next two rows show that a harmless ceiling slows a pressed roll but does not start one.
         UnderCeiling(f, true);
         f.Frame();
     },
     {-120, 0, 0, 1, "Dodge", kRunning},
     Shape::Small,
     0.5f},
    {"a ceiling that does not kill starts nothing",
     [](auto& f) {
         UnderCeiling(f, false);
         f.Frame();
     },
     {0, 0, 0, 1, "Idle", kSuccess},
     Shape::Own,
     0.0f},
    {"a press under a ceiling is at 0.4 too",
     [](auto& f) {
         UnderCeiling(f, false);
         PressAndFrame(f, Act::Dash);
     },
     {-120, 0, 0, 1, "Dodge", kRunning},
     Shape::Small,
     0.5f},
    {"never in the air",
     [](auto& f) {
         f.SetGrounded(false);
         PressAndFrame(f, Act::Dash);
     },
     {0, 0, 0, 1, "Idle", kSuccess},
     Shape::Own,
     0.0f},
    {"leaving the ground ends it at once",
     [](auto& f) {
         PressAndFrame(f, Act::Dash);
         // One airborne frame ends the roll and restores the shape, but the leaf leaves the speed
         // of -300 and the "Dodge" cycle as they were.
         f.SetGrounded(false);
         f.Frame();
     },
     {-300, 0, 0, 1, "Dodge", kSuccess},
     Shape::Own,
     0.5f},
    {"it lasts its delay",
     [](auto& f) {
         PressAndFrame(f, Act::Dash);
         // 1 + 25 = 26 frames, short of the 30 that 0.5 s takes; the next row runs 36 and finds
         // the roll over.
         f.Frames(25);
     },
     {-300, 0, 0, 1, "Dodge", kRunning},
     Shape::Small,
     0.5f},
    {"then the collider has its shape back",
     [](auto& f) {
         PressAndFrame(f, Act::Dash);
         f.Frames(35);
     },
     {-300, 0, 0, 1, "Dodge", kSuccess},
     Shape::Own,
     0.5f},
    {"another animation ends it",
     [](auto& f) {
         PressAndFrame(f, Act::Dash);
         f.Anim().Play("Hurt", true, "Powerless");
         f.Frame();
     },
     {-300, 0, 0, 1, "Hurt", kSuccess},
     Shape::Own,
     0.5f},
};

} // namespace

TEST(PlayerDodge, TableOfDodges) {
    for (const ShapeCase& c : kDodgeCases) {
        SCOPED_TRACE(c.name);
        PlayerTreeFixture f(kDodge);
        c.script(f);
        Check(f, c.expect);
        CheckShape(f, c.shape);
        EXPECT_FLOAT_EQ(f.Player().mInvulnerableTime, c.invulnerable);
        EXPECT_TRUE(QWSound::PostedEvents().empty());
    }
}

namespace {

const std::string kDash = LeafTree(
    "Action_Player_Dash", R"({"DashSpeed": 600, "DashDelay": 0.2, "Cooldown": 1, "spriteSheet": "Powerless"})");

// A cast to a reference throws if the root is another leaf, so a wrong tree fails at once instead
// of giving a null pointer.
Action_Player_Dash& DashLeaf(PlayerTreeFixture& f) { return dynamic_cast<Action_Player_Dash&>(f.Root()); }

// A dash of 0.2 s (12 frames) that ends in its own animation.
void DashThrough(PlayerTreeFixture& f) {
    // 1 + 14 = 15 frames, past the 12 of the dash, so the cooldown has begun. The release lets the
    // next press count as a new one.
    PressAndFrame(f, Act::Dash);
    f.Frames(14);
    f.Release(Act::Dash);
}

// `coolingDown` is needed beside the status, since an idle dash leaf and one in its cooldown both
// report Success.
struct DashCase {
    const char* name;
    Script script;
    Expect expect;
    Shape shape;
    bool coolingDown;
};

const DashCase kDashCases[] = {
    {"a press dashes the way the sprite faces, level",
     [](auto& f) {
         // The upward speed has to be gone after the dash starts. The second frame matters for the
         // shape: the rows that stop after one frame still expect the own shape, so the dash
         // shrinks the collider a tick after its start, unlike the dodge.
         f.Velocity().y = 50.0f;
         PressAndFrame(f, Act::Dash);
         f.Frame();
     },
     {-600, 0, 0, 1, "Dash", kRunning},
     Shape::Small,
     false},
    {"facing right dashes right",
     [](auto& f) {
         f.FaceRight(true);
         PressAndFrame(f, Act::Dash);
     },
     {600, 0, 1, -1, "Dash", kRunning},
     Shape::Own,
     false},
    {"in the air too",
     [](auto& f) {
         f.SetGrounded(false);
         PressAndFrame(f, Act::Dash);
     },
     {-600, 0, 0, 1, "Dash", kRunning},
     Shape::Own,
     false},
    {"grounded under a ceiling it dashes by itself at 0.4",
     [](auto& f) {
         UnderCeiling(f, false);
         f.Frame();
     },
     {-240, 0, 0, 1, "Dash", kRunning},
     Shape::Own,
     false},
    {"a ceiling contact with no vertical ceiling contact: full speed",
     [](auto& f) {
         UnderCeiling(f, false);
         // The contact list still holds the ceiling and starts the dash, but without the vertical
         // contact the factor of 0.4 is not applied: -600 instead of -240.
         f.Contacts().vertical = 0;
         f.Frame();
     },
     {-600, 0, 0, 1, "Dash", kRunning},
     Shape::Own,
     false},
    {"a ceiling in the air starts nothing",
     [](auto& f) {
         f.SetGrounded(false);
         UnderCeiling(f, false);
         f.Frame();
     },
     {0, 0, 0, 1, "Idle", kSuccess},
     Shape::Own,
     false},
    {"a dash ending in its animation stops and cools down",
     [](auto& f) { DashThrough(f); },
     {0, 0, 0, 1, "Dash", kSuccess},
     Shape::Own,
     true},
    {"a press during the cooldown does nothing",
     [](auto& f) {
         DashThrough(f);
         f.Frame();
         PressAndFrame(f, Act::Dash);
     },
     {0, 0, 0, 1, "Dash", kSuccess},
     Shape::Own,
     true},
    {"a ceiling over the grounded player ends the cooldown and dashes",
     [](auto& f) {
         // The cooldown is still running here; the ceiling clears it and starts a dash in the same
         // frame, at 600 * 0.4 = 240.
         DashThrough(f);
         UnderCeiling(f, false);
         f.Frame();
     },
     {-240, 0, 0, 1, "Dash", kRunning},
     Shape::Own,
     false},
    {"a dash whose animation was replaced keeps its speed and has no cooldown",
     [](auto& f) {
         // The time runs out under "Hurt", not "Dash", so the leaf neither stops the body nor
         // starts the cooldown. Whatever replaced the cycle owns the speed from then on.
         PressAndFrame(f, Act::Dash);
         f.Anim().Play("Hurt", true, "Powerless");
         f.Frames(14);
     },
     {-600, 0, 0, 1, "Hurt", kSuccess},
     Shape::Own,
     false},
    {"a climb ends the dash and its cooldown",
     [](auto& f) {
         // Only three frames run, well inside the 12 of the dash, so it is the "Climb" cycle that
         // ends it and not the time.
         PressAndFrame(f, Act::Dash);
         f.Frame();
         f.Anim().Play("Climb", true, "Powerless");
         f.Frame();
     },
     {-600, 0, 0, 1, "Climb", kSuccess},
     Shape::Own,
     false},
};

} // namespace

TEST(PlayerDash, TableOfDashes) {
    for (const DashCase& c : kDashCases) {
        SCOPED_TRACE(c.name);
        PlayerTreeFixture f(kDash);
        c.script(f);
        Check(f, c.expect);
        CheckShape(f, c.shape);
        EXPECT_EQ(DashLeaf(f).mCooldownCountdown > 0.0f, c.coolingDown);
        EXPECT_TRUE(QWSound::PostedEvents().empty());
    }
}

namespace {

struct LeftCase {
    const char* tree;
    const char* cycle;
    float vx;
    // Invulnerability left from a hit when the move starts, and left after its first frame.
    float before;
    // The larger of `before` and the move's length: a dodge of 0.5 turns 0.1 into 0.5 and leaves
    // 0.9 alone.
    float after;
};

// Dodge 0.5 s and dash 0.2 s: a move started while a hit's invulnerability runs keeps the longer of
// the two, so a hit followed by a dodge does not open the player to the next one sooner.
const LeftCase kLeftCases[] = {
    {"dodge", "Dodge", -300, 0.0f, 0.5f}, {"dodge", "Dodge", -300, 0.1f, 0.5f}, {"dodge", "Dodge", -300, 0.5f, 0.5f},
    {"dodge", "Dodge", -300, 0.9f, 0.9f}, {"dash", "Dash", -600, 0.0f, 0.2f},   {"dash", "Dash", -600, 0.1f, 0.2f},
    {"dash", "Dash", -600, 0.5f, 0.5f},   {"dash", "Dash", -600, 0.9f, 0.9f},
};

} // namespace

TEST(PlayerDodgeDash, MoveNeverShortensInvulnerabilityLeft) {
    for (const LeftCase& c : kLeftCases) {
        SCOPED_TRACE(std::string(c.tree) + " started with " + std::to_string(c.before) + " s left");
        // Compared as a std::string, because == on two char pointers would compare addresses and
        // not text.
        PlayerTreeFixture f(std::string(c.tree) == "dodge" ? kDodge : kDash);
        // Set before the press, since the move weighs the time left in the frame that starts it.
        f.Player().SetInvulnerableTime(c.before);
        PressAndFrame(f, Act::Dash);
        EXPECT_EQ(f.Playing(), c.cycle);
        EXPECT_FLOAT_EQ(f.Velocity().x, c.vx);
        EXPECT_EQ(f.Status(), BranchStatus::Running);
        EXPECT_FLOAT_EQ(f.Player().mInvulnerableTime, c.after);
    }
}

// The dash gives invulnerability for its length; every idle tick lets the next swing or dash hit again,
// a dash in progress does not; the cooldown holds a press off for its second and no longer.
TEST(PlayerDash, InvulnerableHitFlagAndCooldownEnd) {
    PlayerTreeFixture f(kDash);
    f.Player().mHitRegistered = true;
    f.Frame();
    EXPECT_FALSE(f.Player().mHitRegistered);

    PressAndFrame(f, Act::Dash);
    EXPECT_FLOAT_EQ(f.Player().mInvulnerableTime, 0.2f);
    f.Player().mHitRegistered = true;
    f.Frame();
    EXPECT_TRUE(f.Player().mHitRegistered);

    f.Release(Act::Dash);
    // The dash has had two frames already, so these 14 carry it past its 12 and into the cooldown.
    f.Frames(14);
    ASSERT_GT(DashLeaf(f).mCooldownCountdown, 0.0f);
    // The rest of the tree plays another cycle; while "Dash" stays current, each idle tick re-arms it.
    f.Anim().Play("Idle", true, "Powerless");
    // The cooldown of 1 s is 60 frames. The press after these 55 falls on frame 56 and is refused;
    // 6 more frames put the second press on frame 63, when the cooldown is over.
    f.Frames(55);
    PressAndFrame(f, Act::Dash);
    EXPECT_EQ(f.Status(), BranchStatus::Success);
    f.Release(Act::Dash);
    f.Frames(6);
    PressAndFrame(f, Act::Dash);
    EXPECT_EQ(f.Status(), BranchStatus::Running);
}

namespace {

// The numbers behind the climb table: the player is pressed into the wall at ClimbSpeed, JumpSpeed
// is the upward speed of a wall jump, and a ReleaseDelay of 0.25 s is 15 frames.
const std::string kClimb = LeafTree("Action_Player_Climb", R"({"ClimbSpeed": 100, "ClimbDelay": 3, "ReleaseDelay": 0.25,
                                                               "JumpSpeed": 400, "spriteSheet": "Powerless"})");

Action_Player_Climb& ClimbLeaf(PlayerTreeFixture& f) { return dynamic_cast<Action_Player_Climb&>(f.Root()); }

// In the air against a climbable wall on the left (4) or right (8).
void OnWall(PlayerTreeFixture& f, int wall) {
    f.SetGrounded(false);
    f.Contacts().horizontal = wall;
    f.Contacts().tileType = 2;
}

// No direction is held: touching a climbable wall in the air is enough to start the climb.
void Grab(PlayerTreeFixture& f) {
    OnWall(f, ColliderPlatforming::kWallLeft);
    f.Frame();
}

// `started` and `stopped` count the sound posts over the whole script. Each climb that ends in the
// table posts one stop, and rows still on the wall expect none.
struct ClimbCase {
    const char* name;
    Script script;
    Expect expect;
    bool climbing;
    size_t started;
    size_t stopped;
};

const ClimbCase kClimbCases[] = {
    {"grabbing a wall on the left: pressed into it, sliding slowly",
     [](auto& f) { Grab(f); },
     {-100, -12.5f, 0, -1, "Climb", kRunning},
     true,
     1,
     0},
    {"grabbing a wall on the right",
     [](auto& f) {
         f.FaceRight(true);
         OnWall(f, ColliderPlatforming::kWallRight);
         f.Frame();
     },
     {100, -12.5f, 1, 1, "Climb", kRunning},
     true,
     1,
     0},
    {"an edge cell can be grabbed",
     [](auto& f) {
         OnWall(f, ColliderPlatforming::kWallLeft);
         f.Contacts().tileType = 1;
         // The edge flag is what makes tile type 1 climbable; the next row has the same type
         // without it and grabs nothing.
         f.Contacts().tile.edge = true;
         f.Frame();
     },
     {-100, -12.5f, 0, -1, "Climb", kRunning},
     true,
     1,
     0},
    {"a plain wall cannot",
     [](auto& f) {
         OnWall(f, ColliderPlatforming::kWallLeft);
         f.Contacts().tileType = 1;
         f.Frame();
     },
     {0, 0, 0, 1, "Idle", kSuccess},
     false,
     0,
     0},
    {"nor from the ground",
     [](auto& f) {
         OnWall(f, ColliderPlatforming::kWallLeft);
         // Has to follow OnWall, which takes the player off the ground.
         f.SetGrounded(true);
         f.Frame();
     },
     {0, 0, 0, 1, "Idle", kSuccess},
     false,
     0,
     0},
    {"holding on: the climb sound is started once",
     [](auto& f) {
         Grab(f);
         f.Frames(30);
     },
     {-100, -12.5f, 0, -1, "Climb", kRunning},
     true,
     1,
     0},
    {"a jump with no direction jumps off the wall",
     [](auto& f) {
         Grab(f);
         // The jump leaves the left wall to the right at 175. The climb is over and its sound
         // stopped, yet this tick still returns Running with "Climb" as the cycle.
         PressAndFrame(f, Act::Jump);
     },
     {175, 400, 1, -1, "Climb", kRunning},
     false,
     1,
     1},
    {"a jump while pressing into the wall is no wall jump",
     [](auto& f) {
         // Held before the grab, so the player is already pressing into the wall when the jump
         // comes; the climb goes on and no stop is posted.
         f.Hold(Act::MoveLeft);
         Grab(f);
         PressAndFrame(f, Act::Jump);
     },
     {-100, -12.5f, 0, -1, "Climb", kRunning},
     true,
     1,
     0},
    {"pressing away hangs on for the release delay",
     [](auto& f) {
         Grab(f);
         f.Hold(Act::MoveRight);
         // 5 frames are inside the release delay of 15; the next row holds for 20 and falls off.
         f.Frames(5);
     },
     {-100, -12.5f, 0, -1, "Climb", kRunning},
     true,
     1,
     0},
    {"then lets go",
     [](auto& f) {
         Grab(f);
         f.Hold(Act::MoveRight);
         f.Frames(20);
     },
     {-100, -12.5f, 0, -1, "Climb", kSuccess},
     false,
     1,
     1},
    {"while hanging a jump jumps off even with a direction held",
     [](auto& f) {
         Grab(f);
         f.Hold(Act::MoveRight);
         f.Frames(3);
         // On the fourth frame of pressing away, still inside the delay, so the player is on the
         // wall to jump from.
         PressAndFrame(f, Act::Jump);
     },
     {175, 400, 1, -1, "Climb", kRunning},
     false,
     1,
     1},
    {"the stick pushed away hangs on too",
     [](auto& f) {
         f.Stick(1.0f);
         Grab(f);
         f.Frames(3);
     },
     {-100, -12.5f, 0, -1, "Climb", kRunning},
     true,
     1,
     0},
    {"the ground lets go",
     [](auto& f) {
         Grab(f);
         // Landing clears the push into the wall (-100 becomes 0), while the sliding speed of
         // -12.5 is left as it was.
         f.SetGrounded(true);
         f.Frame();
     },
     {0, -12.5f, 0, -1, "Climb", kSuccess},
     false,
     1,
     1},
    {"more than 5 seconds on the wall ends the climb",
     [](auto& f) {
         Grab(f);
         // 5 s are 300 frames; with the grab this makes 306, so rounding in the summed frame times
         // cannot keep the climb alive.
         f.Frames(305);
     },
     {-100, -12.5f, 0, -1, "Climb", kSuccess},
     false,
     1,
     1},
};

} // namespace

TEST(PlayerClimb, TableOfClimbs) {
    for (const ClimbCase& c : kClimbCases) {
        SCOPED_TRACE(c.name);
        PlayerTreeFixture f(kClimb);
        c.script(f);
        Check(f, c.expect);
        EXPECT_EQ(ClimbLeaf(f).mClimbing, c.climbing);
        EXPECT_EQ(f.Posted("PLAY_PLAYER_WALL_CLIMB"), c.started);
        EXPECT_EQ(f.Posted("STOP_PLAYER_WALL_CLIMB"), c.stopped);
    }
}

// A "ClimbDelay" of 3 keeps the player off the wall for one tick and 1 second, not 3 seconds.
TEST(PlayerClimb, RegrabPauseIsAboutOneSecond) {
    PlayerTreeFixture f(kClimb);
    Grab(f);
    f.Hold(Act::MoveRight);
    // Letting go takes about 15 frames; the guard only bounds the loop, and the assertion after it
    // tells the two exits apart.
    for (int guard = 0; ClimbLeaf(f).mClimbing && guard < 100; ++guard)
        f.Frame();
    ASSERT_FALSE(ClimbLeaf(f).mClimbing);
    // The wall contacts set by Grab are still in place, so once the player stops pressing away
    // only the pause delays the next grab.
    f.Release(Act::MoveRight);
    int ticks = 0;
    while (!ClimbLeaf(f).mClimbing && ticks < 300) {
        f.Frame();
        ++ticks;
    }
    // One tick and 60 frames make 61; the range allows a tick either way. The tick that grabs
    // again is counted.
    EXPECT_GE(ticks, 60);
    EXPECT_LE(ticks, 62);
    EXPECT_EQ(f.Posted("PLAY_PLAYER_WALL_CLIMB"), 1u) << "the climb cycle never left, so no new sound";
}

// The climb keeps the player's own collider shape, whatever a dodge or dash left behind.
TEST(PlayerClimb, ClimbingWritesThePlayersColliderShape) {
    PlayerTreeFixture f(kClimb);
    // Matches neither the own shape nor the small one, so the values checked below can only come
    // from the climb's write.
    f.Feet().SetCollisionscale(vector2D(15.0f, 15.0f));
    f.Feet().SetCollisionOffset(vector2D(0.0f, -17.5f));
    Grab(f);
    EXPECT_EQ(f.Feet().Scale(), vector2D(48.0f, 96.0f));
    EXPECT_EQ(f.Feet().Offset(), vector2D(0.0f, -16.0f));
}
