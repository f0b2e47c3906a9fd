#pragma once
// A player's hands on the whole game in a window: keys and buttons held as the window's events bring
// them, driven along legs keyed to where the hero stands (never to a frame count), with a note of each
// leg, each hit taken and, in the boss fight, the boss's state every second.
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
#include "core/Random.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCutsceneManager.h"
#include "game/boss/BehaviourBoss.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animator.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/QWMenuManager.h"
#include "world/Physics.h"

namespace playthrough {

// A small window keeps the run short; the game scales its view to the window's width.
constexpr int kWidth = 640, kHeight = 360;
constexpr float kScale = kWidth / 1920.0f;

constexpr int kKeyLeft = 65;  // A
constexpr int kKeyRight = 68; // D
constexpr int kKeySpace = 32; // jump
constexpr int kKeyFlare = 82; // R
constexpr int kMouseAttack = 0;
constexpr int kMouseDash = 1;
// How often the hero may fall in a level, and how many times the boss fight is taken on.
constexpr int kTries = 3;

// The route, keyed to where the player stands (64-unit cells, y up), never to a frame count.
struct Places {
    float floorY = -150.0f; // the player's centre stands at -193 on a level's floor
    float ledgeY = -150.0f; // a centre above this stands on a ledge
    // Level One: the take-off just past the first checkpoint, short of the pit's edge (the pit runs
    // from -256 to 64), the arena's low ledge (320..576) and wall block (640..768), the exit door.
    float atFirstStone = -300.0f;
    float pastPit = 64.0f;
    float runUpLeft = 260.0f;
    float atLedgeFace = 290.0f;
    float exitDoor = 1632.0f;
    // Level Two: the runes ahead of the start, two pits, two archers' ledges, the door with the Flare
    // rune just before it.
    float pastTheRunes = -1700.0f;
    float shortOfFirstPit = -1320.0f;
    float pastFirstPit = -960.0f;
    float pastFirstArcher = -192.0f;
    float shortOfSecondPit = 600.0f;
    float pastSecondPit = 960.0f;
    float pastSecondArcher = 1728.0f;
    float runeJump = 2060.0f; // a running jump from here clears the Flare rune and comes down in the door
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

class Playthrough {
public:
    enum Keys : unsigned { None = 0, Left = 1, Right = 2, Jump = 4, Attack = 8, Flare = 16, Dash = 32 };
    struct Leg {
        const char* name;
        unsigned keys;
        std::function<bool()> done;
        float seconds;
        std::function<unsigned()> choose = {};
    };

    // The window on `package`, settled for `settle` frames, with its sound going to `speakers` and
    // its content read from `folder`; `width` by `height` pixels.
    Playthrough(const std::string& package, RecordingSoundOutput& output, int settle = 0,
                const std::string& folder = qwtest::SourceDir(), int width = kWidth, int height = kHeight)
        : speakers(output), scale(static_cast<float>(width) / 1920.0f) {
        input.width = width;
        input.height = height;
        input.cursorX = width / 2.0;
        input.cursorY = height / 2.0;
        game = std::make_unique<qwtest::GameWindow>(package, width, height, settle, folder);
        Random::Seed(45);
        scenes = game->engine.Get<QWSceneManager>();
        cutscenes = game->engine.Get<QWCutsceneManager>();
    }

