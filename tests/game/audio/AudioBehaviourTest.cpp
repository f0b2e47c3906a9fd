/*
 * Checks how the background music, speaker and contact trigger behaviours turn game events into
 * sound events and states. A test builds entities by hand, drives them through the ECS's Init and
 * Update, then invokes a global event list or a collider's collision event and reads back what
 * QWSound recorded. The event lists live outside the ECS, so behaviours and the barrier module
 * have to unsubscribe at shutdown, which several tests check. The trigger tests extend the base
 * fixture with a small scene that can be rebuilt within one test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "audio/Audio.h"
#include "audio/SoundFixture.h"
#include "core/EventList.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/QWBarrierManager.h"
#include "game/audio/BehaviourAudioTrigger.h"
#include "game/audio/BehaviourBackgroundAudio.h"
#include "support/StoreTest.h"
#include "world/Collider.h"

namespace {

// The sound module over a recording output (the fixture's banks: "PLAY_HUM", "TO_BATTLE_BGM",
// "TO_EXPLORE_BGM" set the "Music" state) and a store whose entities the test builds.
class AudioBehaviourTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        WriteBanks();
        Start();
        Time::ResetForTests();
    }
    void TearDown() override {
        // Shut down here because the ecs member outlives TearDown: its behaviours leave the global
        // event lists while the sound fixture is still up. Some tests have already shut it down
        // themselves, so a second call has to be harmless.
        ecs.Shutdown();
        SoundFixture::TearDown();
    }
    template <class T>
    T& Add(unsigned id, const std::string& json = "{}") {
        return qwtest::AddFromJson<T>(ecs, id, json);
    }
    unsigned Make(const std::string& name) {
        const unsigned id = ecs.EManager().Create();
        // The entity manager is told the component's type name separately from the AddComponent
        // call below, so the two have to name the same type.
        ecs.EManager().Add(id, name, std::string(Transform::TypeName()));
        ecs.AddComponent<Transform>(id);
        return id;
    }
    // The events posted on one sound object, oldest first.
    static std::vector<std::string> PostedOn(QWSound::GameObjectID object) {
        std::vector<std::string> names;
        for (const auto& posted : QWSound::PostedEvents())
            if (posted.gameObject == object)
                names.push_back(posted.name);
        return names;
    }

    ECS ecs;
};

// BattleTrackState and BattleToAmbientEvent share one name. In the expected lists the first
// TO_EXPLORE_BGM is therefore the state track posted during Init, and later ones come from a
// battle ending.
constexpr const char* kMusic = R"({"Curr": -1, "Next": 0, "AmbientBGM": "PLAY_HUM",
    "AmbientToBattleEvent": "TO_BATTLE_BGM", "BattleToAmbientEvent": "TO_EXPLORE_BGM",
    "BattleTrackState": "TO_EXPLORE_BGM"})";

TEST_F(AudioBehaviourTest, BackgroundAudioPostsItsStateTrackAndRoomSwitchesThenStopsListening) {
    const unsigned id = Make("Music");
    Audio& audio = Add<Audio>(id, R"({"Name": "Music"})");
    Add<BehaviourBackgroundAudio>(id, kMusic);
    ecs.Init();
    EXPECT_EQ(PostedOn(audio.GO_ID()), (std::vector<std::string>{"TO_EXPLORE_BGM"}));
    ecs.Update();
    EventList::RoomStartEvent().Invoke(3);
    EXPECT_EQ(QWSound::GetState("Music"), "Battle");
    EventList::RoomStartEvent().Invoke(4);
    EventList::RoomFinishEvent().Invoke(4);
    EXPECT_EQ(QWSound::GetState("Music"), "Explore");
    // Five posts: the state track from Init, the ambient hum, one battle switch each for rooms 3
    // and 4, and the switch back when room 4 finishes. A second room start posts again although
    // the state is already Battle.
    EXPECT_EQ(PostedOn(audio.GO_ID()), (std::vector<std::string>{"TO_EXPLORE_BGM", "PLAY_HUM", "TO_BATTLE_BGM",
                                                                 "TO_BATTLE_BGM", "TO_EXPLORE_BGM"}));
    ecs.Shutdown();
    EventList::RoomStartEvent().Invoke(5);
    EXPECT_FALSE(EventList::RoomStartEvent().HasCallback("AmbientToBattle"));
    EXPECT_FALSE(EventList::RoomFinishEvent().HasCallback("BattleToAmbient"));
    // Still the two posts of rooms 3 and 4: room 5 started after the shutdown and reached no
    // listener.
    EXPECT_EQ(QWSound::CountPosted("TO_BATTLE_BGM"), 2u);
}

// The barrier module closes an arena when its trap fires and opens it again when it is won or the game
// restarts: the music turns to battle and back.
TEST_F(AudioBehaviourTest, ArenasTurnTheMusicToBattleAndBack) {
    QWBarrierManager barriers;
    barriers.Init();
    // Two arenas without enemies: only groups that exist can start.
    barriers.AddEnemySection(glm::vec2(0.0f, 0.0f), glm::vec2(64.0f, 64.0f), 2);
    barriers.AddEnemySection(glm::vec2(0.0f, 0.0f), glm::vec2(64.0f, 64.0f), 3);
    const unsigned id = Make("Music");
    Audio& audio = Add<Audio>(id, R"({"Name": "Music"})");
    Add<BehaviourBackgroundAudio>(id, kMusic);
    ecs.Init();
    ecs.Update();
    // No arena has closed yet; the state comes from the TO_EXPLORE_BGM posted during Init.
    EXPECT_EQ(QWSound::GetState("Music"), "Explore");

    EventList::BarrierTriggered().Invoke(2);
    EXPECT_EQ(barriers.ActiveGroup(), 2);
    EXPECT_EQ(QWSound::GetState("Music"), "Battle");
    EventList::RestartMainGameEvent().Invoke(1);
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_EQ(QWSound::GetState("Music"), "Explore");
    // A restart without an arena, or the end of another arena, changes nothing.
    EventList::RestartMainGameEvent().Invoke(1);
    EventList::BarrierTriggered().Invoke(3);
    // Group 3 is the active one, so ending group 2 must leave both the state and the posts alone.
    barriers.DeactivateBarrierGroup(2);
    EXPECT_EQ(QWSound::GetState("Music"), "Battle");
    barriers.DeactivateBarrierGroup(3);
    EXPECT_EQ(QWSound::GetState("Music"), "Explore");
    // After the two opening posts come battle for arena 2, explore for the restart, battle for
    // arena 3 and explore for its end. The idle restart and the end of arena 2 add nothing.
    // Filtering by object matters, because the barrier module also posts its music switches on the
    // universal object.
    EXPECT_EQ(PostedOn(audio.GO_ID()), (std::vector<std::string>{"TO_EXPLORE_BGM", "PLAY_HUM", "TO_BATTLE_BGM",
                                                                 "TO_EXPLORE_BGM", "TO_BATTLE_BGM", "TO_EXPLORE_BGM"}));
    // The manager is a local subscribed to a global event list, so it has to unsubscribe before it
    // goes out of scope.
    barriers.Shutdown();
    EXPECT_FALSE(EventList::BarrierTriggered().HasCallback("ActivateBarrierGroup"));
}

TEST_F(AudioBehaviourTest, BackgroundAudioWithoutAnAudioPostsNothingButStillSubscribes) {
    const unsigned id = Make("Music");
    Add<BehaviourBackgroundAudio>(id, kMusic);
    // A baseline instead of zero keeps the check independent of anything posted during set-up.
    const size_t before = QWSound::PostedEvents().size();
    ecs.Init();
    ecs.Update();
    EXPECT_TRUE(EventList::RoomStartEvent().HasCallback("AmbientToBattle"));
    // The callback does run here; lacking an Audio on its entity, it has nothing to post on.
    EventList::RoomStartEvent().Invoke(1);
    EXPECT_EQ(QWSound::PostedEvents().size(), before);
    ecs.Shutdown();
    EXPECT_FALSE(EventList::RoomStartEvent().HasCallback("AmbientToBattle"));
}

TEST_F(AudioBehaviourTest, BackgroundAudioCopiesItsNamesAndWritesThemInOrder) {
    BehaviourBackgroundAudio archetype(1);
    rapidjson::Document doc;
    doc.Parse(kMusic);
    archetype.Read(doc);
    BehaviourBackgroundAudio clone(2);
    clone = archetype;
    EXPECT_EQ(clone.AmbientTrack(), "PLAY_HUM");
    EXPECT_EQ(clone.AmbientToBattle(), "TO_BATTLE_BGM");
    EXPECT_EQ(clone.BattleToAmbient(), "TO_EXPLORE_BGM");
    EXPECT_EQ(clone.BattleTrackState(), "TO_EXPLORE_BGM");
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    clone.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    // RapidJSON keeps members in the order they were written, so joining the keys checks order as
    // well as presence. Each key adds a trailing space, hence the one at the end of the expected
    // string.
    std::string keys;
    for (const auto& member : written.GetObject())
        keys += std::string(member.name.GetString()) + " ";
    EXPECT_EQ(keys, "type Curr Next AmbientBGM AmbientToBattleEvent BattleToAmbientEvent BattleTrackState ");
    EXPECT_TRUE(clone == archetype);
}

TEST_F(AudioBehaviourTest, ASpeakerPlaysItsIdleSoundOnceAndStopsItWhenItGoes) {
    const unsigned id = Make("Torch");
    Audio& audio = Add<Audio>(id, R"({"Name": "Torch"})");
    // A layer file's states are ignored.
    auto& speaker = Add<BehaviourSpeaker>(id, R"({"SFX_Idle": "PLAY_HUM", "Curr": 4, "Next": 5})");
    EXPECT_EQ(speaker.StateCurr(), 0);
    EXPECT_EQ(speaker.StateNext(), 0);
    ecs.Init();
    // Three updates against one expected post show that the idle sound is not started again every
    // frame.
    for (int i = 0; i < 3; ++i)
        ecs.Update();
    EXPECT_EQ(PostedOn(audio.GO_ID()), (std::vector<std::string>{"PLAY_HUM"}));
    ASSERT_EQ(audio.ActiveSounds().size(), 1u);
    EXPECT_TRUE(audio.ActiveSounds()[0].interruptible);
    ecs.DestroyEntity(id);
    // Counted by event name from here on, since the Audio went with its entity. The destruction
    // itself has to post the stop, as no further update runs.
    EXPECT_EQ(QWSound::CountPosted("PLAY_HUM"), 1u);
    EXPECT_EQ(QWSound::CountPosted("STOP_HUM"), 1u);
}

TEST_F(AudioBehaviourTest, ASpeakerWithoutAnAudioTriesOnce) {
    const unsigned id = Make("Torch");
    auto& speaker = Add<BehaviourSpeaker>(id, R"({"SFX_Idle": "PLAY_HUM"})");
    ecs.Update();
    // The attempt counts as played even though there was no Audio to play on, so later updates do
    // not retry.
    EXPECT_TRUE(speaker.Played());
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    speaker.Write(writer);
    // Only the type and the idle sound are written; the state numbers, which reading ignores, are
    // left out too.
    EXPECT_STREQ(buffer.GetString(), "{\n    \"type\": \"BehaviourSpeaker\",\n    \"SFX_Idle\": \"PLAY_HUM\"\n}");
}

// A trigger with a collider, a player and a bystander, and a "Radio" entity with an Audio.
class AudioTriggerTest : public AudioBehaviourTest {
protected:
    // Builds the whole scene around a trigger read from json and returns its behaviour. Init comes
    // last so that the target entities and their components exist by then. The player's collider
    // pointer is taken before the bystander's collider is added, so it relies on component
    // addresses staying put.
    BehaviourAudioTrigger& Trigger(const std::string& json) {
        trigger = Make("Trigger");
        Add<Collider>(trigger);
        auto& behaviour = Add<BehaviourAudioTrigger>(trigger, json);
        player = Make("Player");
        Add<Tag>(player).SetTag("Player");
        playerCollider = &Add<Collider>(player);
        bystander = Make("Crate");
        Add<Tag>(bystander).SetTag("Vase");
        bystanderCollider = &Add<Collider>(bystander);
        radio = Make("Radio");
        radioAudio = &Add<Audio>(radio, R"({"Name": "Radio"})");
        ecs.Init();
        return behaviour;
    }
    // A contact as the collision pass reports it to the trigger's collider.
    void Touch(Collider* other) { ecs.GetComponent<Collider>(trigger).CollisionEvent().Invoke(other); }

    // Zero means not built yet; the table-driven test relies on this to skip destruction in its
    // first round.
    unsigned trigger = 0, player = 0, bystander = 0, radio = 0;
    Collider* playerCollider = nullptr;
    Collider* bystanderCollider = nullptr;
    Audio* radioAudio = nullptr;
};

TEST_F(AudioTriggerTest, AStateTriggerIsSpentOnItsFirstPlayerContact) {
    auto& behaviour = Trigger(R"({"TriggerType": "State", "EntityToEffectName": "Radio",
        "StateGroupName": "Music", "SwitchToStateName": "Battle"})");
    Touch(bystanderCollider);
    EXPECT_FALSE(behaviour.Triggered());
    // An empty string is what GetState gives while the group has not been set.
    EXPECT_EQ(QWSound::GetState("Music"), "");
    Touch(playerCollider);
    EXPECT_TRUE(behaviour.Triggered());
    EXPECT_EQ(QWSound::GetState("Music"), "Battle");
    // Spent: a second contact changes nothing.
    QWSound::SetState("Music", "Explore");
    // The state was moved to Explore by hand first, because a second firing would otherwise set
    // Battle over Battle and go unnoticed.
    Touch(playerCollider);
    EXPECT_EQ(QWSound::GetState("Music"), "Explore");
}

TEST_F(AudioTriggerTest, EventTriggersAndTriggersThatCannotActAreSpentAlike) {
    const struct {
        const char* json;
        // The expected rise in PLAY_HUM posts, followed by the expected Music state. Of the four
        // cases only the first acts: the second names no target, the third targets the crate,
        // which has no Audio, and the fourth spells the type "state", which does not match
        // "State".
        size_t posts;
        const char* state;
    } kCases[] = {
        {R"({"TriggerType": "Event", "EntityToEffectName": "Radio", "EventName": "PLAY_HUM"})", 1, ""},
        {R"({"TriggerType": "Event", "EventName": "PLAY_HUM"})", 0, ""},
        {R"({"TriggerType": "State", "EntityToEffectName": "Crate", "StateGroupName": "Music",
             "SwitchToStateName": "Battle"})",
         0, ""},
        {R"({"TriggerType": "state", "EntityToEffectName": "Radio", "StateGroupName": "Music",
             "SwitchToStateName": "Battle"})",
         0, ""},
    };
    size_t before = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.json);
        // Posts accumulate over the rounds, so each case is measured as a difference: the first
        // goes from 0 to 1, and the second starts at 1 and has to stay there.
        before = QWSound::CountPosted("PLAY_HUM");
        ecs.Shutdown();
        // The previous round's entities have to go before Trigger builds new ones under the same
        // names, or a lookup by name could find an old one.
        for (unsigned id : {trigger, player, bystander, radio})
            if (id != 0 && ecs.EManager().EntityExists(id))
                ecs.DestroyEntity(id);
        auto& behaviour = Trigger(c.json);
        Touch(playerCollider);
        // The second contact shows the trigger is spent: the event case still ends with one post,
        // not two.
        Touch(playerCollider);
        EXPECT_TRUE(behaviour.Triggered());
        EXPECT_EQ(QWSound::CountPosted("PLAY_HUM") - before, c.posts);
        EXPECT_EQ(QWSound::GetState("Music"), c.state);
    }
}

} // namespace
