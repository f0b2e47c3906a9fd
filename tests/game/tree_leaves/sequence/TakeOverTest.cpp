#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/tree_leaves/player/AttackWorld.h"
#include "game/ability/BehaviourWisp.h"
#include "ui/TextManager.h"
#include "support/LogCapture.h"

namespace {

using playertree::AttackWorld;

// Every block of the ending, each long enough to start on a frame of its own (frames are 1/60 s).
const char* const kEnding = R"({"SequenceBlocks": [
    {"Length": 0.105, "BlockName": "Begin Silence"},
    {"Length": 0.105, "BlockName": "Wisp Line 1"},
    {"Length": 0.105, "BlockName": "Wisp Line 2"},
    {"Length": 0.105, "BlockName": "Wisp Line 3"},
    {"Length": 0.105, "BlockName": "Take over line 1"},
    {"Length": 0.105, "BlockName": "Take over transform"},
    {"Length": 0.105, "BlockName": "Something else"},
    {"Length": 0.105, "BlockName": "Take over last line"},
    {"Length": 0.105, "BlockName": "Take over end lines"},
    {"Length": 0.105, "BlockName": "Camera Reposition"}]})";

// The player's tree holding only the ending, during the cut-scene "ViewHighGround". The player has a TextManager; the
// wisp, when the world has one, a BehaviourWisp and a TextManager.
class EndingWorld : public AttackWorld {
public:
    enum class Wisp { Whole, None, WithoutBehaviour, WithoutText };

    explicit EndingWorld(Wisp wisp = Wisp::Whole, const char* ending = kEnding)
        : AttackWorld(
              playertree::LeafTree("Action_TakeOver", ending),
              {{"CameraTriggerEndRoom", R"([{"type": "Transform"}, {"type": "Tag", "Tag": "CameraTrigger"}])"}}) {
        qwtest::AddFromJson<TextManager>(ecs, player, "{}", "Player");
        if (wisp != Wisp::None) {
            wispId = AttackWorld::Wisp(-40.0f, 60.0f);
            if (wisp != Wisp::WithoutBehaviour)
                qwtest::AddFromJson<BehaviourWisp>(ecs, wispId, "{}", "Wisp");
            if (wisp != Wisp::WithoutText)
                qwtest::AddFromJson<TextManager>(ecs, wispId, "{}", "Wisp");
        }
        cutscenes.ActivateCutscene("ViewHighGround");
    }

    // The ending asked for the credits package.
    bool CreditsAsked() const { return scenes.SwitchPending() && scenes.SwitchTarget() == "Credits"; }

    std::string PlayerText() { return std::string(Get<TextManager>().Text()); }
    std::vector<std::string> WispLines() {
        auto* wisp = On<BehaviourWisp>(wispId);
        return wisp != nullptr ? wisp->SpokenLines() : std::vector<std::string>{};
    }

    // Frames until the ending succeeds (at most `limit`); every change seen after a frame goes into
    // the log in a fixed order: the wisp's new line, the player's text, the cycle and its sheet, the
    // music, the camera trigger, the switch to the credits, the end of the cut-scene.
    std::vector<std::string> PlayToTheEnd(int limit = 200) {
        std::vector<std::string> log;
        size_t lines = 0;
        std::string text = PlayerText();
        std::string cycle = Playing();
        size_t music = 0;
        size_t triggers = 0;
        for (int frame = 0; frame < limit && Status() != BranchStatus::Success; ++frame) {
            Frame();
            const std::vector<std::string> spoken = WispLines();
            for (; lines < spoken.size(); ++lines)
                log.push_back("wisp: " + spoken[lines]);
            if (PlayerText() != text)
                log.push_back("player: " + (text = PlayerText()));
            if (Playing() != cycle)
                log.push_back("cycle: " + (cycle = Playing()) + " on " + Anim().CurrentSheet());
            for (; music < Posted("TO_BATTLE_BGM"); ++music)
                log.push_back("music");
            for (; triggers < Named("CameraTriggerEndRoom").size(); ++triggers)
                log.push_back("camera trigger");
            if (CreditsAsked())
                log.push_back("credits");
            if (!cutscenes.CutsceneActive())
                log.push_back("cut-scene over");
        }
        return log;
    }

    unsigned wispId = 0;
};

} // namespace

