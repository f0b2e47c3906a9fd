// The whole game as the launcher puts it together, in a window: from the title screen by the mouse
// and the keyboard through both levels and the boss, to the credits read back from the window. The
// drop table has the game's own odds and the random source is seeded, so every run plays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "GameWindow.h"
#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "game/QWCheckpointManager.h"
#include "game/level/BehaviourExitDoor.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "scene/QWSceneManager.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"

namespace {

using WholeGame = playthrough::Playthrough;
using playthrough::kAt;
using playthrough::kTries;

// The lines every run prints: the factories' notes of a component added or cloned, the engine's
// start-up line, its two lines a frame, and the hero's own words while he stands transformed in the
// ending.
constexpr std::string_view kTakeOverWords = "Your mother is very kind";
bool FixedLine(const std::string& printed) {
    std::string line = printed;
    for (auto at = line.find(kTakeOverWords); at != std::string::npos; at = line.find(kTakeOverWords))
        line.erase(at, kTakeOverWords.size());
    if (line.empty() && !printed.empty())
        return true;
    return line.starts_with("Added: ") || line.starts_with("Cloned: ") || line == "QWEngine: Init" ||
           line == "QWEngine: Update" ||
           line == "Error: This is an example error to demonstrate error write out capabilities";
}

// What the game printed since the last call that is none of the fixed lines, added to `complaints`.
void Collect(qwtest::GameWindow& game, std::vector<std::string>& complaints) {
    std::istringstream lines(game.TakeConsole());
    for (std::string line; std::getline(lines, line);)
        if (!FixedLine(line))
            complaints.push_back(line);
}

// How much of its full length a HUD bar shows; -1 without the layer or the bar.
float HudShare(QWSceneManager& scenes, const char* layer, const char* bar) {
    Scene* hud = scenes.SwitchPending() ? nullptr : scenes.GetScene(layer);
    const unsigned id = hud != nullptr ? hud->GetECS()->EManager().GetIDByName(bar) : 0;
    if (id == 0)
        return -1.0f;
    return hud->GetECS()->GetComponent<Transform>(id).Scale().x /
           hud->GetECS()->GetComponent<UIDisplay>(id).OriginalScale().x;
}

// Where the level's name card stands off the HUD's view (1920 x 1080 pixels at the UI zoom of 0.3
// around the game camera); "" when it stands in it.
std::string CardOutOfView(WholeGame& run, const std::string& layer) {
    Scene* cards = run.scenes->GetScene(layer);
    const unsigned card = cards != nullptr ? cards->GetECS()->EManager().GetIDByName("Caption") : 0;
    Camera* camera = run.game->engine.Get<QWCameraController>()->GetCamera("default");
    if (card == 0 || camera == nullptr)
        return "no name card or camera for " + layer;
    const vector2D at = cards->GetECS()->GetComponent<Transform>(card).Translation();
    const glm::vec3 view = camera->GetTranslationVec3();
    if (std::abs(at.x - view.x) + 60.0f < 1920.0f * 0.3f / 2.0f &&
        std::abs(at.y - view.y) + 10.0f < 1080.0f * 0.3f / 2.0f)
        return "";
    std::ostringstream out;
    out << layer << ": the card at " << at.x << ", " << at.y << ", the camera at " << view.x << ", " << view.y;
    return out.str();
}

// The elements the hero holds, Fire, Lightning, Earth and Flare in that order.
std::vector<BehaviourUnit::Elements> Held(WholeGame& run) {
    std::vector<BehaviourUnit::Elements> held;
    for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare})
        if (run.Holds(element))
            held.push_back(element);
    return held;
}

