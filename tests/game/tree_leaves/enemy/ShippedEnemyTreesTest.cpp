#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "EnemyTreeFixture.h"
#include "audio/RecordingSoundOutput.h"
#include "game/ability/BehaviourArrow.h"
#include "game/effects/BehaviourRideAlong.h"
#include "ui/StatBar.h"
#include "game/pools/StaggerPool.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using enemytree::EnemyTreeFixture;

namespace {

std::string ShippedText(const std::string& relative) {
    std::ifstream in(std::filesystem::path(qwtest::SourceDir()) / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "components" array of a shipped archetype, as text.
std::string ShippedObject(const std::string& name) {
    rapidjson::Document doc;
    doc.Parse(ShippedText("Data/Objects/" + name + ".json").c_str());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    if (doc.IsObject() && doc.HasMember("components"))
        doc["components"].Accept(writer);
    return text.GetString();
}

// What one run of a shipped tree went through.
struct Seen {
    std::set<std::string> cycles;
    std::set<int> states;
    std::set<std::string> markers;
    size_t arrows = 0;
    bool changedElement = false;
};

// A moment of the run: the second at which it happens and what it does to the level.
struct Step {
    float at;
    std::function<void(EnemyTreeFixture&)> act;
    // When set, the step waits past `at` until this holds (later steps wait with it).
    std::function<bool(EnemyTreeFixture&)> when = nullptr;
};

struct TreeCase {
    const char* file;
    const char* tag;
    // The enemy's numbers, as its shipped archetype has them.
    const char* tuning;
    std::vector<Step> steps;
};

// A clone of a tree checks for a change of element on its first tick: the enemy's first change is
// made certain to be Fire, and it plays out first (both phases and the wait between them take about
// four seconds, with the hit and the hurt held back until it ends). Then the enemy notices the player
// and fights, is hit, then hurt, then the player comes close (the melee enemy charges and strikes,
// the archer kites), then gets out of sight on a ledge while the enemy is alert (a charging or kiting
// enemy returns to its patrol instead of searching), and in the last second the enemy dies.
std::vector<Step> Script() {
    return {
        {0.0f,
         [](EnemyTreeFixture& f) {
             // The fixture's enemies have no gravity: they stand on the ground as the game's land there.
             f.Get<Physics>(f.enemy()).GetVerticalDispalcement() = Physics::Grounded;
             f.Enemy().ResetTransformChances(0);
             f.Enemy().mTransformBin.SetItem(BehaviourUnit::Fire, 100);
         }},
        {4.0f, [](EnemyTreeFixture& f) { f.Enemy().mHit = true; }},
        {4.6f, [](EnemyTreeFixture& f) { f.Enemy().SetIsHurtFlag(true); }},
        {5.5f, [](EnemyTreeFixture& f) { f.MoveTo(f.player, 7); }},
        {6.5f, [](EnemyTreeFixture& f) { f.MoveTo(f.player, 12, 3.0f * enemytree::kCell); },
         [](EnemyTreeFixture& f) { return f.Enemy().mActionState == BehaviourEnemy::Attacking; }},
        {9.0f, [](EnemyTreeFixture& f) { f.Get<HealthPool>(f.enemy()).PoolCurr() = 0.0f; }},
    };
}

// The shipped trees drive the fixture's enemy for ten simulated seconds through notice, fight,
// search, hit, hurt, change of element and death, with no node missing a part of the enemy.
TEST(ShippedEnemyTrees, EachTreeRunsTenSecondsOnTheFixtureLevelWithoutAMissingPart) {
    const TreeCase cases[] = {
        {"Enemy.json", R"({"type": "Tag", "Tag": "Enemy"})",
         R"("DetectRange": 500, "ChaseRange": 400, "AttackRange": 110, "Speed": 120, "ChaseSpeed": 220,
            "AttackSpeed": 0.6)",
         Script()},
        {"EnemyRanged.json", R"({"type": "Tag", "Tag": "Enemy", "SecondaryTags": {"Tag0": "Ranged"}})",
         R"("DetectRange": 700, "ChaseRange": 600, "AttackRange": 200, "Speed": 100, "ChaseSpeed": 160,
            "AttackSpeed": 1)",
         Script()},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.file);
        EnemyTreeFixture f(ShippedText(std::string("Data/BehaviouTrees/") + c.file));
        f.setup.enemyTag = c.tag;
        f.setup.tuning = c.tuning;
        f.setup.objects.push_back({"Arrow", R"([{"type": "Transform"}, {"type": "Physics", "HasGravity": false},
            {"type": "BehaviourArrow", "speed": 400, "lifeTime": 1}])"});
        f.setup.objects.push_back({"VFX_EnemyCharge", ShippedObject("VFX_EnemyCharge")});
        f.world.dir.Write("Data/ParticleBehaviours/EnemyCharge.json",
                          ShippedText("Data/ParticleBehaviours/EnemyCharge.json"));
        // The change of element to Fire shows its effect.
        f.setup.objects.push_back({"VFX_FireTransform", ShippedObject("VFX_FireTransform")});
        f.world.dir.Write("Data/ParticleBehaviours/VFX_FireTransform.json",
                          ShippedText("Data/ParticleBehaviours/VFX_FireTransform.json"));
        // The particle files of the charge effect are read through the particle component factory.
        f.world.engine.Add<QWParticleComponentFactory>().Init();
        f.Load();
        ASSERT_NE(f.enemy(), 0u);
        ASSERT_NE(f.EnemyTree().GetRoot(), nullptr);
        const unsigned enemy = f.enemy();
        // The enemy is gone by the end: its sounds are counted by its game object.
        const auto sounds = f.Get<Audio>(enemy).GO_ID();

        Seen seen;
        size_t step = 0;
        qwtest::LogCapture logCapture;
        try {
            for (int frame = 0; frame < 600; ++frame) {
                const float now = static_cast<float>(frame) / 60.0f;
                for (;
                     step < c.steps.size() && c.steps[step].at <= now && (!c.steps[step].when || c.steps[step].when(f));
                     ++step)
                    c.steps[step].act(f);
                f.Frame();
                if (!f.Alive(enemy))
                    continue;
                seen.cycles.insert(f.Playing(enemy));
                seen.states.insert(f.Enemy().mActionState);
                seen.markers.insert(f.Marker());
                seen.arrows = std::max(seen.arrows, f.Count("Arrow"));
                seen.changedElement = seen.changedElement || f.Enemy().mElement == BehaviourUnit::Fire;
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << "a frame threw: " << error.what();
        }
        const std::string printed = logCapture.Take();
        EXPECT_EQ(printed.find("has no"), std::string::npos) << printed;

        // Noticed ("!"), fought, searched ("?"), flashed, staggered, changed element and died.
        EXPECT_TRUE(seen.markers.count("!")) << testing::PrintToString(seen.markers);
        EXPECT_TRUE(seen.markers.count("?")) << testing::PrintToString(seen.markers);
        EXPECT_TRUE(seen.states.count(0) && seen.states.count(2) && seen.states.count(3))
            << testing::PrintToString(seen.states);
        EXPECT_TRUE(seen.cycles.count("Attack")) << testing::PrintToString(seen.cycles);
        EXPECT_TRUE(seen.cycles.count("Hurt")) << testing::PrintToString(seen.cycles);
        EXPECT_TRUE(seen.cycles.count("Transform")) << testing::PrintToString(seen.cycles);
        EXPECT_TRUE(seen.changedElement);
        EXPECT_EQ(QWSound::CountPosted("PLAY_ENE_IS_HIT", sounds), 1u);
        EXPECT_FALSE(f.Alive(enemy));
        if (std::string(c.file) == "Enemy.json") {
            EXPECT_TRUE(seen.cycles.count("Charge_Attack")) << testing::PrintToString(seen.cycles);
            EXPECT_TRUE(seen.states.count(1)) << testing::PrintToString(seen.states);
        } else {
            EXPECT_GE(seen.arrows, 1u);
            EXPECT_TRUE(seen.states.count(4)) << testing::PrintToString(seen.states);
        }
    }
}

} // namespace

