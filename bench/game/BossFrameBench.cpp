/*
 * Measures a store update with a boss, its dark wisp and long-lived spells running. The
 * constructor writes two animation files to a temporary folder, makes that folder current while it
 * builds and initialises the entities, and then returns to the previous one. A frame steps the
 * clock first and updates the store second, so the behaviours see the new time. RunFrames drives
 * those frames and gets a check that reads the animators of the boss and one trap, so a scene in
 * the wrong pose is reported as an error, not as a figure.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchStore.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/boss/BehaviourBoss.h"
#include "game/boss/BehaviourDarkWisp.h"
#include "game/boss/BehaviourEarthSpike.h"
#include "game/boss/BehaviourFireVolley.h"
#include "game/boss/BehaviourLightningTraps.h"
#include "game/boss/BehaviourVoidBlast.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

namespace fs = std::filesystem;

namespace {

const char* kBossCycles = R"({"SpriteSheet": "Powerless", "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 4, "Duration": 0.16, "Loop": true, "Bypass": true},
    {"Name": "Idle_Side", "StartingFrame": 0, "FrameCount": 4, "Duration": 0.16, "Loop": true, "Bypass": true},
    {"Name": "Idle_3/4_Backwards", "StartingFrame": 4, "FrameCount": 4, "Duration": 0.16, "Loop": true, "Bypass": true},
    {"Name": "Death", "StartingFrame": 8, "FrameCount": 4, "Duration": 0.1, "Bypass": true}]})";
// Warm looks for Attack by name, and for Idle in the boss's cycles, so a new name here needs the
// same change there. The four cycles split eight frames into pairs: 0 and 1, 2 and 3, 4 and 5, 6
// and 7.
const char* kSpellCycles = R"({"SpriteSheet": "Spell", "Animation": [
    {"Name": "Windup", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Bypass": true},
    {"Name": "Idle", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Bypass": true},
    {"Name": "Attack", "StartingFrame": 4, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Bypass": true},
    {"Name": "Death", "StartingFrame": 6, "FrameCount": 2, "Duration": 0.1, "Bypass": true}]})";

// One store with the boss in its idle pose, its dark wisp, and `spells` of each of the four spells in
// flight or standing (none ends within the run), the player far above.
class BossWorld {
public:
    explicit BossWorld(int spells) {
        benchsupport::OpenWorld();
        const fs::path previous = fs::current_path();
        const fs::path folder = fs::temp_directory_path() / "qw_boss_bench";
        fs::create_directories(folder / "Data/Animations");
        // The unnamed stream closes at the end of the statement, so the text is written out before
        // an animator looks for it. The folder name is fixed, so a later run overwrites the same
        // files.
        std::ofstream(folder / "Data/Animations/BossBench.json") << kBossCycles;
        std::ofstream(folder / "Data/Animations/SpellBench.json") << kSpellCycles;
        // The animators below name a file without its folder, so the current folder must hold
        // Data/Animations from here until the store has been initialised.
        fs::current_path(folder);

        const unsigned player = Make("Player", 0.0f, 100000.0f);
        Add<HealthPool>(player, R"({"Max": 100, "Start": 100})");
        const unsigned boss = mBoss = Make("Boss", 0.0f, 0.0f);
        Add<Physics>(boss, "{}");
        Body(boss, "BossBench");
        Add<HealthPool>(boss, R"({"Max": 400, "Start": 400})");
        Add<ShieldPool>(boss, R"({"Max": 100, "Start": 100})");
        Add<BehaviourBoss>(boss, R"({"IdleChance": 30, "HoverChance": 30, "SpellcastChance": 40})")
            .SetActiveAction(BehaviourBoss::BossState::Idle);
        Add<BehaviourDarkWisp>(Make("DarkWisp", 50.0f, 50.0f), R"({"Curr": -1, "Next": 0})");
        for (int i = 0; i < spells; ++i) {
            const float x = 200.0f * static_cast<float>(i);
            Add<BehaviourEarthSpike>(Spell(x, 0.0f), R"({"Curr": -1, "Next": 0, "lifeTime": 1e9})");
            const unsigned trap = Spell(x, 50.0f);
            Add<BehaviourLightningTraps>(trap, R"({"Curr": -1, "Next": 0, "lifeTime": 1e6})");
            // The first trap stands for the rest in Warm; 0 means that there is none, as with zero
            // spells.
            if (mTrap == 0)
                mTrap = trap;
            const unsigned volley = Spell(x, -500.0f);
            // The target lies at the volley's own height and about 10,000,000 units to its right,
            // so homing has no reason to turn it. At the starting velocity of 100 units a second
            // the way there takes about 100,000 seconds.
            Add<BehaviourFireVolley>(volley, R"({"Curr": -1, "Next": 0, "speed": 300, "lifeTime": 1e9,
                "homingtimer": 2})")
                .SetTarget(vector2D(1.0e7f, -500.0f));
            ecs.GetComponent<Physics>(volley).Velocity() = vector2D(100.0f, 0.0f);
            const unsigned blast = Spell(x, -1000.0f);
            Add<BehaviourVoidBlast>(blast, R"({"Curr": -1, "Next": 0, "speed": 1, "lifeTime": 2, "spelltimer": 2})");
        }
        ecs.Init();
        fs::current_path(previous);
    }
    ~BossWorld() {
        ecs.Shutdown();
        benchsupport::CloseWorld();
    }

    // The boss holds its idle pose and the first trap strikes: the frame does the work it should.
    bool Warm() {
        return ecs.GetComponent<Animator>(mBoss).IsCurrentAnim("Idle") &&
               (mTrap == 0 || ecs.GetComponent<Animator>(mTrap).IsCurrentAnim("Attack"));
    }

    void Frame() {
        benchsupport::StepClock();
        ecs.Update();
    }

private:
    unsigned Make(const std::string& name, float x, float y) {
        const unsigned id = benchsupport::MakeAt(ecs, x, y, name);
        ecs.GetComponent<Transform>(id).Scale() = vector2D(64.0f, 64.0f);
        return id;
    }
    void Body(unsigned id, const std::string& cycles) {
        Add<Sprite>(id, "{}");
        Add<Animation>(id, "{}");
        // For SpellBench the text becomes {"filename": ["SpellBench"]}. The joined string lives
        // until the call returns, which keeps its c_str pointer valid.
        Add<Animator>(id, (R"({"filename": [")" + cycles + "\"]}").c_str());
    }
    unsigned Spell(float x, float y) {
        const unsigned id = Make("Spell", x, y);
        Add<Physics>(id, "{}").HasGravity() = false;
        Add<ColliderHurt>(id, R"({"cType": 2, "cRidgidBody": 1, "Width": 32, "Height": 32})");
        Body(id, "SpellBench");
        return id;
    }
    template <class T>
    T& Add(unsigned id, const char* json) {
        return benchsupport::AddFromJson<T>(ecs, id, json);
    }

    ECS ecs;
    unsigned mBoss = 0;
    unsigned mTrap = 0;
};

// A frame of the boss, its wisp and its spells: allocations per frame once warm (expected 0).
void BM_BossFrame(benchmark::State& state) {
    BossWorld world(static_cast<int>(state.range(0)));
    benchsupport::RunFrames(state, world, 120, [&] {
        const bool warm = world.Warm();
        if (!warm)
            state.SkipWithError("the boss or its spells did not reach their running poses");
        return warm;
    });
}
// With the player, boss and wisp, one spell of each kind makes 7 entities and ten of each make 43.
BENCHMARK(BM_BossFrame)->Arg(1)->Arg(10);

} // namespace
