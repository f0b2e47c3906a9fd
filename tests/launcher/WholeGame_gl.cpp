// The whole game as the launcher puts it together, in a window: from the title screen by the mouse
// and the keyboard through both levels and the boss, to the credits read back from the window. The
// drop table has the game's own odds and the random source is seeded, so every run plays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "audio/RecordingSoundOutput.h"
#include "core/Input.h"
#include "core/QWControllerInput.h"
#include "platform/QWSys.h"
#include "core/Random.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCutsceneManager.h"
#include "game/player/BehaviourPlayer.h"
#include "game/boss/BehaviourBoss.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"
#include "graphics/Texture.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/QWMenuManager.h"
#include "world/Physics.h"

namespace {

// A small window keeps the run short; the game scales its view to the window's width.
constexpr int kWidth = 640, kHeight = 360;
constexpr float kScale = kWidth / 1920.0f;

constexpr int kKeyLeft = 65;  // A
constexpr int kKeyRight = 68; // D
constexpr int kKeySpace = 32; // jump
constexpr int kKeyFlare = 82; // R
constexpr int kMouseAttack = 0;
// How often the hero may fall in a level, and how many times the boss fight is taken on.
constexpr int kTries = 3;

// The route, keyed to where the player stands (64-unit cells, y up), never to a frame count.
struct Places {
    float floorY = -150.0f; // the player's centre stands at -193 on a level's floor
    float ledgeY = -150.0f; // a centre above this stands on a ledge
    // Level One: the first checkpoint at the pit's edge (the pit runs from -256 to 64), the arena's
    // low ledge (320..576) and wall block (640..768), the exit door.
    float atFirstStone = -300.0f;
    float pastPit = 64.0f;
    float runUpLeft = 260.0f;
    float atLedgeFace = 290.0f;
    float exitDoor = 1632.0f;
    // Level Two: the runes ahead of the start, two pits, two archers' ledges, the door with the Flare
    // rune at its foot.
    float pastTheRunes = -1700.0f;
    float shortOfFirstPit = -1320.0f;
    float pastFirstPit = -960.0f;
    float pastFirstArcher = -192.0f;
    float shortOfSecondPit = 600.0f;
    float pastSecondPit = 960.0f;
    float pastSecondArcher = 1728.0f;
    float flareRune = 2290.0f;
    float levelTwoDoor = 2272.0f;
    // The Throne Room: where the boss takes the hero on, how near a boss that casts is run from, how
    // near a lightning trap or earth spike is stepped away from, and the x beyond which no room is left.
    float bossSpeaks = -790.0f;
    float bossReach = 350.0f;
    float castReach = 700.0f;
    float spellReach = 160.0f;
    float hallWall = 1200.0f;
};
constexpr Places kAt;

// The keys and buttons the script holds for a frame come in as that frame's window events do: after
// the system module has kept the last frame's state, so that a key put down reads as pressed.
struct WindowEvents : qwtest::ScriptedInputBackend {
    void NextFrame() override {
        keys = nextKeys;
        buttons = nextButtons;
    }
    std::set<int> nextKeys, nextButtons;
};

class WholeGame {
public:
    enum Keys : unsigned { None = 0, Left = 1, Right = 2, Jump = 4, Attack = 8, Flare = 16 };
    struct Leg {
        const char* name;
        unsigned keys;
        std::function<bool()> done;
        float seconds;
        std::function<unsigned()> choose = {};
    };

    WholeGame() {
        input.width = kWidth;
        input.height = kHeight;
        input.cursorX = kWidth / 2.0;
        input.cursorY = kHeight / 2.0;
        game = std::make_unique<qwtest::GameWindow>("Main Menu", kWidth, kHeight, 0);
        Random::Seed(45);
        scenes = game->engine.Get<QWSceneManager>();
        cutscenes = game->engine.Get<QWCutsceneManager>();
    }