// From the splash card and the title screen's PLAY button, clicked with the mouse, through Level One
// (past the first checkpoint, which lights, over the pit, the arena's near brute, onto the wall
// block, the far brute, the fire rune, over the ranged enemy, out by the door), Level Two (its three
// runes, both pits, both archers' ledges, then a running jump over the Flare rune into the door,
// which stays shut while the wisp says the rune is missing, back for it and in) and the Throne Room,
// reached holding all four (the boss heard out, the Flare spent, which leaves the hero powerless, so
// that his attacks send the wisp's volleys; the boss beaten, its bars following), to the hall after
// the fight, whose ending leads to the credits: every line of them is drawn in the window, and the
// title screen follows. A fall in a level goes on from the stone lit last; a fall to the boss is met
// with TRY AGAIN, as a player would, up to three tries. The game prints nothing but its fixed lines
// on the way.
TEST(WholeGame, FromTheSplashThroughEveryLevelAndTheBossToCreditsDrawnInTheWindow) {
    RecordingSoundOutput speakers;
    WholeGame run("Splash", speakers);
    ASSERT_TRUE(run.game->ready);
    QWSceneManager& scenes = *run.scenes;
    auto* checkpoints = run.game->engine.Get<QWCheckpointManager>();
    std::vector<std::string> complaints;
    // The boss's bars at their lowest, and the hero's mana as the Flare ran out and at its highest since.
    float lowestBossBar = 2.0f, lowestShieldBar = 2.0f, manaAfterFlare = -1.0f, manaSince = -1.0f, manaMax = 0.0f;
    bool wasFlare = false;
    std::vector<std::string> cutscenesSeen;
    // Each level's name card, looked at a second into the level.
    std::string level;
    int framesInLevel = 0;
    std::vector<std::string> cardsLookedAt, cardsAstray;
    run.afterFrame = [&] {
        Collect(*run.game, complaints);
        const std::string now = scenes.SwitchPending() ? "" : scenes.GetCurrent();
        framesInLevel = now == level ? framesInLevel + 1 : 0;
        level = now;
        if (framesInLevel == 60 && (now == "Level One" || now == "Level Two")) {
            cardsLookedAt.push_back(now);
            if (std::string astray = CardOutOfView(run, now + " UI"); !astray.empty())
                cardsAstray.push_back(astray);
        }
        if (!scenes.SwitchPending() && scenes.GetCurrent() == "Throne Room") {
            if (const float bar = HudShare(scenes, "Throne Room UI", "BossHealthBar"); bar >= 0.0f)
                lowestBossBar = std::min(lowestBossBar, bar);
            if (const float bar = HudShare(scenes, "Throne Room UI", "BossShieldBar"); bar >= 0.0f)
                lowestShieldBar = std::min(lowestShieldBar, bar);
            if (run.PlayerUp()) {
                const float mana = run.Store().GetComponent<ManaPool>(run.player).PoolCurr();
                manaMax = run.Store().GetComponent<ManaPool>(run.player).PoolMax();
                const bool flare = run.Element() == BehaviourUnit::Flare;
                if (wasFlare && !flare && manaAfterFlare < 0.0f)
                    manaAfterFlare = mana;
                if (manaAfterFlare >= 0.0f)
                    manaSince = std::max(manaSince, mana);
                wasFlare = flare;
            }
        }
        if (run.cutscenes->CutsceneActive() &&
            (cutscenesSeen.empty() || cutscenesSeen.back() != run.cutscenes->CurrentCutsceneName()))
            cutscenesSeen.emplace_back(run.cutscenes->CurrentCutsceneName());
    };
    auto seen = [&](const char* name) {
        return std::find(cutscenesSeen.begin(), cutscenesSeen.end(), name) != cutscenesSeen.end();
    };

    // The splash card, then the title screen.
    ASSERT_EQ(scenes.GetCurrent(), "Splash");
    for (int i = 0; i < 60 * 10 && !scenes.SwitchPending(); ++i)
        run.Frame(i >= 180 ? WholeGame::Jump : WholeGame::None);
    EXPECT_EQ(scenes.SwitchTarget(), "Main Menu");
    ASSERT_EQ(run.FinishSwitch(), "Main Menu");

    // The mouse on PLAY, a rest, then a click.
    ASSERT_NO_FATAL_FAILURE(run.Click("Main Menu", "PlayButton"));
    ASSERT_TRUE(scenes.SwitchPending()) << "PLAY did not start the game";
    EXPECT_EQ(scenes.SwitchTarget(), "Level One");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level One"));
    EXPECT_EQ(checkpoints->LastCheckpoint(), -1);
    EXPECT_TRUE(Held(run).empty()) << testing::PrintToString(Held(run));

    using K = WholeGame::Keys;
    WholeGame& r = run;
    const std::vector<WholeGame::Leg> levelOne = run.LevelOne();
    ASSERT_NO_FATAL_FAILURE(run.PlayLevel(levelOne));
    // The hero went by the first stone and lit it.
    EXPECT_TRUE(checkpoints->CheckpointReached(0));
    EXPECT_EQ(scenes.SwitchTarget(), "Level Two");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level Two"));
    // From the first frame the hero stands with the health he carried, and the HUD's bar shows it; the
    // wisp says that the runes stayed behind, and none came along.
    run.Frame();
    EXPECT_GT(run.Health(), 0.0f);
    EXPECT_FLOAT_EQ(HudShare(scenes, "InGame UI", "HealthBar"),
                    run.Health() / run.Store().GetComponent<HealthPool>(run.player).PoolMax());
    EXPECT_TRUE(Held(run).empty()) << testing::PrintToString(Held(run));
    const unsigned wisp = run.Store().EManager().GetIDByName("Wisp");
    ASSERT_NE(wisp, 0u);
    bool toldOfTheRunes = false;
    for (int i = 0; i < 60 && run.PlayerUp(); ++i) {
        run.Frame();
        toldOfTheRunes =
            toldOfTheRunes ||
            (run.PlayerUp() &&
             std::string(run.Store().GetComponent<TextManager>(wisp).Text()).find("Runes stay in the level") !=
                 std::string::npos);
    }
    EXPECT_TRUE(toldOfTheRunes);
    for (const char* looked : {"Level One", "Level Two"})
        EXPECT_NE(std::find(cardsLookedAt.begin(), cardsLookedAt.end(), looked), cardsLookedAt.end()) << looked;
    EXPECT_TRUE(cardsAstray.empty()) << testing::PrintToString(cardsAstray);
    const unsigned door = run.Store().EManager().GetIDByName("ExitDoor");
    ASSERT_NE(door, 0u);
    int jumpFrames = 0;
    auto toldOfTheFlare = [&] {
        return run.PlayerUp() && std::string(run.Store().GetComponent<TextManager>(wisp).Shown())
                                         .find("Still missing: the Flare rune.") != std::string::npos;
    };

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
        // A running jump over the Flare rune into the door, not stopping for it: the door stays shut
        // and the wisp says the rune is missing; back before the rune, and walking into the door takes
        // it on the way, the keys let go once the door opens.
        {"a running jump over the Flare rune into the exit door", K::Right,
         [&] { return scenes.SwitchPending() || toldOfTheFlare(); }, 8.0f,
         [&] {
             const bool press = r.X() >= kAt.runeJump && jumpFrames < 2;
             jumpFrames += press;
             return K::Right | (press ? K::Jump : K::None);
         }},
        {"back before the Flare rune", K::Left,
         [&] { return scenes.SwitchPending() || (r.Grounded() && r.X() < kAt.runeJump - 100.0f); }, 8.0f},
        {"into the exit door", K::Right, [&] { return scenes.SwitchPending(); }, 20.0f,
         [&] { return r.PlayerUp() && r.Store().GetComponent<BehaviourExitDoor>(door).Opened() ? K::None : K::Right; }},
    };
    ASSERT_NO_FATAL_FAILURE(run.PlayLevel(levelTwo));
    EXPECT_EQ(scenes.SwitchTarget(), "Throne Room");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
    // Level Two's four runes unlocked every element: all of them come along, and the boss's bars are full.
    run.Frame();
    run.Frame();
    const std::vector<BehaviourUnit::Elements> every{BehaviourUnit::Fire, BehaviourUnit::Lightning,
                                                     BehaviourUnit::Earth, BehaviourUnit::Flare};
    EXPECT_EQ(Held(run), every);
    EXPECT_FLOAT_EQ(HudShare(scenes, "Throne Room UI", "BossHealthBar"), 1.0f);
    EXPECT_FLOAT_EQ(HudShare(scenes, "Throne Room UI", "BossShieldBar"), 1.0f);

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
    // The charged Flare broke into the boss's shield, and the hits took its health bar to empty.
    EXPECT_LT(lowestShieldBar, 1.0f);
    EXPECT_FLOAT_EQ(lowestBossBar, 0.0f);
    // The Flare ended with its mana spent; holding every element, the hero earned mana with his hits.
    ASSERT_GE(manaAfterFlare, 0.0f) << "the Flare never ran out";
    EXPECT_LT(manaAfterFlare, 0.25f * manaMax);
    EXPECT_GT(manaSince, manaAfterFlare);

    // The hall after the fight: its ending plays by itself and leads to the credits.
    EXPECT_EQ(scenes.SwitchTarget(), "TakeOverCredits");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("TakeOverCredits"));
    for (int i = 0; i < 60 * 60 && !scenes.SwitchPending(); ++i)
        run.Frame();
    ASSERT_EQ(run.FinishSwitch(), "Credits") << "the ending did not lead to the credits\n" << run.route.str();
    EXPECT_TRUE(seen("You're next credits"));
    ASSERT_NO_FATAL_FAILURE(qwtest::ExpectCreditsDrawn(*run.game));
    EXPECT_EQ(run.FinishSwitch(), "Main Menu");
    Collect(*run.game, complaints);
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " lines, the first: " << complaints.front();
}

} // namespace
