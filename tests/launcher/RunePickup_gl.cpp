// A rune taken as a player takes it, in a window with the launcher's modules: the hero is held only
// briefly, and comes out of it with the rune's element selected.
#include <gtest/gtest.h>

#include "GameWindow.h"
#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "game/player/BehaviourPlayer.h"

namespace {

using Walk = playthrough::Playthrough;

// Level Two from its start, walking right into its first rune with D held: from the frame the rune
// is taken, the hero stands for no more than three quarters of a second, then walks on with its
// element, Fire, as his own.
TEST(RunePickup, TheHeroWalksOnWithTheRunesElementWithinThreeQuartersOfASecond) {
    RecordingSoundOutput speakers;
    Walk run("Level Two", speakers);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level Two"));
    for (int i = 0; i < 60 * 15 && !run.Holds(BehaviourUnit::Fire); ++i)
        run.Frame(Walk::Right);
    ASSERT_TRUE(run.Holds(BehaviourUnit::Fire)) << "the hero did not reach the Fire rune";
    const float takenAt = run.X();
    int held = 0;
    while (held < 60 * 3 && !(run.X() > takenAt + 4.0f && run.Element() == BehaviourUnit::Fire)) {
        run.Frame(Walk::Right);
        ++held;
    }
    EXPECT_LE(held, 45) << "the hero stood " << held << " frames after taking the rune";
    EXPECT_EQ(run.Element(), BehaviourUnit::Fire);
}

} // namespace