    // One frame with `keys` held; Jump goes down every other frame, so each is a fresh press.
    void Frame(unsigned keys = None) {
        const bool tap = (++frames % 2) == 0;
        Hold(kKeyLeft, keys & Left);
        Hold(kKeyRight, keys & Right);
        Hold(kKeySpace, (keys & Jump) && tap);
        Hold(kKeyFlare, keys & Flare);
        if (keys & Attack)
            input.nextButtons.insert(kMouseAttack);
        else
            input.nextButtons.erase(kMouseAttack);
        game->Frame();
        Record();
        if (PlayerUp())
            lowestHealth = std::min(lowestHealth, Health());
    }
    std::string FinishSwitch() {
        for (int i = 0; i < 900 && scenes->SwitchPending(); ++i)
            Frame();
        return scenes->SwitchPending() ? "(still switching)" : scenes->GetCurrent();
    }
    void Arrive(const char* package) {
        player = 0;
        boss = 0;
        lastHealth = -1.0f;
        ASSERT_EQ(FinishSwitch(), package);
        ASSERT_NE(Field(), nullptr);
        player = Field()->GetECS()->EManager().GetIDByName("Player");
        ASSERT_NE(player, 0u);
        route << package << ":\n";
    }
    // A cut-scene that starts on a leg plays out with no key held.
    bool Drive(const Leg& leg) {
        const int limit = static_cast<int>(leg.seconds * 60.0f);
        for (int i = 0; i < limit; ++i) {
            if (leg.done()) {
                Note(leg.name, "done");
                return true;
            }
            if (Dead()) {
                Note(leg.name, "the hero fell");
                return false;
            }
            if (cutscenes->CutsceneActive()) {
                seen.emplace_back(cutscenes->CurrentCutsceneName());
                Note(leg.name, "cut-scene \"" + seen.back() + "\"");
                for (int k = 0; k < 60 * 30 && cutscenes->CutsceneActive() && !scenes->SwitchPending(); ++k)
                    Frame();
                if (cutscenes->CutsceneActive())
                    return leg.done();
                continue;
            }
            Frame(leg.choose ? leg.choose() : leg.keys);
        }
        Note(leg.name, "ran out of time");
        return leg.done();
    }
    // Runs the legs in order from `from`. With `died`, a fall ends the run, sets it and leaves `from`
    // at the leg the hero fell on; without, a fall fails.
    void Run(std::span<const Leg> legs, bool* died = nullptr, std::size_t* from = nullptr) {
        lowestHealth = 1e9f;
        for (std::size_t at = from != nullptr ? *from : 0; at < legs.size(); ++at) {
            const Leg& leg = legs[at];
            const bool done = Drive(leg);
            if (died != nullptr && (Dead() || lowestHealth <= 0.0f)) {
                *died = true;
                if (from != nullptr)
                    *from = at;
                return;
            }
            ASSERT_TRUE(done) << "the leg \"" << leg.name << "\" did not finish:\n" << route.str();
            ASSERT_GT(lowestHealth, 0.0f) << "the player died before the end of \"" << leg.name << "\"\n"
                                          << route.str();
        }
    }
    // A level as a player plays it: after a fall the game puts the hero back at the stone lit last by
    // itself, and the route, keyed to places, goes on from there with the leg he fell on.
    void PlayLevel(std::span<const Leg> legs) {
        std::size_t from = 0;
        for (int life = 1;; ++life) {
            route << "  try " << life << "\n";
            bool died = false;
            ASSERT_NO_FATAL_FAILURE(Run(legs, &died, &from));
            if (!died)
                return;
            ASSERT_LT(life, kTries) << "the hero fell " << kTries << " times\n" << route.str();
            for (int i = 0; i < 60 * 10 && (Field() == nullptr || Dead() || !PlayerUp()); ++i) {
                Frame();
                if (Field() != nullptr)
                    player = Store().EManager().GetIDByName("Player");
            }
            ASSERT_TRUE(PlayerUp() && !Dead()) << "the hero did not come back after a fall\n" << route.str();
            route << "  back at " << X() << ", " << Y() << " with health " << Health() << ", on to \""
                  << legs[from].name << "\"\n";
            lastHealth = Health();
        }
    }
    // Rests the cursor on the named button of the layer until the menus take input, then clicks it.
    void Click(const char* layer, const char* button) {
        Scene* menu = scenes->GetScene(layer);
        ASSERT_NE(menu, nullptr) << layer;
        const unsigned id = menu->GetECS()->EManager().GetIDByName(button);
        ASSERT_NE(id, 0u) << button;
        const vector2D at = menu->GetECS()->GetComponent<Transform>(id).Translation();
        input.cursorX = kWidth / 2.0 + at.x * kScale;
        input.cursorY = kHeight / 2.0 - at.y * kScale;
        auto* menus = game->engine.Get<QWMenuManager>();
        for (int i = 0; i < 100 && !menus->MenuSwitchCooldownFinished(); ++i)
            Frame();
        Frame();
        Frame(Attack);
        Frame();
    }
    bool Shown(const char* layer) {
        Scene* found = scenes->SwitchPending() ? nullptr : scenes->GetScene(layer);
        return found != nullptr && found->mActive;
    }
    // After a fall to the boss: the boss's pity plays out, the DEFEATED menu comes, and TRY AGAIN
    // loads the fight again.
    void TryAgain() {
        for (int i = 0; i < 60 * 40 && !Shown("Continue Menu"); ++i)
            Frame();
        ASSERT_TRUE(Shown("Continue Menu")) << "no DEFEATED menu after the fall\n" << route.str();
        route << "  DEFEATED: TRY AGAIN\n";
        ASSERT_NO_FATAL_FAILURE(Click("Continue Menu", "TryAgainButton"));
        ASSERT_TRUE(scenes->SwitchPending()) << "TRY AGAIN did not restart the fight\n" << route.str();
        EXPECT_EQ(scenes->SwitchTarget(), "Throne Room");
    }
    void Note(const char* leg, const std::string& what) {
        route << "  " << leg << ": " << what;
        if (PlayerUp())
            route << " (x " << X() << ", y " << Y() << ", health " << Health() << ")";
        route << "\n";
    }

