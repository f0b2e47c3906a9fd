/*
 * Checks the player's running, jumping, double-jumping and landing leaves, each alone in a
 * one-leaf tree. A table row holds a script that sets up the body, feeds input and steps frames,
 * plus the state expected afterwards; each row gets its own fixture, so nothing carries over
 * between rows. No physics step runs, so scripts set the ground state and vertical speed by hand.
 * The separate tests cover what one end state cannot show: sequences of jumps, the run cycle's
 * timing, and zero or missing data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PlayerTreeFixture.h"
#include "game/tree_leaves/player/Action_Player_Jumping.h"
#include "game/tree_leaves/player/Action_Player_Land.h"
#include "game/tree_leaves/player/Action_Player_Running.h"
#include "support/LogCapture.h"

using namespace playertree;

namespace {

const std::string kRun = LeafTree("Action_Player_Running",
                                  R"({"speed": 300, "timer": 0.5, "SpeedUpDelay": 0.5, "FrameDelay": 0.2,
                                      "idleAnim": "Idle", "runAnim": "Run", "spriteSheet": "Powerless"})");
const std::string kJump = LeafTree("Action_Player_Jumping",
                                   R"({"jumpVelocity": 500, "airSpeed": 200, "airTime": 1,
                                       "risingAnim": "Jump_Rising", "fallinAnim": "Jump_Falling",
                                       "windupAnim": "Jump_Windup", "spriteSheet": "Powerless"})");
const std::string kDoubleJump = LeafTree("Action_Player_DoubleJumping",
                                         R"({"jumpVelocity": 450, "airSpeed": 250,
                                             "risingAnim": "Jump_Rising", "fallinAnim": "Jump_Falling",
                                             "windupAnim": "Jump_Windup", "spriteSheet": "Powerless"})");
const std::string kLand =
    LeafTree("Action_Player_Land", R"({"landDelay": 0.5, "landAnim": "Land", "spriteSheet": "Powerless"})");

// Frames of 1/60 s with the speed building by 10 a frame (300 over 0.5 s): the speed written on a
// frame is the one built before it.
void RunRight(PlayerTreeFixture& f, int frames) {
    f.Hold(Act::MoveRight);
    f.Frames(frames);
    // Comes after the last frame, so that frame still ran with the key down; the leaf sees the key
    // up only if the script steps another frame.
    f.Release(Act::MoveRight);
}
void RunLeft(PlayerTreeFixture& f, int frames) {
    f.Hold(Act::MoveLeft);
    f.Frames(frames);
    f.Release(Act::MoveLeft);
}

// The cast is to a reference, so a tree with another root type throws std::bad_cast instead of
// handing back a bad leaf.
Action_Player_Running& RunLeaf(PlayerTreeFixture& f) { return dynamic_cast<Action_Player_Running&>(f.Root()); }

struct RunCase {
    const char* name;
    Script script;
    Expect expect;
    const char* printed;
};

// From standing, frame n writes 10 * (n - 1): three frames to the right give 0, 10, 20, and two to
// the left end at -10. Sixty frames would reach 590 without the clamp at 300. A player that has
// not turned shows facing 0 and scale sign 1, because the fixture starts it facing left.
const RunCase kRunCases[] = {
    {"right from standing: the turn resets before the first step",
     [](auto& f) { RunRight(f, 3); },
     {20, 0, 1, -1, "Run", kSuccess},
     ""},
    {"left from standing: already facing left", [](auto& f) { RunLeft(f, 2); }, {-10, 0, 0, 1, "Run", kSuccess}, ""},
    {"top speed is the clamp", [](auto& f) { RunRight(f, 60); }, {300, 0, 1, -1, "Run", kSuccess}, ""},
    {"turning left resets before the first leftward step",
     [](auto& f) {
         // Top speed is first written at about frame 31, so after 40 a speed kept through the turn
         // would show as -300 instead of 0.
         RunRight(f, 40);
         RunLeft(f, 1);
     },
     {0, 0, 0, 1, "Run", kSuccess},
     ""},
    {"turning right resets before the first rightward step",
     [](auto& f) {
         RunLeft(f, 40);
         RunRight(f, 1);
     },
     {0, 0, 1, -1, "Run", kSuccess},
     ""},
    {"a faster velocity to the right runs on at the top speed",
     [](auto& f) {
         // Facing is set first because a turn would reset the speed. The 500 is then taken over
         // and cut to 300, where a build-up from 0 would have written only 10 by the second frame.
         f.FaceRight(true);
         f.Velocity().x = 500.0f;
         RunRight(f, 2);
     },
     {300, 0, 1, -1, "Run", kSuccess},
     ""},
    {"a faster velocity to the left runs on at the top speed",
     [](auto& f) {
         f.Velocity().x = -500.0f;
         RunLeft(f, 2);
     },
     {-300, 0, 0, 1, "Run", kSuccess},
     ""},
    {"released at half speed or more slides through Stop",
     [](auto& f) {
         // The speed is 300, above the half of 150, and ten frames are 0.17 s of the 0.5 s timer,
         // so the slide is still on at full speed. The next row's 40 frames, 0.67 s, outlast it.
         RunRight(f, 40);
         f.Frames(10);
     },
     {300, 0, 1, -1, "Stop", kSuccess},
     ""},
    {"the slide ends with the stop timer",
     [](auto& f) {
         RunRight(f, 40);
         f.Frames(40);
     },
     {0, 0, 1, -1, "Idle", kSuccess},
     ""},
    {"released below half speed stops at once",
     [](auto& f) {
         // The tenth frame writes 90, below the half of 150, so a single frame without the key is
         // enough to stop.
         RunRight(f, 10);
         f.Frame();
     },
     {0, 0, 1, -1, "Idle", kSuccess},
     ""},
    {"below half speed while Stop plays nothing changes",
     [](auto& f) {
         // The extra frame starts Stop while the speed is still 300; only then are the leaf's
         // speed and the body's lowered together to 100, which is below half.
         RunRight(f, 40);
         f.Frame();
         RunLeaf(f).mCurrentSpeed = 100.0f;
         f.Velocity().x = 100.0f;
         f.Frame();
     },
     {100, 0, 1, -1, "Stop", kSuccess},
     ""},
    {"in the air a key only turns the sprite",
     [](auto& f) {
         // Starting from the right makes the turn visible: facing and scale change while vx keeps
         // 42 and the cycle stays Idle.
         f.FaceRight(true);
         f.SetGrounded(false);
         f.Velocity().x = 42.0f;
         RunLeft(f, 3);
     },
     {42, 0, 0, 1, "Idle", kSuccess},
     ""},
    {"standing in TakeOver prints instead of going idle",
     [](auto& f) {
         // The message has no newline and is printed on both frames, hence the doubled text; vx
         // still drops from 5 to 0.
         f.Anim().Play("TakeOver", true, "TakeOver");
         f.Velocity().x = 5.0f;
         f.Frames(2);
     },
     {0, 0, 0, 1, "TakeOver", kSuccess},
     "Your mother is very kindYour mother is very kind"},
    {"the stick at 1.0 runs right",
     [](auto& f) {
         f.Stick(1.0f);
         f.Frames(3);
     },
     {20, 0, 1, -1, "Run", kSuccess},
     ""},
    {"the stick at -1.0 runs left",
     [](auto& f) {
         f.Stick(-1.0f);
         f.Frames(3);
     },
     {-20, 0, 0, 1, "Run", kSuccess},
     ""},
    {"the stick at 0.5 is within the threshold",
     [](auto& f) {
         f.Stick(0.5f);
         f.Frames(3);
     },
     {0, 0, 0, 1, "Idle", kSuccess},
     ""},
    {"the stick during a cut-scene is no direction",
     [](auto& f) {
         f.cutscenes.ActivateCutscene("TestIt");
         f.Stick(1.0f);
         f.Frames(3);
     },
     {0, 0, 0, 1, "Idle", kSuccess},
     ""},
    {"during a cut-scene its forced keys run",
     [](auto& f) {
         f.cutscenes.ActivateCutscene("TestIt");
         f.cutscenes.ForceAction(Act::MoveRight, QWCutsceneManager::Down);
         f.Frames(3);
     },
     {20, 0, 1, -1, "Run", kSuccess},
     ""},
};

} // namespace

TEST(PlayerRunning, TableOfRuns) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        PlayerTreeFixture f(kRun);
        // Created after the fixture, so text printed while the tree loads does not enter the exact
        // comparison.
        qwtest::LogCapture logCapture;
        c.script(f);
        const std::string printed = logCapture.Take();
        Check(f, c.expect);
        EXPECT_EQ(printed, c.printed);
        EXPECT_TRUE(QWSound::PostedEvents().empty());
    }
}

// The run cycle's rate follows the speed: it starts near "FrameDelay" and comes down to about the
// cycle's own duration (0.1 s) as the speed reaches the top.
TEST(PlayerRunning, RunCycleSpeedsUpToItsOwnDuration) {
    PlayerTreeFixture f(kRun);
    f.Hold(Act::MoveLeft);
    f.Frame();
    const float early = f.Anim().FindAnimationCycle("Run", "Powerless")->duration;
    EXPECT_GT(early, 0.19f);
    EXPECT_LE(early, 0.2f);
    f.Frames(60);
    EXPECT_NEAR(f.Anim().FindAnimationCycle("Run", "Powerless")->duration, 0.1f, 0.004f);
}

// No build-up time and a run cycle of no duration reach the top at once: nothing is divided by 0.
TEST(PlayerRunning, NoBuildUpTimeAndNoFrameDurationStayFinite) {
    PlayerTreeFixture f(LeafTree("Action_Player_Running",
                                 R"({"speed": 300, "timer": 0.5, "FrameDelay": 0.2, "idleAnim": "Idle",
                                     "runAnim": "Run", "spriteSheet": "Powerless"})"));
    f.Anim().UpdateFrameDelay("Run", "Powerless", 0.0f);
    RunLeft(f, 3);
    EXPECT_FLOAT_EQ(f.Velocity().x, -300.0f);
    // An infinity or NaN from a division by 0 would be stored in the cycle itself, so the cycle is
    // what gets checked.
    EXPECT_TRUE(std::isfinite(f.Anim().FindAnimationCycle("Run", "Powerless")->duration));
}

// A run cycle the animator lacks: one line, the run still moves the body.
TEST(PlayerRunning, MissingRunCycleIsReportedOnce) {
    PlayerTreeFixture f(LeafTree("Action_Player_Running",
                                 R"({"speed": 300, "timer": 0.5, "SpeedUpDelay": 0.5, "FrameDelay": 0.2,
                                     "idleAnim": "Idle", "runAnim": "Sprint", "spriteSheet": "Powerless"})"));
    qwtest::LogCapture logCapture;
    RunLeft(f, 3);
    const std::string printed = logCapture.Take();
    EXPECT_NE(printed.find("Action_Player_Running on entity"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\"Sprint\""), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(f.Status(), BranchStatus::Success);
}

namespace {

struct JumpCase {
    const char* name;
    Script script;
    Expect expect;
    // mJumped after the script: set by a take-off or by a tick in the air, cleared by a tick on
    // the ground without a take-off.
    bool jumped;
    size_t jumpSounds;
};

// The vertical state and vy are set together because near the apex the state is Slow both ways and
// the sign of vy tells rising from falling; vx is left alone.
void Airborne(PlayerTreeFixture& f, Physics::VerticalDisplacement vertical, float vy) {
    f.SetVertical(vertical);
    f.Velocity().y = vy;
}

const JumpCase kJumpCases[] = {
    {"standing: success, nothing else", [](auto& f) { f.Frame(); }, {0, 0, 0, 1, "Idle", kSuccess}, false, 0},
    {"take-off",
     [](auto& f) {
         f.Press(Act::Jump);
         f.Frame();
     },
     {0, 500, 0, 1, "Jump_Windup", kRunning},
     true,
     1},
    {"rising",
     [](auto& f) {
         Airborne(f, Physics::Rising, 100);
         f.Frame();
     },
     {0, 100, 0, 1, "Jump_Rising", kRunning},
     true,
     0},
    {"falling",
     [](auto& f) {
         Airborne(f, Physics::Falling, -100);
         f.Frame();
     },
     {0, -100, 0, 1, "Jump_Falling", kRunning},
     true,
     0},
    {"rising near the apex",
     [](auto& f) {
         Airborne(f, Physics::Slow, 10);
         f.Frame();
     },
     {0, 10, 0, 1, "Jump_Rising_Peak", kRunning},
     true,
     0},
    {"falling near the apex",
     [](auto& f) {
         Airborne(f, Physics::Slow, -10);
         f.Frame();
     },
     {0, -10, 0, 1, "Jump_Falling_Peak", kRunning},
     true,
     0},
    {"grounded and still moving down plays the fall",
     [](auto& f) {
         // The cycle follows the downward speed while the result follows the ground state, so a
         // fall can play on a tick that succeeds.
         f.Velocity().y = -5.0f;
         f.Frame();
     },
     {0, -5, 0, 1, "Jump_Falling", kSuccess},
     false,
     0},
    {"the stick at 0.5 leaves vx alone",
     [](auto& f) {
         Airborne(f, Physics::Falling, -100);
         f.Velocity().x = 33.0f;
         f.Stick(0.5f);
         f.Frame();
     },
     {33, -100, 0, 1, "Jump_Falling", kRunning},
     true,
     0},
    {"the stick at 1.0 gives the air speed at once",
     [](auto& f) {
         // Unlike a key, the stick reaches 200 on its first tick.
         Airborne(f, Physics::Falling, -100);
         f.Stick(1.0f);
         f.Frame();
     },
     {200, -100, 1, -1, "Jump_Falling", kRunning},
     true,
     0},
    {"the stick at -1.0 in a cut-scene still steers",
     [](auto& f) {
         // The running leaf ignores the stick during a cut-scene; this leaf does not.
         Airborne(f, Physics::Falling, -100);
         f.cutscenes.ActivateCutscene("TestIt");
         f.Stick(-1.0f);
         f.Frame();
     },
     {-200, -100, 0, 1, "Jump_Falling", kRunning},
     true,
     0},
    {"left: one tick without speed, then the air speed",
     [](auto& f) {
         Airborne(f, Physics::Falling, -100);
         RunLeft(f, 2);
     },
     {-200, -100, 0, 1, "Jump_Falling", kRunning},
     true,
     0},
    {"turning right in the air costs one tick",
     [](auto& f) {
         // After two ticks vx is -200; the first tick of the opposite key turns the player and
         // writes 0 rather than 200.
         Airborne(f, Physics::Falling, -100);
         RunLeft(f, 2);
         RunRight(f, 1);
     },
     {0, -100, 1, -1, "Jump_Falling", kRunning},
     true,
     0},
    {"a wall on the left stops the left key",
     [](auto& f) {
         // The player faces right so that a turn by the blocked key would show. Two ticks are
         // needed, since even without a wall the first one gives no air speed.
         Airborne(f, Physics::Falling, -100);
         f.FaceRight(true);
         f.Velocity().x = 50.0f;
         f.Contacts().horizontal = ColliderPlatforming::kWallLeft;
         RunLeft(f, 2);
     },
     {50, -100, 1, -1, "Jump_Falling", kRunning},
     true,
     0},
    {"a wall on the right stops the right key",
     [](auto& f) {
         Airborne(f, Physics::Falling, -100);
         f.Velocity().x = -50.0f;
         f.Contacts().horizontal = ColliderPlatforming::kWallRight;
         RunRight(f, 2);
     },
     {-50, -100, 0, 1, "Jump_Falling", kRunning},
     true,
     0},
    {"a press on the landing tick with the flag still set does not take off",
     [](auto& f) {
         // The first tick in the air sets mJumped. It is still set when the press arrives together
         // with the ground, so that tick clears it instead of jumping: no sound, and vy stays 0.
         Airborne(f, Physics::Falling, -100);
         f.Frame();
         f.SetGrounded(true);
         f.Velocity().y = 0.0f;
         f.Press(Act::Jump);
         f.Frame();
     },
     {0, 0, 0, 1, "Jump_Falling", kSuccess},
     false,
     0},
};

} // namespace

TEST(PlayerJumping, TableOfJumps) {
    for (const JumpCase& c : kJumpCases) {
        SCOPED_TRACE(c.name);
        PlayerTreeFixture f(kJump);
        c.script(f);
        Check(f, c.expect);
        EXPECT_EQ(dynamic_cast<Action_Player_Jumping&>(f.Root()).mJumped, c.jumped);
        EXPECT_EQ(f.Posted("PLAY_PLAYER_JUMP"), c.jumpSounds);
    }
}

// The whole arc: take off, rise, fall, land; the next press takes off again.
TEST(PlayerJumping, TakeOffAirLandAndJumpAgain) {
    PlayerTreeFixture f(kJump);
    f.Press(Act::Jump);
    f.Frame();
    EXPECT_EQ(f.Status(), BranchStatus::Running);
    Airborne(f, Physics::Rising, 500);
    f.Frame();
    EXPECT_EQ(f.Status(), BranchStatus::Running);
    Airborne(f, Physics::Falling, -300);
    f.Frame();
    f.SetGrounded(true);
    f.Velocity().y = 0.0f;
    f.Frame();
    EXPECT_EQ(f.Status(), BranchStatus::Success);
    // The key must be up for a frame, or the next press would find it already down and give no new
    // edge.
    f.Release(Act::Jump);
    f.Frame();
    f.Press(Act::Jump);
    f.Frame();
    EXPECT_EQ(f.Status(), BranchStatus::Running);
    EXPECT_FLOAT_EQ(f.Velocity().y, 500.0f);
    EXPECT_EQ(f.Posted("PLAY_PLAYER_JUMP"), 2u);
    // Idle is absent: after touching down the leaf leaves Jump_Falling current until the second
    // take-off.
    EXPECT_EQ(f.played, (std::vector<std::string>{"Jump_Windup", "Jump_Rising", "Jump_Falling", "Jump_Windup"}));
}

namespace {

struct DoubleJumpCase {
    const char* name;
    Script script;
    Expect expect;
    // The player's mDoubleJumpUsed, not a field of the leaf, so a script can set it and the
    // player's update can clear it.
    bool used;
    size_t sounds;
};

void UsedInAir(PlayerTreeFixture& f, float vy) {
    Airborne(f, Physics::Falling, vy);
    f.Player().mDoubleJumpUsed = true;
}

const DoubleJumpCase kDoubleJumpCases[] = {
    {"a press on the ground does nothing",
     [](auto& f) {
         f.Press(Act::Jump);
         f.Frame();
     },
     {0, 0, 0, 1, "Idle", kSuccess},
     false,
     0},
    {"in the air without a press: nothing",
     [](auto& f) {
         Airborne(f, Physics::Falling, -100);
         f.Frame();
     },
     {0, -100, 0, 1, "Idle", kSuccess},
     false,
     0},
    {"a press in the air jumps whatever the fall",
     [](auto& f) {
         // The fall is replaced, not added to: -900 becomes 450, not -450. The jump tick itself
         // returns Success; Running comes from ticks in the air that start with the flag set.
         Airborne(f, Physics::Falling, -900);
         f.Press(Act::Jump);
         f.Frame();
     },
     {0, 450, 0, 1, "Jump_Windup", kSuccess},
     true,
     1},
    {"only once in the air",
     [](auto& f) {
         UsedInAir(f, -100);
         f.Press(Act::Jump);
         f.Frame();
     },
     {0, -100, 0, 1, "Jump_Falling", kRunning},
     true,
     0},
    {"used: left at the air speed",
     [](auto& f) {
         // The state is Falling but vy is 100 and Jump_Rising plays, so here the sign of vy picks
         // the cycle. The key gives the air speed on its first tick, unlike in the jumping leaf.
         UsedInAir(f, 100);
         RunLeft(f, 1);
     },
     {-250, 100, 0, 1, "Jump_Rising", kRunning},
     true,
     0},
    {"used: right at the air speed",
     [](auto& f) {
         UsedInAir(f, -100);
         RunRight(f, 1);
     },
     {250, -100, 1, -1, "Jump_Falling", kRunning},
     true,
     0},
    {"used: the stick at 1.0",
     [](auto& f) {
         UsedInAir(f, -100);
         f.Stick(1.0f);
         f.Frame();
     },
     {250, -100, 1, -1, "Jump_Falling", kRunning},
     true,
     0},
    {"used: the stick at 0.5 leaves vx alone",
     [](auto& f) {
         UsedInAir(f, -100);
         f.Velocity().x = 12.0f;
         f.Stick(0.5f);
         f.Frame();
     },
     {12, -100, 0, 1, "Jump_Falling", kRunning},
     true,
     0},
    {"landing gives it back",
     [](auto& f) {
         UsedInAir(f, -100);
         f.SetGrounded(true);
         f.Frame();
     },
     {0, -100, 0, 1, "Jump_Falling", kSuccess},
     false,
     0},
};

} // namespace

TEST(PlayerDoubleJumping, TableOfDoubleJumps) {
    for (const DoubleJumpCase& c : kDoubleJumpCases) {
        SCOPED_TRACE(c.name);
        PlayerTreeFixture f(kDoubleJump);
        c.script(f);
        Check(f, c.expect);
        EXPECT_EQ(f.Player().mDoubleJumpUsed, c.used);
        EXPECT_EQ(f.Posted("PLAY_PLAYER_DOUBLE_JUMP"), c.sounds);
    }
}

// The flag is the player's: its own update gives the jump back outside Fire and Flare, and a reset
// of the tree gives it back too; in Fire it stays used.
TEST(PlayerDoubleJumping, PlayerAndResetGiveTheJumpBack) {
    PlayerTreeFixture f(kDoubleJump);
    Airborne(f, Physics::Falling, -100);
    f.Press(Act::Jump);
    f.Frame();
    ASSERT_TRUE(f.Player().mDoubleJumpUsed);

    // Fire is tried first, while the flag is set, because the Powerless update clears it.
    f.Player().mElement = BehaviourUnit::Fire;
    f.UpdatePlayer();
    EXPECT_TRUE(f.Player().mDoubleJumpUsed);
    f.Player().mElement = BehaviourUnit::Powerless;
    f.UpdatePlayer();
    EXPECT_FALSE(f.Player().mDoubleJumpUsed);

    // A fresh edge is needed for the second jump, and that jump sets the flag again so that the
    // reset below has something to clear.
    f.Release(Act::Jump);
    f.Frame();
    f.Press(Act::Jump);
    f.Frame();
    EXPECT_EQ(f.Posted("PLAY_PLAYER_DOUBLE_JUMP"), 2u);
    f.Root().Reset();
    EXPECT_FALSE(f.Player().mDoubleJumpUsed);
    EXPECT_EQ(f.Status(), BranchStatus::None);
}

namespace {

struct LandCase {
    const char* name;
    Script script;
    const char* cycle;
    size_t sounds;
    // 1 the landing pause runs, 0 it does not, -1 either (a long stand ends somewhere in a pause).
    int countingDown;
};

// Only the cycle changes and the ground state is left alone, so a grounded player can land on the
// next tick: Jump_Falling lists Land as a follower, while Idle does not.
void Falling(PlayerTreeFixture& f) { f.Anim().Play("Jump_Falling", true, "Powerless"); }

const LandCase kLandCases[] = {
    {"standing idle: the land cycle cannot start, no sound", [](auto& f) { f.Frames(3); }, "Idle", 0, 0},
    {"touching down from the fall",
     [](auto& f) {
         // One tick with Idle current comes first; the rows below show that the sound depends on
         // another cycle having been current with no pause running.
         f.Frame();
         Falling(f);
         f.Frame();
     },
     "Land", 1, 1},
    {"in the air nothing",
     [](auto& f) {
         f.Frame();
         f.SetGrounded(false);
         Falling(f);
         f.Frame();
     },
     "Jump_Falling", 0, 0},
    {"the sound is posted once however long the landing stands",
     [](auto& f) {
         f.Frame();
         Falling(f);
         f.Frames(100);
     },
     "Land", 1, -1},
    {"only after another cycle was current at 0 does it sound again",
     [](auto& f) {
         // Forty frames of Idle are 0.67 s, longer than any 0.5 s pause still running, so the leaf
         // sees Idle with the countdown at 0 and may sound again.
         f.Frame();
         Falling(f);
         f.Frames(40);
         f.Anim().Play("Idle", true, "Powerless");
         f.Frames(40);
         Falling(f);
         f.Frame();
     },
     "Land", 2, 1},
    {"a new fall during the pause neither lands nor sounds",
     [](auto& f) {
         // Ten frames plus the Idle one are 0.18 s, well inside the 0.5 s pause, so the new fall
         // is left playing.
         f.Frame();
         Falling(f);
         f.Frames(10);
         f.Anim().Play("Idle", true, "Powerless");
         f.Frame();
         Falling(f);
         f.Frame();
     },
     "Jump_Falling", 1, 1},
    {"TakeOver is not replaced by the land cycle",
     [](auto& f) {
         // TakeOver's list of followers is empty, so Land, which has no bypass, does not start.
         f.Anim().Play("TakeOver", true, "TakeOver");
         f.Frames(3);
     },
     "TakeOver", 0, 0},
};

} // namespace

TEST(PlayerLand, TableOfLandings) {
    for (const LandCase& c : kLandCases) {
        SCOPED_TRACE(c.name);
        PlayerTreeFixture f(kLand);
        c.script(f);
        EXPECT_EQ(f.Playing(), c.cycle);
        EXPECT_EQ(f.Posted("PLAY_PLAYER_LAND"), c.sounds);
        if (c.countingDown >= 0) {
            EXPECT_EQ(dynamic_cast<Action_Player_Land&>(f.Root()).mCountdown > 0.0f, c.countingDown == 1);
        }
        // The pause is kept inside the leaf: the result is Success in every row, also while the
        // countdown runs.
        EXPECT_EQ(f.Status(), BranchStatus::Success);
    }
}
