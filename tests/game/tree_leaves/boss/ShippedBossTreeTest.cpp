#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BossActionWorld.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "support/ShippedContent.h"
#include "support/StoreTest.h"

using namespace bosstree;

namespace {

using qwtest::ShippedComponents;
using qwtest::ShippedText;

const char* const kEffects[] = {"VFX_FireTransform", "VFX_LightningTransform", "VFX_EarthTransform"};

// The four spells, as small as the casts need them (no Animator: they stay where the cast put them).
const std::map<std::string, std::string> kSpells = {
    {"EarthSpike", R"([{"type": "Transform"}, {"type": "Physics", "HasGravity": false},
                       {"type": "BehaviourEarthSpike", "lifeTime": 0.1}])"},
    {"FireVolley", R"([{"type": "Transform"}, {"type": "Physics", "HasGravity": false},
                       {"type": "BehaviourFireVolley", "speed": 100}])"},
    {"LightningTrap", R"([{"type": "Transform"}, {"type": "Physics", "HasGravity": false},
                          {"type": "BehaviourLightningTraps", "lifeTime": 5}])"},
    {"VoidBlast", R"([{"type": "Transform"}, {"type": "Physics", "HasGravity": false},
                      {"type": "BehaviourVoidBlast", "speed": 260}])"},
};

const char* const kSpellNames[] = {"EarthSpike", "LightningTrap", "FireVolley", "VoidBlast"};

// The spells above and the game's own transformation effects.
std::map<std::string, std::string> Objects() {
    std::map<std::string, std::string> objects = kSpells;
    for (const char* effect : kEffects)
        objects[effect] = ShippedComponents(effect);
    return objects;
}

// The boss's world with the game's own tree, its spells and a hall of 50 x 20 open cells of 64 units
// for the lightning traps.
class ShippedBossTree : public BossActionWorld {
public:
    ShippedBossTree() : ShippedBossTree(ParticleFiles()) {}
    // The effects' particle files (path to text), read before the fixture moves to its own folder.
    static std::map<std::string, std::string> ParticleFiles() {
        std::map<std::string, std::string> files;
        for (const char* effect : kEffects)
            files[std::string("Data/ParticleBehaviours/") + effect + ".json"] = "";
        for (const char* sprite : {"FlameSprite", "SparkSprite", "DustSprite"})
            files[std::string("Data/ParticleSprites/") + sprite + ".json"] = "";
        for (auto& [path, text] : files)
            text = ShippedText(path);
        return files;
    }
    explicit ShippedBossTree(const std::map<std::string, std::string>& files)
        : BossActionWorld(ShippedText("Data/BehaviouTrees/Boss.json"), Objects()) {
        for (const auto& [path, text] : files)
            dir.Write(path, text);
        // The layer loaded its archetypes before the particle files were here: the emitters read them now.
        ECSArchetype& archetypes = *layer.GetArchetypeECS();
        auto* emitters = archetypes.FindComponentManager<ParticleEmitter>();
        for (const char* name : kEffects)
            if (ParticleEmitter* emitter = emitters ? emitters->Find(archetypes.TemplateId(name)) : nullptr)
                emitter->SwitchParticle(emitter->GetParticleFilename());
        navigation.MapWidth() = 50;
        navigation.MapHeight() = 20;
        navigation.SetMapData(std::vector<int>(50 * 20, 1));
        navigation.Init();
        navigation.GridLocation().SetCellSize(64.0f, 64.0f);
    }
    // How many live entities carry `name`.
    size_t Count(const std::string& name) {
        size_t count = 0;
        for (unsigned id = 1; id < 2048; ++id)
            if (ecs.EManager().EntityExists(id) && !ecs.EManager().IsDestroyed(id) &&
                ecs.EManager().GetNameByID(id) == name)
                ++count;
        return count;
    }
};

// What the boss went through in a run.
struct Seen {
    std::set<std::string> spells;
    std::set<int> actions;
    std::set<std::string> cycles;
    std::set<int> elements;
};

} // namespace