    Scene* Field() { return scenes->SwitchPending() ? nullptr : scenes->GetScene("Main Game"); }
    ECS& Store() { return *Field()->GetECS(); }
    bool PlayerUp() { return player != 0 && Field() != nullptr && Store().EManager().EntityExists(player); }
    bool Dead() { return PlayerUp() && Health() <= 0.0f; }
    float X() { return PlayerUp() ? Store().GetComponent<Transform>(player).Translation().x : 0.0f; }
    float Y() { return PlayerUp() ? Store().GetComponent<Transform>(player).Translation().y : 0.0f; }
    float Health() { return PlayerUp() ? Store().GetComponent<HealthPool>(player).PoolCurr() : 0.0f; }
    float VelocityX() { return PlayerUp() ? Store().GetComponent<Physics>(player).Velocity().x : 0.0f; }
    float VelocityY() { return PlayerUp() ? Store().GetComponent<Physics>(player).Velocity().y : 0.0f; }
    bool Grounded() {
        return PlayerUp() && Store().GetComponent<Physics>(player).GetVerticalDispalcement() == Physics::Grounded;
    }
    bool Playing(const char* cycle) {
        return PlayerUp() && Store().GetComponent<Animator>(player).IsCurrentAnim(cycle);
    }
    bool Holds(BehaviourUnit::Elements element) {
        return PlayerUp() && Store().GetComponent<BehaviourPlayer>(player).IsElementUnlocked(element);
    }
    BehaviourUnit::Elements Element() {
        return PlayerUp() ? Store().GetComponent<BehaviourPlayer>(player).GetElement() : BehaviourUnit::Powerless;
    }
    bool Seen(const char* cutscene) const { return std::find(seen.begin(), seen.end(), cutscene) != seen.end(); }
    bool Beaten(const char* enemy) {
        if (Field() == nullptr)
            return false;
        const unsigned id = Store().EManager().GetIDByName(enemy);
        return id == 0 || Store().GetComponent<HealthPool>(id).PoolCurr() <= 0.0f;
    }
    // Attack when the nearest foe still standing is within a swing, else walk to it.
    unsigned ToFoe(std::initializer_list<const char*> foes) {
        float nearest = 1e9f;
        for (const char* foe : foes) {
            const unsigned id = Beaten(foe) ? 0 : Store().EManager().GetIDByName(foe);
            if (id == 0)
                continue;
            const float dx = Store().GetComponent<Transform>(id).Translation().x - X();
            if (std::abs(dx) < std::abs(nearest))
                nearest = dx;
        }
        if (std::abs(nearest) < 150.0f || nearest == 1e9f)
            return Attack;
        return nearest < 0.0f ? Left : Right;
    }
    bool NearestSpell(float reach, float& spellX) {
        std::vector<unsigned> ids;
        Store().EManager().ListedIds(ids);
        bool found = false;
        for (unsigned id : ids) {
            const std::string name = Store().EManager().GetNameByID(id);
            if ((name != "LightningTrap" && name != "EarthSpike") || !Store().HasComponent<Transform>(id))
                continue;
            const float x = Store().GetComponent<Transform>(id).Translation().x;
            if (std::abs(x - X()) < reach && (!found || std::abs(x - X()) < std::abs(spellX - X()))) {
                spellX = x;
                found = true;
            }
        }
        return found;
    }
    // The keys of a frame of the fight: keep away from the boss and out of its spells, on the move
    // while it casts near by, and otherwise attack, so that the wisp's volleys find it.
    unsigned FightKeys() {
        // A way once taken is kept for a moment, so that the player does not dither between two threats.
        if (fleeing > 0) {
            --fleeing;
            return fleeWay;
        }
        const float bossX = Store().GetComponent<Transform>(boss).Translation().x;
        const Animator& cycle = Store().GetComponent<Animator>(boss);
        const bool casting = cycle.IsCurrentAnim("Attack_Windup") || cycle.IsCurrentAnim("Attack_Release");
        float from = bossX;
        bool flee = NearestSpell(kAt.spellReach, from);
        if (!flee) {
            from = bossX;
            flee = std::abs(X() - bossX) < kAt.bossReach || (casting && std::abs(X() - bossX) < kAt.castReach);
        }
        if (!flee)
            return Attack;
        const bool left = X() < from;
        const bool cornered = left ? X() < -kAt.hallWall : X() > kAt.hallWall;
        fleeWay = (left != cornered ? Left : Right) | (cornered ? Jump : None);
        fleeing = 20;
        return fleeWay;
    }

