/*
 * Exercises the entity factory from object files on disk to entities in a layer's store. A test
 * writes JSON under the world's directory, adds layers and then runs Init, which registers
 * archetype names by file name and preloads their templates; spawning clones such a template into
 * the live store of the layer it belongs to. Files and layers therefore have to be in place before
 * Init. Build and the particle burst are static, work on a store passed in or found through a
 * component, and need no Init.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SceneFixture.h"
#include "core/Time.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "support/LogCapture.h"

using namespace scenetest;

namespace {

// The world has to be declared before the two references, because members are initialized in
// declaration order and both come from its engine. TearDown runs before any member is destroyed,
// so the layers are shut down while the engine still exists.
struct EntityFactory : ::testing::Test {
    void TearDown() override { scenes.Shutdown(); }
    // The name and both flags are set before the manager sees the layer. The manager keeps the raw
    // pointer, so a test that deletes a layer must take it out with RemoveScene first.
    Scene* Add(std::string name, bool mainGame) {
        auto* layer = new Scene();
        layer->AddName(name);
        layer->mActive = true;
        layer->mMainGame = mainGame;
        scenes.AddScene(layer);
        return layer;
    }
    // Returns what Init logged, so a test can either check the messages or drop them.
    std::string InitQuietly() {
        qwtest::LogCapture logCapture;
        factory.Init();
        return logCapture.Take();
    }

    SceneWorld world;
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();
};

// The 5 is what later tests look for as Translation().x, which shows that a position came from
// this file.
const char* kRock = R"({"components": [{"type": "Transform", "PosX": 5}]})";

// Builds another entity of its own archetype in the archetype store while that archetype loads.
struct SelfSpawner : Component {
    explicit SelfSpawner(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "SelfSpawner"; }
    std::string_view Name() const override { return TypeName(); }
    // The component holds no data, so two of them are always equal.
    bool operator==(const SelfSpawner&) const { return true; }
    void Write(PrettyWriter&) const {}
    // The cast is unchecked, so this component may only be read inside an archetype store. "Loop"
    // lists this very component, so reading it here re-enters the load that is still running and
    // would recurse without end if the store did not notice.
    void Read(rapidjson::Value&) override {
        auto* archetypes = static_cast<ECSArchetype*>(ParentECS());
        Entity child(archetypes->EManager().Create(), "child", archetypes);
        child.Read(archetypes, archetypes, "Loop");
    }
};
const char* kButton = R"({"components": [{"type": "Tag", "Tag": "Button"}]})";

} // namespace

TEST_F(EntityFactory, ObjectFilesAreRegisteredByTheirNames) {
    world.Object("Rock", kRock);
    world.Object("UI_Button", kButton);
    world.Object("Level_Tilemap", kRock);
    world.Object("UI_Tilemap", kButton);
    world.dir.Write("Data/Objects/notes.txt", "not an object");
    world.dir.Write("Data/Objects/Rock.json.bak", kRock);
    // A folder whose name ends in .json must not be taken for an object file, so matching the
    // extension is not enough.
    std::filesystem::create_directories(world.dir.Path() / "Data/Objects/Folder.json");
    Scene* field = Add("Field", true);
    Add("Menu", false);
    Scene* hud = Add("GameUI", false);

    InitQuietly();
    EXPECT_TRUE(factory.GetInit());
    // Comparing the whole map also proves what was left out: both tilemaps, the two files with
    // other extensions and the folder.
    EXPECT_EQ(factory.ArchetypeLayers(),
              (std::unordered_map<std::string, std::string>{{"Rock", "Main Game"}, {"UI_Button", "UI"}}));
    // Preloaded into the layer each belongs to, and nowhere else.
    EXPECT_TRUE(field->GetArchetypeECS()->HasArchetype("Rock"));
    EXPECT_FALSE(field->GetArchetypeECS()->HasArchetype("UI_Button"));
    EXPECT_TRUE(hud->GetArchetypeECS()->HasArchetype("UI_Button"));
    EXPECT_FALSE(hud->GetArchetypeECS()->HasArchetype("Rock"));

    Entity rock = factory.SpawnArchetype("Rock");
    ASSERT_NE(rock.ID(), 0u);
    // The spawned entity lives in the layer's live store, not in the archetype store that holds
    // its template.
    EXPECT_EQ(rock.Parent(), field->GetECS());
    EXPECT_EQ(rock.Name(), "Rock");
    EXPECT_EQ(field->GetECS()->GetComponent<Transform>(rock.ID()).Translation().x, 5.0f);
    Entity button = factory.SpawnArchetype("UI_Button");
    EXPECT_EQ(button.Parent(), hud->GetECS());

    // Shutdown forgets the flag, not the map.
    factory.Shutdown();
    EXPECT_FALSE(factory.GetInit());
    EXPECT_EQ(factory.ArchetypeLayers().size(), 2u);
}

TEST_F(EntityFactory, FileNameRule) {
    struct Case {
        const char* file;
        const char* layer;
    };
    // "UI" counts in the middle of a name but only in capitals, so MenuUI_Back.json goes to the UI
    // layer and ui_lower.json to the main game. Tilemap beats UI. An empty result means the file
    // is no archetype, as for a bare ".json" or an extension in capitals.
    for (const Case& c : {Case{"Rock.json", "Main Game"}, Case{"UI_Button.json", "UI"}, Case{"MenuUI_Back.json", "UI"},
                          Case{"Tilemap.json", ""}, Case{"UI_Tilemap.json", ""}, Case{"ui_lower.json", "Main Game"},
                          Case{"Rock.txt", ""}, Case{".json", ""}, Case{"Rock.JSON", ""}})
        EXPECT_EQ(QWEntityFactory::LayerForFile(c.file), c.layer) << c.file;
}

TEST_F(EntityFactory, InitWaitsForAMainGameLayer) {
    world.Object("Rock", kRock);
    Add("Menu", false);
    InitQuietly();
    // Without a main game layer Init leaves both flag and map untouched, so it can be called again
    // once such a layer exists.
    EXPECT_FALSE(factory.GetInit());
    EXPECT_TRUE(factory.ArchetypeLayers().empty());

    Scene* field = Add("Field", true);
    InitQuietly();
    EXPECT_TRUE(factory.GetInit());
    EXPECT_TRUE(field->GetArchetypeECS()->HasArchetype("Rock"));
}

TEST_F(EntityFactory, MissingObjectsFolderIsAnEmptyList) {
    std::filesystem::remove_all(world.dir.Path() / "Data/Objects");
    Add("Field", true);
    InitQuietly();
    // Unlike a missing main game layer, a missing folder still counts as a finished Init, with
    // nothing registered.
    EXPECT_TRUE(factory.GetInit());
    EXPECT_TRUE(factory.ArchetypeLayers().empty());
}

TEST_F(EntityFactory, BrokenObjectStaysRegisteredWithoutATemplate) {
    // One file is cut off in the middle and the other is valid JSON without components; both end
    // in the same message.
    world.Object("Broken", R"({"components": [)");
    world.Object("Empty", "{}");
    Scene* field = Add("Field", true);
    const std::string out = InitQuietly();
    EXPECT_NE(out.find("Could not Open file in path:./Data/Objects/Broken.json"), std::string::npos);
    EXPECT_NE(out.find("Could not Open file in path:./Data/Objects/Empty.json"), std::string::npos);
    // Registration goes by file name alone, so unreadable content doesn't remove the entry. That
    // entry is what lets the later spawn find the layer and try the file again.
    EXPECT_EQ(factory.ArchetypeLayers().count("Broken"), 1u);
    EXPECT_FALSE(field->GetArchetypeECS()->HasArchetype("Broken"));

    // Fixed on disk, the next spawn reads it.
    world.Object("Broken", kRock);
    qwtest::LogCapture logCapture;
    Entity fixed = factory.SpawnArchetype("Broken");
    logCapture.Take();
    EXPECT_TRUE(field->GetECS()->HasComponent<Transform>(fixed.ID()));
}

TEST_F(EntityFactory, SpawnOfUnknownArchetypeOrMissingLayerGivesAnEmptyHandle) {
    world.Object("UI_Button", kButton);
    Add("Field", true);
    Scene* hud = Add("HUD_UI", true);
    InitQuietly();

    qwtest::LogCapture logCapture;
    Entity unknown = factory.SpawnArchetype("Nobody");
    std::string out = logCapture.Take();
    EXPECT_EQ(unknown.ID(), 0u);
    EXPECT_EQ(unknown.Parent(), nullptr);
    EXPECT_NE(out.find("Nobody"), std::string::npos);

    // The package without its UI layer (a menu package, say).
    scenes.RemoveScene("HUD_UI");
    // The layer is deleted only after the manager has let go of it, or Shutdown in TearDown would
    // meet a dangling pointer.
    delete hud;
    // Drops whatever the removal logged, so the name found below can only come from the spawn.
    logCapture.Take();
    Entity orphan = factory.SpawnArchetype("UI_Button");
    out = logCapture.Take();
    EXPECT_EQ(orphan.ID(), 0u);
    EXPECT_NE(out.find("UI_Button"), std::string::npos);
}

TEST_F(EntityFactory, BuildNamesClonesAndGuardsStoresWithoutALayer) {
    world.Object("Rock", kRock);
    Scene* field = Add("Field", true);
    ECS* ecs = field->GetECS();

    // An empty archetype name gives a real entity with no components, not a failure.
    Entity bare = QWEntityFactory::Build(ecs, "");
    EXPECT_NE(bare.ID(), 0u);
    EXPECT_TRUE(ecs->EManager().Components(bare.ID()).empty());

    qwtest::LogCapture logCapture;
    // The third argument names the entity in place of its archetype; the components still come
    // from Rock.
    Entity named = QWEntityFactory::Build(ecs, "Rock", "Boulder");
    logCapture.Take();
    EXPECT_EQ(named.Name(), "Boulder");
    EXPECT_EQ(ecs->GetComponent<Transform>(named.ID()).Translation().x, 5.0f);
    EXPECT_NE(named.ID(), bare.ID());

    // A store of no layer (an editor preview, say) has no archetypes to read.
    ECS loose;
    Entity lone = QWEntityFactory::Build(&loose, "Rock");
    // With a store but no archetypes the caller still gets a live entity, only without components.
    // A null store gives ID 0.
    EXPECT_NE(lone.ID(), 0u);
    EXPECT_FALSE(loose.HasComponent<Transform>(lone.ID()));
    EXPECT_EQ(QWEntityFactory::Build(nullptr, "Rock").ID(), 0u);
}

TEST_F(EntityFactory, ParticleBurstFollowsTheEntityTransform) {
    // The burst is built from this archetype, so (1, 2) is its position until something moves it.
    world.Object("GenericParticleBurstVFX", R"({"components": [{"type": "Transform", "PosX": 1, "PosY": 2}]})");
    world.Object("Rock", kRock);
    Scene* field = Add("Field", true);
    ECS* ecs = field->GetECS();
    qwtest::LogCapture logCapture;
    Entity rock = QWEntityFactory::Build(ecs, "Rock");
    Entity bare = QWEntityFactory::Build(ecs, "");
    ecs->AddComponent<Tag>(bare.ID());
    // Adding the component to the store and listing its type with the entity manager are two
    // separate steps.
    ecs->EManager().Add(bare.ID(), "", Tag::TypeName());
    Entity onRock = QWEntityFactory::SpawnParticleEffectOnMe(ecs->GetComponent<Transform>(rock.ID()), "Sparks");
    // Any component will do as the starting point, since the entity is found through it. This one
    // has only a Tag, so there is no position to copy.
    Entity onBare = QWEntityFactory::SpawnParticleEffectOnMe(ecs->GetComponent<Tag>(bare.ID()), "Sparks");
    logCapture.Take();
    EXPECT_EQ(ecs->GetComponent<Transform>(onRock.ID()).Translation().x, 5.0f);
    // Without a transform of its own the burst stays where its archetype puts it.
    EXPECT_EQ(ecs->GetComponent<Transform>(onBare.ID()).Translation().x, 1.0f);
    EXPECT_EQ(ecs->GetComponent<Transform>(onBare.ID()).Translation().y, 2.0f);
}

// At file scope the lambda can read it without a capture, which also keeps the lambda valid after
// the test body ends.
double sBurstClock = 0.0;

// The burst switches its emitter to the named effect and ends its entity once the effect is done.
TEST_F(EntityFactory, TheParticleBurstPlaysItsEffectAndGoesWhenDone) {
    world.engine.Add<QWParticleComponentFactory>().Init();
    world.Object("GenericParticleBurstVFX", R"({"components": [{"type": "Transform"}, {"type": "ParticleEmitter",
        "Particle Filename": "Nothing", "Sprite Filename": "TemplateParticleSprite"}]})");
    // The emitter starts on an effect without components, so the two components counted later can
    // only come from Sparks.
    world.dir.Write("Data/ParticleBehaviours/Nothing.json", R"({"ParticleComponents": []})");
    world.dir.Write("Data/ParticleSprites/TemplateParticleSprite.json", "{}");
    // A lifetime of 0.0625 is two steps of 1/32, which is why a spark made in frame 1 is gone in
    // frame 3.
    world.dir.Write("Data/ParticleBehaviours/Sparks.json", R"({"ParticleComponents": [
        {"type": "ParticleSettings", "MaxParticles": 3, "EmitRate": 32, "EmitLimit": 1, "Burst": true},
        {"type": "LifetimeMod", "MaxLifetime": 0.0625}]})");
    world.Object("Rock", kRock);
    Scene* field = Add("Field", true);
    ECS* ecs = field->GetECS();
    Time::ResetForTests();
    sBurstClock = 0.0;
    Time::SetClockSource([] { return sBurstClock; });
    qwtest::LogCapture logCapture;
    Entity rock = QWEntityFactory::Build(ecs, "Rock");
    Entity burst = QWEntityFactory::SpawnParticleEffectOnMe(ecs->GetComponent<Transform>(rock.ID()), "Sparks");
    const std::string log = logCapture.Take();
    ASSERT_TRUE(ecs->HasComponent<ParticleEmitter>(burst.ID()));
    // The reference points into the burst's own component, so it is used only before the loop that
    // ends the burst.
    ParticleEmitter& emitter = ecs->GetComponent<ParticleEmitter>(burst.ID());
    EXPECT_EQ(emitter.GetParticleFilename(), "Sparks");
    EXPECT_EQ(emitter.GetComponents().size(), 2u);
    EXPECT_EQ(log.find("Unable"), std::string::npos) << log;
    // Frame 1 spawns, the sparks die in frame 3 and the emitter finishes; frame 4 finds nothing
    // live and queues the destruction, which frame 5 carries out.
    int frames = 0;
    // The cap of 16 makes a burst that never ends fail the frame count instead of hanging the
    // test. Steps of 1/32 are exact in binary, so the summed clock doesn't drift. The clock moves
    // first, then the delta, then the store, so each update sees one full step.
    while (ecs->EManager().EntityExists(burst.ID()) && frames < 16) {
        sBurstClock += 1.0 / 32.0;
        Time::UpdateDeltaTime();
        ecs->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(ecs->EManager().EntityExists(burst.ID()));
    EXPECT_TRUE(ecs->EManager().EntityExists(rock.ID()));
}

TEST_F(EntityFactory, ArchetypesALayerLoadedFirstAreRegisteredToo) {
    world.Object("Rock", kRock);
    // No layer file uses Tree, so it is the one archetype here that loading the layers does not
    // bring in.
    world.Object("Tree", kRock);
    world.Object("UI_Button", kButton);
    world.Layer("Field", R"({"list": [{"name": "R", "archetype": "Rock"}]})");
    world.Layer("HUD_UI", R"({"list": [{"name": "B", "archetype": "UI_Button"}]})");
    Scene* field = Add("Field", true);
    Scene* hud = Add("HUD_UI", true);
    qwtest::LogCapture logCapture;
    Report unread;
    field->SceneDeserialize("Field", false, unread);
    hud->SceneDeserialize("HUD_UI", false, unread);
    logCapture.Take();
    // Makes sure the case is real: Rock's template is already in the store before Init runs.
    ASSERT_TRUE(field->GetArchetypeECS()->HasArchetype("Rock"));

    InitQuietly();
    EXPECT_EQ(factory.ArchetypeLayers(), (std::unordered_map<std::string, std::string>{
                                             {"Rock", "Main Game"}, {"Tree", "Main Game"}, {"UI_Button", "UI"}}));
    for (const char* archetype : {"Rock", "Tree", "UI_Button"}) {
        logCapture.Take();
        const Entity spawned = factory.SpawnArchetype(archetype);
        logCapture.Take();
        EXPECT_NE(spawned.ID(), 0u) << archetype;
    }
}

TEST_F(EntityFactory, ArchetypeThatSpawnsItselfWhileRegisteredGetsOneTemplate) {
    // This is the world's component factory, not the entity factory under test. The type must be
    // known before Init reads the object that uses it.
    world.factory.RegisterComponent<SelfSpawner>();
    world.Object("Loop", R"({"components": [{"type": "Transform"}, {"type": "SelfSpawner"}]})");
    Scene* field = Add("Field", true);
    const std::string out = InitQuietly();
    EXPECT_NE(out.find("Archetype Loop spawns itself while it loads; skipped"), std::string::npos) << out;
    ECSArchetype* store = field->GetArchetypeECS();
    size_t templates = 0;
    // The nested entity is called "child", so counting by the name "Loop" finds templates only.
    for (const auto& [id, name] : store->EManager().EntityList())
        templates += name == "Loop" ? 1 : 0;
    EXPECT_EQ(templates, 1u);
    // The one template left is also the one the store hands out, and it kept the Transform listed
    // beside the spawner.
    EXPECT_TRUE(store->HasComponent<Transform>(store->TemplateId("Loop")));
}