namespace {

// Every non-empty string under one of `keys` anywhere below `value`.
void StringsUnder(const rapidjson::Value& value, const std::set<std::string>& keys, std::set<std::string>& out) {
    if (value.IsArray()) {
        for (const rapidjson::Value& element : value.GetArray())
            StringsUnder(element, keys, out);
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            if (keys.count(member.name.GetString()) && member.value.IsString() && member.value.GetStringLength() > 0)
                out.insert(member.value.GetString());
            StringsUnder(member.value, keys, out);
        }
    }
}

bool HasCycle(Animator& animator, const std::string& sheet, const std::string& name) {
    return animator.FindCycle(sheet, name) != nullptr;
}

} // namespace

// In the game's own Data, the two enemy archetypes carry their trees, every element sheet holds the
// cycles the enemy nodes play, the archetypes the nodes spawn build, and the banks hold every sound
// event the trees post.
TEST(ShippedEnemyTrees, TheEnemyArchetypesCarryTheirTreesAndEveryCycleArchetypeAndSoundTheyReach) {
    RecordingSoundOutput output;
    scenetest::SceneWorld world;
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    QWSound::ResetForTests();
    SoundOutput::slot.Install(&output);
    qwtest::EngineHarness& engine = world.engine;
    QWSound& sound = engine.Add<QWSound>();
    QWBranchFactory& branches = engine.Add<QWBranchFactory>();
    QWParticleComponentFactory& particles = engine.Add<QWParticleComponentFactory>();
    QWTileLightManager& lights = engine.Add<QWTileLightManager>();
    QWSceneManager& scenes = engine.Add<QWSceneManager>();
    QWEntityFactory& factory = engine.Add<QWEntityFactory>();
    particles.Init();
    branches.Init();
    qwtest::LogCapture logCapture;
    sound.Init();
    lights.Init();
    scenes.Init();
    factory.Init();
    scenes.SwitchScene("Level One", false, -1.0f);
    scenes.LoadScene("");
    Scene* field = scenes.GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    ECS& ecs = *field->GetECS();

    const char* const kCycles[] = {"Idle", "Run", "Attack", "Charge_Attack", "Stopping", "Hurt", "Death", "Transform"};
    const std::pair<const char*, const char*> kEnemies[] = {{"EnemyMelee", "Enemy"}, {"EnemyRanged", "EnemyRanged"}};
    std::set<std::string> events = {"PLAY_ENE_IS_HIT", "PLAY_TRANSFORM_FIRE", "PLAY_TRANSFORM_lIGHTNING",
                                    "PLAY_TRANSFORM_EARTH"};
    for (const auto& [archetype, tree] : kEnemies) {
        SCOPED_TRACE(archetype);
        const unsigned id = QWEntityFactory::Build(&ecs, archetype).ID();
        ASSERT_NE(id, 0u);
        BehaviourTree& behaviour = ecs.GetComponent<BehaviourTree>(id);
        EXPECT_NE(behaviour.GetRoot(), nullptr);
        EXPECT_EQ(behaviour.GetRoot()->GetName(), "EntityIsAlive");
        Animator& animator = ecs.GetComponent<Animator>(id);
        for (const char* sheet : {"Powerless", "Fire", "Lightning", "Earth"})
            for (const char* cycle : kCycles)
                EXPECT_TRUE(HasCycle(animator, sheet, cycle)) << sheet << " " << cycle;
        rapidjson::Document doc;
        doc.Parse(ShippedText(std::string("Data/BehaviouTrees/") + tree + ".json").c_str());
        StringsUnder(doc, {"SFX_HIT", "DeathSFX", "SFX_Attacking"}, events);
        EXPECT_NE(ecs.FindComponentManager<TextManager>()->Find(id), nullptr);
        // No bar over the enemy: its shield is not one a player breaks.
        auto* bars = ecs.FindComponentManager<StatBar>();
        EXPECT_TRUE(bars == nullptr || bars->Find(id) == nullptr);
    }
    const unsigned arrow = QWEntityFactory::Build(&ecs, "Arrow").ID();
    EXPECT_NE(ecs.FindComponentManager<BehaviourArrow>()->Find(arrow), nullptr);
    const unsigned charge = QWEntityFactory::Build(&ecs, "VFX_EnemyCharge").ID();
    ParticleEmitter* emitter = ecs.FindComponentManager<ParticleEmitter>()->Find(charge);
    ASSERT_NE(emitter, nullptr);
    for (const char* mod : {"TransformMod", "PhysicsMod", "LifetimeMod"})
        EXPECT_NE(emitter->GetParticleComponent(mod), nullptr) << mod;
    EXPECT_NE(ecs.FindComponentManager<BehaviourRideAlong>()->Find(charge), nullptr);
    for (const std::string& event : events)
        EXPECT_TRUE(QWSound::HasEvent(event)) << event;

    scenes.Shutdown();
    scenes.Unload();
    sound.Shutdown();
    const std::string out = logCapture.Take();
    for (const char* complaint : {"Could not", "could not", "is not a", "rejected", "without", "has no"})
        EXPECT_EQ(out.find(complaint), std::string::npos) << complaint << " in:\n" << out;
}