TEST(TakeOver, PlaysTheEndingBlockByBlockAndOpensTheCredits) {
    EndingWorld world;
    const std::vector<std::string> expected = {
        "wisp: At long last, we defeated the corrupted king!",
        "wisp: Now we can save the village!",
        "wisp: Let us go and tell the villagers.",
        "wisp: ",
        "player: No.",
        "player: ",
        "cycle: TakeOver on TakeOver",
        "player: Let them come...",
        "wisp: ...",
        "player: ",
        "wisp: ",
        "music",
        "camera trigger",
        "credits",
        "cut-scene over",
    };
    EXPECT_EQ(world.PlayToTheEnd(), expected);
    EXPECT_EQ(world.Status(), BranchStatus::Success);
    // The wisp shows its last line, the empty one.
    EXPECT_EQ(world.On<BehaviourWisp>(world.wispId)->Line(), "");
    EXPECT_FLOAT_EQ(world.On<BehaviourWisp>(world.wispId)->SpeechTimer(), BehaviourWisp::kSpeechSeconds);
}

TEST(TakeOver, AnEmptyTimelineGoesStraightToTheCredits) {
    for (const char* ending : {R"({"SequenceBlocks": []})", "{}"}) {
        SCOPED_TRACE(ending);
        EndingWorld world(EndingWorld::Wisp::Whole, ending);
        world.Frame();
        EXPECT_EQ(world.Status(), BranchStatus::Success);
        EXPECT_TRUE(world.CreditsAsked());
        EXPECT_FALSE(world.cutscenes.CutsceneActive());
        EXPECT_TRUE(world.WispLines().empty());
        EXPECT_EQ(world.Posted("TO_BATTLE_BGM"), 0u);
    }
}

// Without the wisp, or with one that cannot speak, the wisp's lines are skipped with one line in the
// log; the player's part, the camera and the credits still come.
TEST(TakeOver, WithoutASpeakingWispTheEndingStillReachesTheCredits) {
    const EndingWorld::Wisp kinds[] = {EndingWorld::Wisp::None, EndingWorld::Wisp::WithoutBehaviour,
                                       EndingWorld::Wisp::WithoutText};
    for (EndingWorld::Wisp kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        EndingWorld world(kind);
        qwtest::LogCapture logCapture;
        const std::vector<std::string> log = world.PlayToTheEnd();
        const std::string out = logCapture.Take();
        const std::vector<std::string> expected = {
            "player: No.",
            "player: ",
            "cycle: TakeOver on TakeOver",
            "player: Let them come...",
            "player: ",
            "music",
            "camera trigger",
            "credits",
            "cut-scene over",
        };
        EXPECT_EQ(log, expected);
        const std::string note = "Behaviour tree: Action_TakeOver on entity " + std::to_string(world.player) +
                                 " has no \"Wisp\" entity with a BehaviourWisp and a TextManager; its lines; skipped\n";
        // Once, however many lines were skipped.
        const size_t at = out.find(note);
        EXPECT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.find("\"Wisp\"", at + note.size()), std::string::npos) << out;
        if (kind == EndingWorld::Wisp::WithoutText) {
            EXPECT_TRUE(world.On<BehaviourWisp>(world.wispId)->SpokenLines().empty());
        }
    }
}

// What the ending builds and opens ships with the game: the end room's camera trigger and the credits
// package's layer load without a complaint.
TEST(TakeOver, TheShippedEndRoomTriggerAndCreditsLayerLoad) {
    AttackWorld world(playertree::LeafTree("Action_TakeOver", "{}"));
    const std::filesystem::path source(qwtest::SourceDir());
    for (const char* file : {"Data/Objects/CameraTriggerEndRoom.json", "Data/Scenes/Layers/Credits Roll.qws"}) {
        std::ifstream in(source / file);
        ASSERT_TRUE(in.good()) << file;
        world.dir.Write(file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    qwtest::LogCapture logCapture;
    const Entity trigger = QWEntityFactory::Build(&world.ecs, "CameraTriggerEndRoom");
    Scene layer;
    Report unread;
    layer.SceneDeserialize("Credits Roll", false, unread);
    const std::string out = logCapture.Take();
    ASSERT_NE(trigger.ID(), 0u);
    auto* tag = world.On<Tag>(trigger.ID());
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->HasTag("CameraTrigger"));
    EXPECT_NE(world.On<Collider>(trigger.ID()), nullptr);
    EXPECT_EQ(layer.GetName(), "Credits Roll");
    EXPECT_NE(layer.GetECS()->EManager().GetIDByName("CreditsLine0"), 0u);
    EXPECT_EQ(out.find("ould not"), std::string::npos) << out;
}