    // Into the route: each hit the player takes, with what stood near, and in the fight the boss's
    // state every second.
    void Record() {
        if (!PlayerUp())
            return;
        if (lastHealth >= 0.0f && Health() < lastHealth) {
            route << "    frame " << frames << ": hit " << lastHealth << " -> " << Health() << " at " << X() << ","
                  << Y() << " near";
            std::vector<unsigned> ids;
            Store().EManager().ListedIds(ids);
            for (unsigned id : ids)
                if (id != player && Store().HasComponent<Transform>(id)) {
                    const vector2D at = Store().GetComponent<Transform>(id).Translation();
                    if (std::abs(at.x - X()) < 200.0f && std::abs(at.y - Y()) < 200.0f)
                        route << " " << Store().EManager().GetNameByID(id);
                }
            route << "\n";
        }
        lastHealth = Health();
        if (boss == 0 || frames % 60 != 0 || !Store().EManager().EntityExists(boss) ||
            !Store().HasComponent<ShieldPool>(boss))
            return;
        const vector2D at = Store().GetComponent<Transform>(boss).Translation();
        route << "    frame " << frames << ": player " << X() << "," << Y() << " element " << Element() << "; boss "
              << at.x << "," << at.y << " health " << Store().GetComponent<HealthPool>(boss).PoolCurr() << " shield "
              << Store().GetComponent<ShieldPool>(boss).PoolCurr() << " element "
              << Store().GetComponent<BehaviourBoss>(boss).GetElement() << " "
              << Store().GetComponent<Animator>(boss).CurrentAnim() << "\n";
    }

