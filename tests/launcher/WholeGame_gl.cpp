// The whole game as the launcher puts it together, in a window: from the title screen by the mouse
// and the keyboard through both levels and the boss, to the credits read back from the window. The
// drop table has the game's own odds and the random source is seeded, so every run plays the same.
#include <gtest/gtest.h>

#include <vector>

#include "GameWindow.h"
#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "scene/QWSceneManager.h"

namespace {

using WholeGame = playthrough::Playthrough;
using playthrough::kAt;
using playthrough::kTries;

// From the title screen's PLAY button, clicked with the mouse, through Level One (past the first
// checkpoint, over the pit, the arena's near brute, onto the wall block, the far brute, the fire rune,
// over the ranged enemy, out by the door), Level Two (its four runes, both pits, both archers' ledges,
// out by the door) and the Throne Room (the boss heard out, the Flare spent, which leaves the hero
// powerless, so that his attacks send the wisp's volleys; the boss beaten), to the hall after the
// fight, whose ending leads to the credits: every line of them is drawn in the window, and the title
// screen follows. A fall in a level goes on from the stone lit last; a fall to the boss is met with
// TRY AGAIN, as a player would, up to three tries.
TEST(WholeGame, FromTheTitleThroughEveryLevelAndTheBossToCreditsDrawnInTheWindow) {
    RecordingSoundOutput speakers;
    WholeGame run("Main Menu", speakers);
    ASSERT_TRUE(run.game->ready);
    QWSceneManager& scenes = *run.scenes;
    ASSERT_EQ(scenes.GetCurrent(), "Main Menu");

    // The mouse on PLAY, a rest, then a click.
    ASSERT_NO_FATAL_FAILURE(run.Click("Main Menu", "PlayButton"));
    ASSERT_TRUE(scenes.SwitchPending()) << "PLAY did not start the game";
    EXPECT_EQ(scenes.SwitchTarget(), "Level One");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level One"));

    using K = WholeGame::Keys;
    WholeGame& r = run;
    const std::vector<WholeGame::Leg> levelOne = run.LevelOne();
    ASSERT_NO_FATAL_FAILURE(run.PlayLevel(levelOne));
    EXPECT_EQ(scenes.SwitchTarget(), "Level Two");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level Two"));

    const WholeGame::Leg levelTwo[] = {
        {"settle in Level Two", K::None, [&] { return r.Grounded() && r.Y() < kAt.floorY; }, 3.0f},
        {"take the Fire and Lightning runes", K::Right,
         [&] { return r.X() >= kAt.pastTheRunes && !r.Playing("PickUp"); }, 15.0f},
        {"short of the first pit", K::Right, [&] { return r.X() >= kAt.shortOfFirstPit; }, 6.0f},
        {"jump the first pit", K::Jump | K::Right, [&] { return !r.Grounded(); }, 1.0f},
        {"land past the first pit", K::Right, [&] { return r.Grounded() && r.X() > kAt.pastFirstPit; }, 4.0f},
        {"jump up by the step", K::Jump | K::Right, [&] { return !r.Grounded(); }, 1.0f},
        {"land on the first archer's ledge", K::Right, [&] { return r.Grounded() && r.Y() > kAt.ledgeY; }, 4.0f},
        {"down past the first archer's ledge", K::Right,
         [&] { return r.Grounded() && r.Y() < kAt.floorY && r.X() > kAt.pastFirstArcher; }, 6.0f},
        {"take the Earth rune", K::Right, [&] { return r.Holds(BehaviourUnit::Earth) && !r.Playing("PickUp"); }, 10.0f},
        {"short of the second pit", K::Right, [&] { return r.X() >= kAt.shortOfSecondPit; }, 6.0f},
        {"jump the second pit", K::Jump | K::Right, [&] { return !r.Grounded(); }, 1.0f},
        {"land past the second pit", K::Right, [&] { return r.Grounded() && r.X() > kAt.pastSecondPit; }, 3.0f},
        {"stand past the second pit", K::None, [&] { return r.Grounded() && r.VelocityX() == 0.0f; }, 3.0f},
        {"jump up beside the second archer's ledge", K::Jump, [&] { return r.Y() > 0.0f && r.VelocityY() < 0.0f; },
         2.0f},
        {"onto the step", K::Right, [&] { return r.Grounded() && r.Y() > kAt.ledgeY; }, 3.0f},
        {"jump for the second archer's ledge", K::Jump | K::Right, [&] { return !r.Grounded(); }, 1.0f},
        {"over the second archer and down", K::Right,
         [&] { return r.Grounded() && r.Y() < kAt.floorY && r.X() > kAt.pastSecondArcher; }, 6.0f},
        {"over the Flare rune into the exit door", K::None, [&] { return scenes.SwitchPending(); }, 20.0f,
         [&] {
             const float to = r.Holds(BehaviourUnit::Flare) ? kAt.levelTwoDoor : kAt.flareRune;
             return r.X() < to ? K::Right : K::Left;
         }},
    };
    ASSERT_NO_FATAL_FAILURE(run.PlayLevel(levelTwo));
    EXPECT_EQ(scenes.SwitchTarget(), "Throne Room");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));

    run.boss = run.Store().EManager().GetIDByName("Boss");
    ASSERT_NE(run.boss, 0u);
    const std::vector<WholeGame::Leg> throneRoom = run.ThroneRoom();
    // A fall to the boss brings the DEFEATED menu; TRY AGAIN gives the fight again at full health with
    // the runes kept, and the boss does not introduce himself twice.
    for (int attempt = 1;; ++attempt) {
        run.route << "  try " << attempt << "\n";
        bool died = false;
        ASSERT_NO_FATAL_FAILURE(run.Run(throneRoom, &died));
        if (!died)
            break;
        ASSERT_LT(attempt, kTries) << "the boss won " << kTries << " times\n" << run.route.str();
        ASSERT_NO_FATAL_FAILURE(run.TryAgain());
        ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
        run.boss = run.Store().EManager().GetIDByName("Boss");
        ASSERT_NE(run.boss, 0u);
        EXPECT_EQ(run.Health(), run.Store().GetComponent<HealthPool>(run.player).PoolMax());
        EXPECT_TRUE(run.Holds(BehaviourUnit::Flare));
    }
    EXPECT_TRUE(run.Seen("BossDefeated"));

    // The hall after the fight: its ending plays by itself and leads to the credits.
    EXPECT_EQ(scenes.SwitchTarget(), "TakeOverCredits");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("TakeOverCredits"));
    for (int i = 0; i < 60 * 60 && !scenes.SwitchPending(); ++i)
        run.Frame();
    ASSERT_EQ(run.FinishSwitch(), "Credits") << "the ending did not lead to the credits\n" << run.route.str();
    ASSERT_NO_FATAL_FAILURE(qwtest::ExpectCreditsDrawn(*run.game));
    EXPECT_EQ(run.FinishSwitch(), "Main Menu");
}

} // namespace