    // One frame with `keys` held; Jump and Dash go down every other frame, so each is a fresh press.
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
        if ((keys & Dash) && tap)
            input.nextButtons.insert(kMouseDash);
        else
            input.nextButtons.erase(kMouseDash);
        game->Frame();
        if (afterFrame)
            afterFrame();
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
            ASSERT_NO_FATAL_FAILURE(ComeBack(legs[from].name));
        }
    }
    // After a fall: frames until the game has put the hero back, on to the leg `next`.
    void ComeBack(const char* next) {
        for (int i = 0; i < 60 * 10 && (Field() == nullptr || Dead() || !PlayerUp()); ++i) {
            Frame();
            if (Field() != nullptr)
                player = Store().EManager().GetIDByName("Player");
        }
        ASSERT_TRUE(PlayerUp() && !Dead()) << "the hero did not come back after a fall\n" << route.str();
        route << "  back at " << X() << ", " << Y() << " with health " << Health() << ", on to \"" << next << "\"\n";
        lastHealth = Health();
    }
    // Rests the cursor on the named button of the layer until the menus take input, then clicks it.
    void Click(const char* layer, const char* button) {
        Scene* menu = scenes->GetScene(layer);
        ASSERT_NE(menu, nullptr) << layer;
        const unsigned id = menu->GetECS()->EManager().GetIDByName(button);
        ASSERT_NE(id, 0u) << button;
        const vector2D at = menu->GetECS()->GetComponent<Transform>(id).Translation();
        input.cursorX = input.width / 2.0 + at.x * scale;
        input.cursorY = input.height / 2.0 - at.y * scale;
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
    // How far the named entity stands from the hero along x; far away when it is gone.
    float Distance(const char* name) {
        const unsigned id = Field() != nullptr ? Store().EManager().GetIDByName(name) : 0;
        return id != 0 ? std::abs(Store().GetComponent<Transform>(id).Translation().x - X()) : 1e9f;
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
        // Out of the boss's reach, but not so far that it leaves the screen, where the volleys find it.
        if (!flee)
            return std::abs(X() - bossX) > kAt.castReach ? (bossX > X() ? Right : Left) : Attack;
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

    // Level One from its start: past the first checkpoint, over the pit, the arena's near brute, onto
    // the wall block, the far brute and the archer, the fire rune, out by the door.
    std::vector<Leg> LevelOne() {
        Playthrough& r = *this;
        return {
            {"settle on the floor", None, [&r] { return r.Grounded() && r.Y() < kAt.floorY; }, 3.0f},
            {"walk to the first checkpoint", Right, [&r] { return r.X() >= kAt.atFirstStone; }, 10.0f},
            {"jump the pit", Jump | Right, [&r] { return !r.Grounded(); }, 1.0f},
            {"land past the pit", Right, [&r] { return r.Grounded() && r.X() > kAt.pastPit; }, 4.0f},
            {"beat the arena's near brute", Attack, [&r] { return r.Beaten("EnemyMelee0"); }, 20.0f,
             [&r] { return r.ToFoe({"EnemyMelee0"}); }},
            {"back off the low ledge for a run-up", Left,
             [&r] { return r.Grounded() && r.Y() < kAt.floorY && r.X() <= kAt.runUpLeft; }, 4.0f},
            {"up to the low ledge's face", Right, [&r] { return r.Grounded() && r.X() >= kAt.atLedgeFace; }, 3.0f},
            {"jump for the wall block", Jump | Right, [&r] { return !r.Grounded(); }, 1.0f},
            {"land on the wall block", Right, [&r] { return r.Grounded() && r.Y() > 0.0f; }, 4.0f},
            {"beat the arena's far brute and archer beyond the wall block", Attack,
             [&r] { return r.Beaten("EnemyMelee1") && r.Beaten("EnemyRanged0"); }, 30.0f,
             [&r] {
                 return r.ToFoe({"EnemyMelee1", "EnemyRanged0"});
             }},
            {"through the arena's far gate to the fire rune", Right,
             [&r] {
                 return r.Grounded() && r.Holds(BehaviourUnit::Fire) && !r.Playing("PickUp") && r.Y() < kAt.floorY;
             },
             10.0f},
            {"jump the ranged enemy", Jump | Right, [&r] { return !r.Grounded(); }, 1.0f},
            {"to the exit door", Right, [&r] { return r.scenes->SwitchPending(); }, 20.0f,
             [&r] { return r.X() < kAt.exitDoor ? Right : Left; }},
        };
    }
    // The Throne Room from the hall's start to the boss beaten: the boss heard out, the Flare spent,
    // which leaves the hero powerless, so that his attacks send the wisp's volleys.
    std::vector<Leg> ThroneRoom(float fightSeconds = 240.0f) {
        Playthrough& r = *this;
        return {
            {"walk in until the boss has spoken", Right,
             [&r] { return r.Seen("BossIntroduction") && !r.cutscenes->CutsceneActive() && r.X() >= kAt.bossSpeaks; },
             30.0f},
            {"take on the Flare", Flare, [&r] { return r.Element() == BehaviourUnit::Flare && !r.Playing("PickUp"); },
             10.0f},
            {"charge a Flare attack", Attack, [&r] { return r.Playing("Attack_Hold"); }, 5.0f},
            {"let it go and stay until the Flare runs out", None, [&r] { return r.Element() != BehaviourUnit::Flare; },
             20.0f},
            {"beat the boss", None, [&r] { return r.scenes->SwitchPending(); }, fightSeconds,
             [&r] { return r.FightKeys(); }},
        };
    }

    WindowEvents input;
    RecordingSoundOutput& speakers;
    // Window pixels per menu unit: the menus are laid out for a 1920-pixel-wide window.
    const float scale;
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
    // Called after each frame the driver runs.
    std::function<void()> afterFrame;

private:
    void Hold(int key, bool down) {
        if (down)
            input.nextKeys.insert(key);
        else
            input.nextKeys.erase(key);
    }
};

} // namespace playthrough