    WindowEvents input;
    RecordingSoundOutput speakers;
    qwtest::ScriptedDevices devices{input, speakers};
    std::unique_ptr<qwtest::GameWindow> game;
    QWSceneManager* scenes = nullptr;
    QWCutsceneManager* cutscenes = nullptr;
    unsigned player = 0;
    int frames = 0;
    float lowestHealth = 1e9f;
    std::vector<std::string> seen;
    std::ostringstream route;
    unsigned boss = 0;
    float lastHealth = -1.0f;
    unsigned fleeWay = None;
    int fleeing = 0;

private:
    void Hold(int key, bool down) {
        if (down)
            input.nextKeys.insert(key);
        else
            input.nextKeys.erase(key);
    }
};

// From the title screen's PLAY button, clicked with the mouse, through Level One (past the first
// checkpoint, over the pit, the arena's near brute, onto the wall block, the far brute, the fire rune,
// over the ranged enemy, out by the door), Level Two (its four runes, both pits, both archers' ledges,
// out by the door) and the Throne Room (the boss heard out, the Flare spent, which leaves the hero
// powerless, so that his attacks send the wisp's volleys; the boss beaten), to the hall after the
// fight, whose ending leads to the credits: every line of them is drawn in the window, and the title
// screen follows. A fall in a level goes on from the stone lit last; a fall to the boss is met with
// TRY AGAIN, as a player would, up to three tries.
TEST(WholeGame, FromTheTitleThroughEveryLevelAndTheBossToCreditsDrawnInTheWindow) {
    WholeGame run;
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
    const WholeGame::Leg levelOne[] = {
        {"settle on the floor", K::None, [&] { return r.Grounded() && r.Y() < kAt.floorY; }, 3.0f},
        {"walk to the first checkpoint", K::Right, [&] { return r.X() >= kAt.atFirstStone; }, 10.0f},
        {"jump the pit", K::Jump | K::Right, [&] { return !r.Grounded(); }, 1.0f},
        {"land past the pit", K::Right, [&] { return r.Grounded() && r.X() > kAt.pastPit; }, 4.0f},
        {"beat the arena's near brute", K::Attack, [&] { return r.Beaten("EnemyMelee0"); }, 20.0f,
         [&] { return r.ToFoe({"EnemyMelee0"}); }},
        {"back off the low ledge for a run-up", K::Left,
         [&] { return r.Grounded() && r.Y() < kAt.floorY && r.X() <= kAt.runUpLeft; }, 4.0f},
        {"up to the low ledge's face", K::Right, [&] { return r.Grounded() && r.X() >= kAt.atLedgeFace; }, 3.0f},
        {"jump for the wall block", K::Jump | K::Right, [&] { return !r.Grounded(); }, 1.0f},
        {"land on the wall block", K::Right, [&] { return r.Grounded() && r.Y() > 0.0f; }, 4.0f},
        {"beat the arena's far brute beyond the wall block", K::Attack, [&] { return r.Beaten("EnemyMelee1"); }, 20.0f,
         [&] { return r.ToFoe({"EnemyMelee1"}); }},
        {"through the arena's far gate to the fire rune", K::Right,
         [&] { return r.Grounded() && r.Holds(BehaviourUnit::Fire) && !r.Playing("PickUp") && r.Y() < kAt.floorY; },
         10.0f},
        {"jump the ranged enemy", K::Jump | K::Right, [&] { return !r.Grounded(); }, 1.0f},
        {"to the exit door", K::Right, [&] { return scenes.SwitchPending(); }, 20.0f,
         [&] { return r.X() < kAt.exitDoor ? K::Right : K::Left; }},
    };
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
    const WholeGame::Leg throneRoom[] = {
        {"walk in until the boss has spoken", K::Right,
         [&] { return r.Seen("BossIntroduction") && !r.cutscenes->CutsceneActive() && r.X() >= kAt.bossSpeaks; },
         30.0f},
        {"take on the Flare", K::Flare, [&] { return r.Element() == BehaviourUnit::Flare && !r.Playing("PickUp"); },
         10.0f},
        {"charge a Flare attack", K::Attack, [&] { return r.Playing("Attack_Hold"); }, 5.0f},
        {"let it go and stay until the Flare runs out", K::None, [&] { return r.Element() != BehaviourUnit::Flare; },
         20.0f},
        {"beat the boss", K::None, [&] { return scenes.SwitchPending(); }, 240.0f, [&] { return r.FightKeys(); }},
    };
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