// Before any cut-scene has played the boss only idles; the introduction plays under its guard and
// starts the battle; then for twenty seconds the game's own tree draws actions and spells: the boss
// casts at least two different spells, hovers, idles, changes element, and no node misses a part.
TEST(ShippedBossTree, TheIntroductionThenTwentySecondsOfBattle) {
    ShippedBossTree f;
    ASSERT_NE(f.BossTree().GetRoot(), nullptr);
    qwtest::LogCapture logCapture;
    Seen seen;
    bool threw = false;
    try {
        f.Frames(60);
        EXPECT_EQ(f.BossPlaying().rfind("Idle_", 0), 0u) << f.BossPlaying();
        EXPECT_EQ(f.Count("EarthSpike"), 0u);

        f.cutscenes.AddCutscene("BossIntroduction");
        f.cutscenes.ActivateCutscene("BossIntroduction");
        const int intro = f.FramesUntil([&] { return f.cutscenes.CurrentCutsceneName() == "None"; }, 1200);
        EXPECT_GT(intro, 480);
        EXPECT_LT(intro, 1200);
        EXPECT_TRUE(f.cutscenes.CutsceneHasPlayed());
        const std::vector<std::string> posted = f.PostedNames();
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "TO_BATTLE_BGM"), 1);

        std::map<std::string, size_t> before;
        for (const char* spell : kSpellNames)
            before[spell] = f.Count(spell);
        for (int frame = 0; frame < 20 * 60; ++frame) {
            f.Frame();
            seen.actions.insert(static_cast<int>(f.Boss().GetActiveAction()));
            seen.cycles.insert(f.BossPlaying().substr(0, f.BossPlaying().find('_')));
            seen.elements.insert(static_cast<int>(f.Boss().GetElement()));
            for (const char* spell : kSpellNames) {
                const size_t now = f.Count(spell);
                if (now > before[spell])
                    seen.spells.insert(spell);
                before[spell] = now;
            }
        }
    } catch (const std::exception& error) {
        threw = true;
        ADD_FAILURE() << "a frame threw: " << error.what();
    }
    const std::string printed = logCapture.Take();
    EXPECT_FALSE(threw);
    EXPECT_EQ(printed.find("has no"), std::string::npos) << printed;
    EXPECT_GE(seen.spells.size(), 2u) << testing::PrintToString(seen.spells);
    EXPECT_TRUE(seen.actions.count(static_cast<int>(BossState::Spellcast)));
    EXPECT_TRUE(seen.actions.count(static_cast<int>(BossState::Hover))) << testing::PrintToString(seen.actions);
    EXPECT_TRUE(seen.actions.count(static_cast<int>(BossState::Idle))) << testing::PrintToString(seen.actions);
    EXPECT_TRUE(seen.cycles.count("Move")) << testing::PrintToString(seen.cycles);
    EXPECT_TRUE(seen.cycles.count("Idle")) << testing::PrintToString(seen.cycles);
    EXPECT_TRUE(seen.cycles.count("Attack")) << testing::PrintToString(seen.cycles);
    EXPECT_GE(seen.elements.size(), 2u) << testing::PrintToString(seen.elements);
}

// On the game's own boss sheets a cast's charged pose starts only once: it waits for the wind-up to
// run out, is not started again while it holds (so the spell under the cast is ticked once), and
// gives way to the release.
TEST(ShippedBossTree, TheChargedPoseOfACastStartsOnce) {
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    qwtest::EngineHarness engine;
    ECS ecs;
    const unsigned boss = ecs.EManager().Create();
    qwtest::AddFromJson<Sprite>(ecs, boss, "{}");
    Animation& animation = qwtest::AddFromJson<Animation>(ecs, boss, "{}");
    Animator& animator = qwtest::AddFromJson<Animator>(
        ecs, boss, R"({"filename": ["Boss_Powerless", "Boss_Fire", "Boss_Lightning", "Boss_Earth"]})");
    for (const std::string sheet : {"Powerless", "Fire", "Lightning", "Earth"}) {
        SCOPED_TRACE(sheet);
        ASSERT_TRUE(animator.Play("Idle_Side", true, sheet));
        ASSERT_TRUE(animator.Play("Attack_Windup", true, sheet));
        EXPECT_FALSE(animator.Play("Attack_Charged", false, sheet));
        for (int i = 0; i < 20 && !animation.IsDone(); ++i)
            animation.Update(0.05f);
        ASSERT_TRUE(animation.IsDone());
        EXPECT_TRUE(animator.Play("Attack_Charged", false, sheet));
        EXPECT_FALSE(animator.Play("Attack_Charged", false, sheet));
        EXPECT_EQ(animator.CurrentAnim(), "Attack_Charged");
        EXPECT_TRUE(animator.Play("Attack_Release", true, sheet));
        EXPECT_TRUE(animator.Play("Idle_Side", true, sheet));
    }
    ecs.Shutdown();
}
