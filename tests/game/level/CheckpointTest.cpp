#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "core/Input.h"
#include "core/QWOptions.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/Tag.h"
#include "game/level/BehaviourCheckpoint.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "graphics/TileLight.h"
#include "game/level/LevelFixture.h"
#include "world/ColliderInteractive.h"
#include "world/Tilemap.h"
#include "support/LogCapture.h"

using namespace leveltest;

namespace {

using Checkpoints = LevelWorld;

int CountTagged(ECS& ecs, const char* tag) {
    auto* tags = ecs.GetComponentManager<Tag>();
    std::vector<unsigned> ids;
    tags->CollectIds(ids);
    int n = 0;
    for (unsigned id : ids)
        n += tags->Find(id)->HasTag(tag) ? 1 : 0;
    return n;
}

// Checkpoints placed in the layer register themselves in layer order, each unreached.
TEST_F(Checkpoints, LayerCheckpointsAreNumberedInLayerOrder) {
    Load();
    ASSERT_EQ(checkpoints.Checkpoints().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const unsigned entity = Named("Checkpoint" + std::to_string(i));
        EXPECT_EQ(checkpoints.Checkpoints().at(i).entity, entity);
        EXPECT_FALSE(checkpoints.CheckpointReached(i));
        EXPECT_EQ(ecs->GetComponent<BehaviourCheckpoint>(entity).CheckpointID(), i);
    }
    EXPECT_EQ(checkpoints.LastCheckpoint(), -1);
    // The module's carried values are Init's already while the first package loads.
    EXPECT_EQ(checkpoints.GetLastElement(), 0);
    EXPECT_EQ(checkpoints.GetLastHealth(), -1.0f);
    EXPECT_EQ(checkpoints.GetLastMana(), -1.0f);
    EXPECT_FALSE(checkpoints.AllElementsUnlocked());
}

// The wisp lights a checkpoint through the real collision pass, once: it becomes the last one, its
// volume switches off, the sound plays, two eyes appear 30 above it and its light turns "Used".
TEST_F(Checkpoints, WispLightsACheckpointOnceAndTheLastLitCounts) {
    Load();
    QWSound::ResetForTests();
    Light(1);
    EXPECT_TRUE(checkpoints.CheckpointReached(1));
    EXPECT_FALSE(checkpoints.CheckpointReached(0));
    EXPECT_EQ(checkpoints.LastCheckpoint(), 1);
    const unsigned one = Named("Checkpoint1");
    EXPECT_FALSE(ecs->GetComponent<ColliderInteractive>(one).IsActive());
    EXPECT_EQ(ecs->GetComponent<TileLight>(one).CurrentLight(), "Used");
    EXPECT_EQ(QWSound::CountPosted("PLAY_CHECKPOINT_REACHED", QWSound::UniversalGOID()), 1u);
    EXPECT_EQ(CountTagged(*ecs, "Eye"), 2);
    const unsigned right = Named("CheckpointEyeRightVFX");
    ASSERT_NE(right, 0u);
    EXPECT_EQ(ecs->GetComponent<Transform>(right).Translation(), vector2D(600.0f, -146.0f));
    EXPECT_NE(Named("CheckpointEyeLeftVFX"), 0u);

    // Touching it again does nothing; lighting checkpoints 2 and then 0 leaves 0 the last.
    Light(1);
    EXPECT_EQ(QWSound::CountPosted("PLAY_CHECKPOINT_REACHED"), 1u);
    EXPECT_EQ(CountTagged(*ecs, "Eye"), 2);
    Light(2);
    Light(0);
    EXPECT_EQ(checkpoints.LastCheckpoint(), 0);
    EXPECT_TRUE(checkpoints.CheckpointReached(2));
    EXPECT_EQ(CountTagged(*ecs, "Eye"), 6);
}

// A touch lights a checkpoint only when the wisp gives it: something else touching it (here tagged
// "Player", while the player stands far from it) lights nothing. The player lights one by going by
// it, not by a touch (LevelOneStones.PassingAStoneLightsIt).
TEST_F(Checkpoints, ATouchByAnythingButTheWispLightsNothing) {
    Load();
    ecs->GetComponent<Tag>(Named("Wisp")).ETag() = "Player";
    Light(0);
    EXPECT_FALSE(checkpoints.CheckpointReached(0));
    EXPECT_EQ(checkpoints.LastCheckpoint(), -1);
    EXPECT_TRUE(ecs->GetComponent<ColliderInteractive>(Named("Checkpoint0")).IsActive());
}

// "Idle" far from the player, "Near" within 150, "Used" once lit, whatever the player does then.
TEST_F(Checkpoints, MarkerShowsIdleNearAndThenUsed) {
    Load();
    const unsigned zero = Named("Checkpoint0");
    Animator& animator = ecs->GetComponent<Animator>(zero);
    struct Case {
        float dx;
        const char* shown;
    };
    for (const Case& c : {Case{149.0f, "Near"}, Case{150.0f, "Idle"}, Case{-100.0f, "Near"}, Case{400.0f, "Idle"}}) {
        At("Player") = vector2D(kCheckpointX[0] + c.dx, kCheckpointY);
        Frame();
        EXPECT_EQ(animator.CurrentAnim(), c.shown) << c.dx;
    }
    Light(0);
    Frame();
    EXPECT_EQ(animator.CurrentAnim(), "Used");
    At("Player") = vector2D(kCheckpointX[0] + 10.0f, kCheckpointY);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(animator.CurrentAnim(), "Used");
}

// The restart puts the player at the checkpoint lit last, or at its start when none is lit.
TEST_F(Checkpoints, RestartPutsThePlayerAtTheLastLitCheckpoint) {
    struct Case {
        std::vector<int> lit;
        vector2D expected;
    };
    const Case cases[] = {
        {{}, {kStartX, kStartY}},
        {{1}, {kCheckpointX[1], kCheckpointY}},
        {{2, 0}, {kCheckpointX[0], kCheckpointY}},
    };
    Load();
    checkpoints.AddDefaultCheckpoint(glm::vec2(kStartX, kStartY));
    for (const Case& c : cases) {
        for (int i : c.lit)
            Light(i);
        At("Player") = vector2D(5.0f, 5.0f);
        EventList::RestartMainGameEvent().Invoke(1);
        EXPECT_EQ(At("Player"), c.expected) << c.lit.size();
    }
}

// The restart gives the player the element the module carries (what the player stored last frame);
// a carried value that names no element gives Powerless.
TEST_F(Checkpoints, RestartGivesThePlayerTheCarriedElement) {
    heroExtras = R"(, {"type": "BehaviourPlayer"})";
    Load();
    BehaviourPlayer& player = ecs->GetComponent<BehaviourPlayer>(Named("Player"));
    const std::pair<int, BehaviourUnit::Elements> cases[] = {
        {BehaviourUnit::Lightning, BehaviourUnit::Lightning},
        {BehaviourUnit::Flare, BehaviourUnit::Flare},
        {7, BehaviourUnit::Powerless},
    };
    for (auto [carried, expected] : cases) {
        player.SetElement(BehaviourUnit::Earth);
        checkpoints.SetLastElement(carried);
        qwtest::LogCapture logCapture;
        EventList::RestartMainGameEvent().Invoke(1);
        logCapture.Take();
        EXPECT_EQ(player.GetElement(), expected) << carried;
    }
}

// Packages without a main-game layer call Init again: the restart still moves the player once (a
// handler that moves it between would be undone by a second subscription).
TEST_F(Checkpoints, InitThreeTimesThenARestartMovesThePlayerOnce) {
    Load();
    Light(1);
    EventList::RestartMainGameEvent().Subscribe([&](int) { At("Player").x += 10.0f; }, "StepAside");
    checkpoints.Init();
    checkpoints.Init();
    EventList::RestartMainGameEvent().Invoke(1);
    EventList::RestartMainGameEvent().Unsubscribe("StepAside");
    EXPECT_EQ(At("Player"), vector2D(kCheckpointX[1] + 10.0f, kCheckpointY));
}

// A main-game layer without a "Player": one line, nothing moves, nothing throws.
TEST_F(Checkpoints, RestartWithoutAPlayerReportsOneLine) {
    playerEntry.clear();
    Load();
    Light(2);
    qwtest::LogCapture logCapture;
    EXPECT_NO_THROW(EventList::RestartMainGameEvent().Invoke(1));
    const std::string out = logCapture.Take();
    EXPECT_EQ(out, "Restart to checkpoint: the main-game layer has no \"Player\"; nobody is moved\n");
}

// Reading a map empties the table: the default checkpoint goes back to (0, 0) and none is the last.
TEST_F(Checkpoints, ReadingAMapClearsTheCheckpoints) {
    Load();
    checkpoints.AddDefaultCheckpoint(glm::vec2(kStartX, kStartY));
    Light(2);
    Tilemap map(0);
    rapidjson::Document doc;
    doc.Parse(R"({"name": "NoSuchMap"})");
    qwtest::LogCapture logCapture;
    map.Read(doc);
    logCapture.Take();
    EXPECT_TRUE(checkpoints.Checkpoints().empty());
    EXPECT_EQ(checkpoints.LastCheckpoint(), -1);
    EXPECT_EQ(checkpoints.DefaultCheckpoint(), glm::vec2(0.0f, 0.0f));
}

// F6 restarts only while the debug option is on.
TEST_F(Checkpoints, F6RestartsOnlyWithTheDebugOption) {
    Load();
    QWOptions options;
    world.engine.Add(options);
    qwtest::ScriptedInputBackend keys;
    InputBackend::slot.Install(&keys);
    int restarts = 0;
    EventList::RestartMainGameEvent().Subscribe([&](int) { ++restarts; }, "Count");
    for (bool debug : {false, true}) {
        options.debugOn = debug;
        keys.keys.clear();
        Input::Update();
        keys.keys.insert(295); // pressed this frame
        checkpoints.Update();
        EXPECT_EQ(restarts, debug ? 1 : 0);
    }
    EventList::RestartMainGameEvent().Unsubscribe("Count");
    InputBackend::slot.Reset();
}

} // namespace
