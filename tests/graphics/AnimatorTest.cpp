/*
 * Runs an Animator on an entity with a Sprite and an Animation, and checks which cycle is current,
 * which sheet frame shows and what a refused play leaves untouched. The fixture puts JSON content
 * in a temporary working folder before each test, and Make then builds the entity that reads it.
 * Time moves in two separate steps: RunFor advances the Animation, and Animator::Update reacts to
 * a finished run, so a hand-over needs both in that order. The last test uses the shipped player's
 * content instead and counts allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ThreadAllocations.h"
#include "SpriteTestWorld.h"

namespace {

// Matches the "Duration" of 0.1 written in the Hero, Arms and Still cycles, so one Animation
// update of this length is worth one frame. Flutter, at 0.2, would need two.
constexpr float kDuration = 0.1f;

// The last two elements are odd ones: a second "Idle" whose starting frame of 50 must lose to the
// first one's 0, and a plain string, which still ends up in the table as a cycle with an empty
// name.
const char* kHero = R"({"SpriteSheet": "Body", "Entry": "Idle", "AutoPlay": true, "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Next": ["Run", "Attack"]},
    {"Name": "Run", "StartingFrame": 2, "FrameCount": 3, "Duration": 0.1, "Loop": true, "Next": ["Idle"]},
    {"Name": "Attack", "StartingFrame": 5, "FrameCount": 2, "Duration": 0.1, "Wait": true, "Next": ["Idle"],
     "CollisionFrames": [6], "AudioFrames": [1]},
    {"Name": "Hurt", "StartingFrame": 7, "FrameCount": 1, "Duration": 0.1, "Bypass": true},
    {"Name": "Jump", "StartingFrame": 8, "FrameCount": 2, "Duration": 0.1, "Next": []},
    {"Name": "Idle", "StartingFrame": 50, "FrameCount": 9},
    "not a cycle"]})";
// No "SpriteSheet": its cycles go under the sheet of the file before it.
const char* kArms = R"({"Animation": [{"Name": "Wave", "StartingFrame": 20, "FrameCount": 2, "Duration": 0.1}]})";
// Brings in a second sheet. Loaded beside Hero it leaves the Animator without a default sheet,
// which several tests depend on.
const char* kCape = R"({"SpriteSheet": "Cape", "Animation": [
    {"Name": "Flutter", "StartingFrame": 1, "FrameCount": 2, "Duration": 0.2, "Loop": true}]})";
// The entry stands on its first frame, then hands over to its single follow-up.
const char* kStill = R"({"SpriteSheet": "Body", "Entry": "Attack", "AutoPlay": false, "AutoPlayNext": true,
    "Animation": [
    {"Name": "Attack", "StartingFrame": 5, "FrameCount": 2, "Duration": 0.1, "Next": ["Idle"]},
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true},
    {"Name": "Wave", "StartingFrame": 20, "FrameCount": 2, "Duration": 0.1}]})";

// An entity with a Sprite of two sheets, an Animation and an Animator, with its content files in a
// temporary working folder.
class AnimatorTest : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so the temporary folder is already the working
    // folder. Content is read only when Make adds the components, so a test may still write files
    // of its own before calling Make.
    void SetUp() override {
        dir.Write("Data/Animations/Hero.json", kHero);
        dir.Write("Data/Animations/Arms.json", kArms);
        dir.Write("Data/Animations/Cape.json", kCape);
        dir.Write("Data/Animations/Still.json", kStill);
        // Only Cape is transparent, which lets a test see from the Sprite alone that the sheet has
        // changed.
        dir.Write("Data/Spritesources/Hero.json", R"({"Entry": "Body", "SpriteSource": [
            {"Name": "Body", "Texture": "HeroBody", "Cols": 4, "Rows": 4},
            {"Name": "Cape", "Texture": "HeroCape", "Cols": 2, "Rows": 1, "Transparent": true}]})");
    }

    // The entity's Animator read from its "filename" list; the Sprite and Animation come first.
    Animator& Make(const std::string& files, bool sprite = true, bool animation = true) {
        // Each call makes a new entity and overwrites id, so TheSprite, TheAnimation and RunFor
        // refer to the newest entity from then on.
        id = world.NewEntity();
        if (sprite)
            world.Add<Sprite>(id, R"({"SpriteSources": "Hero"})");
        if (animation)
            world.Add<Animation>(id);
        // The argument is the text of a JSON array: ["Hero"] becomes {"filename": ["Hero"]}.
        return world.Add<Animator>(id, R"({"filename": )" + files + "}");
    }
    // Looked up by id at each call, so Make must have run with the sprite flag set.
    Sprite& TheSprite() { return world.ecs->GetComponent<Sprite>(id); }
    Animation& TheAnimation() { return world.ecs->GetComponent<Animation>(id); }
    // Advances the Animation alone, without Animator::Update. A run can therefore be over while
    // its cycle is still the current one, which is the state the "wait over" and follow-up tests
    // need.
    void RunFor(int updates) {
        for (int i = 0; i < updates; ++i)
            TheAnimation().Update(kDuration);
    }

    // The order of these members matters: cwd is built from dir's path, and destruction runs
    // backwards, so the world goes before the working folder is given up and the folder itself
    // goes last.
    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
    qwtest::SpriteTestWorld world;
    unsigned id = 0;
};

// File order decides the table. Arms names no sheet and follows Hero, so Wave lands under "Body";
// listed after Cape it would land under "Cape".
TEST_F(AnimatorTest, FilesFillTheCycleTableBySheet) {
    Animator& animator = Make(R"(["Hero", "Arms", "Cape"])");
    const auto& sheets = animator.Animations();
    ASSERT_EQ(sheets.size(), 2u);
    const auto& body = sheets.at("Body");
    EXPECT_EQ(body.size(), 7u); // six names of Hero (one of them empty) and Wave of Arms
    // The first "Idle" in the file wins; the later one of the same name starts at 50.
    EXPECT_EQ(body.at("Idle").startingFrame, 0u);
    EXPECT_EQ(body.at("Wave").spriteSheet, "Body");
    // A missing "Next" is read as the one name "None", while an empty array stays an empty list,
    // as Jump shows on the next line. The string element has no list either.
    EXPECT_EQ(body.at("Hurt").next.count("None"), 1u);
    EXPECT_TRUE(body.at("Jump").next.empty());
    EXPECT_TRUE(body.at("").next.empty());
    EXPECT_EQ(body.at("Attack").collisionFrames, std::vector<uint32_t>{6});
    EXPECT_EQ(sheets.at("Cape").at("Flutter").duration, 0.2f);
    // Two sheets: no default sheet.
    EXPECT_EQ(animator.SpriteSheet(), "");
    EXPECT_EQ(animator.Entry(), "Idle");
}

// One attempt to play a cycle: before and updates bring the Animator into a state, then name is
// played on sheet without restart.
struct GateCase {
    // Label printed with a failure, since all cases share one test body.
    const char* what;
    std::vector<const char*> before; // started in turn with restart
    int updates;                     // Animation updates of one duration after them
    const char* name;
    // Empty names no sheet. That also switches off the follow-up check, as the two Jump cases
    // after Idle show.
    const char* sheet;
    // The result Play must return; it also selects which state is checked afterwards.
    bool started;
};

// Without restart a play is refused for an unknown name or sheet, for a name missing from the
// current cycle's "Next" when a sheet is given, and while a "Wait" cycle is unfinished. A "Bypass"
// cycle gets past the last two.
TEST_F(AnimatorTest, PlayPassesTheTransitionAndWaitGates) {
    // Attack has two frames of 0.1. After one update it is on its second frame and still waiting,
    // so Idle is refused; after two the run is over and Idle starts.
    const std::vector<GateCase> cases = {
        {"unknown cycle", {"Idle"}, 0, "Fly", "", false},
        {"unknown sheet", {"Idle"}, 0, "Run", "Legs", false},
        {"a follower", {"Idle"}, 0, "Run", "Body", true},
        {"no follower, sheet named", {"Idle"}, 0, "Jump", "Body", false},
        {"no follower, no sheet named", {"Idle"}, 0, "Jump", "", true},
        {"bypass", {"Idle"}, 0, "Hurt", "Body", true},
        {"empty follow-up list", {"Jump"}, 0, "Idle", "Body", false},
        {"waiting", {"Idle", "Attack"}, 1, "Idle", "", false},
        {"waiting, bypass", {"Idle", "Attack"}, 1, "Hurt", "", true},
        {"wait over", {"Idle", "Attack"}, 2, "Idle", "", true},
        {"nothing current", {}, 0, "Jump", "Body", true},
    };
    for (const GateCase& c : cases) {
        // A new entity per case keeps the current cycle and the progress of one case out of the
        // next.
        Animator& animator = Make(R"(["Hero"])");
        // Restart lets these plays through whatever is current, and it leaves the recent list
        // alone.
        for (const char* name : c.before)
            ASSERT_TRUE(animator.Play(name, true, "")) << c.what << ": " << name;
        RunFor(c.updates);
        // Copied by value, because the Play below may change the Animator's own name before the
        // comparison.
        const std::string current = animator.CurrentAnim();
        const unsigned shown = TheSprite().FrameIndex();
        EXPECT_EQ(animator.Play(c.name, false, c.sheet), c.started) << c.what;
        if (c.started) {
            EXPECT_TRUE(animator.IsCurrentAnim(c.name)) << c.what;
            // The Sprite counts frames over the whole sheet and the Animation counts within the
            // cycle. Run starts at 2, so index 1 within it would show as sheet frame 3.
            EXPECT_EQ(TheSprite().FrameIndex(),
                      animator.GetAnimationCycle(c.name).startingFrame + TheAnimation().FrameIndex())
                << c.what;
        } else {
            // A refused play must change nothing: not the name, not the visible frame, not the
            // history.
            EXPECT_EQ(animator.CurrentAnim(), current) << c.what;
            EXPECT_EQ(TheSprite().FrameIndex(), shown) << c.what;
            // The plays in before used restart and recorded nothing, so any name found here would
            // come from the refused play.
            EXPECT_TRUE(animator.RecentAnims().empty()) << c.what;
        }
    }
}

TEST_F(AnimatorTest, WithoutSpriteOrAnimationNothingPlaysAndUpdatesSkip) {
    for (bool sprite : {false, true}) {
        // The two flags are opposites, so the first round has only an Animation and the second
        // only a Sprite.
        Animator& animator = Make(R"(["Hero"])", sprite, !sprite);
        EXPECT_FALSE(animator.Play("Idle", true, ""));
        // Hero has an entry and "AutoPlay", so this update would start Idle if both components
        // were there.
        EXPECT_NO_THROW(animator.Update(kDuration));
        EXPECT_TRUE(animator.IsCurrentAnim(""));
    }
}

TEST_F(AnimatorTest, RecentListKeepsTheLastThreeCyclesSwitchedFrom) {
    Animator& animator = Make(R"(["Hero"])");
    // With no sheet named, the switch from Run to Jump passes although Run lists only Idle as its
    // follow-up.
    for (const char* name : {"Idle", "Run", "Jump", "Hurt"})
        ASSERT_TRUE(animator.Play(name, false, "")) << name;
    // Each switch appends the cycle being left, oldest first. Hurt is still current, so it is not
    // in the list.
    EXPECT_EQ(animator.RecentAnims(), (std::list<std::string>{"Idle", "Run", "Jump"}));
    EXPECT_TRUE(animator.HasRecentAnim("Run"));
    EXPECT_FALSE(animator.HasRecentAnim("Hurt"));
    // The last cycle is the one most recently left, not the one playing now.
    EXPECT_TRUE(animator.IsLastAnim("Jump"));
    EXPECT_FALSE(animator.IsLastAnim("Run"));
    // A restart changes neither.
    ASSERT_TRUE(animator.Play("Idle", true, ""));
    EXPECT_TRUE(animator.IsLastAnim("Jump"));
    EXPECT_EQ(animator.RecentAnims().size(), 3u);
}

TEST_F(AnimatorTest, PlaySwitchesTheSpriteToTheCyclesSheet) {
    Animator& animator = Make(R"(["Hero", "Cape"])");
    Sprite& sprite = TheSprite();
    // Taken before any play, so the pointer can be compared after switching away and back.
    SpriteSource* body = sprite.Entries().at("Body").sheet;
    EXPECT_EQ(sprite.GetSpriteSource(), body);
    ASSERT_TRUE(animator.Play("Flutter", true, "Cape"));
    EXPECT_EQ(sprite.GetSpriteSource(), sprite.Entries().at("Cape").sheet);
    // The flag travels with the sheet: on for Cape, off again once Body returns below.
    EXPECT_TRUE(sprite.Transparent());
    EXPECT_EQ(sprite.FrameIndex(), 1u);
    EXPECT_EQ(animator.CurrentSheet(), "Cape");
    ASSERT_TRUE(animator.Play("Idle", true, "Body"));
    EXPECT_EQ(sprite.GetSpriteSource(), body);
    EXPECT_FALSE(sprite.Transparent());
}

TEST_F(AnimatorTest, TheEntryCycleStartsOnTheFirstUpdate) {
    Animator& animator = Make(R"(["Hero"])");
    // All loaded cycles belong to one sheet, so that sheet becomes the default.
    EXPECT_EQ(animator.SpriteSheet(), "Body");
    // Loading the files starts nothing; the first update does, and "AutoPlay" lets the cycle run
    // at once.
    animator.Update(kDuration);
    EXPECT_TRUE(animator.IsCurrentAnim("Idle"));
    EXPECT_TRUE(TheAnimation().IsRunning());
    // Once only: a later update leaves a newer cycle alone.
    ASSERT_TRUE(animator.Play("Run", false, ""));
    animator.Update(kDuration);
    EXPECT_TRUE(animator.IsCurrentAnim("Run"));
}

TEST_F(AnimatorTest, WithoutAutoPlayTheEntryStandsThenHandsOverToItsFollowUp) {
    Animator& animator = Make(R"(["Still"])");
    // With "AutoPlay" false the entry becomes current and shows its starting frame, 5, but the
    // Animation stays paused.
    animator.Update(kDuration);
    EXPECT_TRUE(animator.IsCurrentAnim("Attack"));
    EXPECT_FALSE(TheAnimation().IsRunning());
    EXPECT_EQ(TheSprite().FrameIndex(), 5u);
    RunFor(1); // the paused run reports done
    EXPECT_EQ(TheSprite().FrameIndex(), 5u);
    // "AutoPlayNext" and a single name in "Next" let this update move on from Attack to Idle, and
    // the follow-up does run.
    animator.Update(kDuration);
    EXPECT_TRUE(animator.IsCurrentAnim("Idle"));
    EXPECT_TRUE(TheAnimation().IsRunning());
}

TEST_F(AnimatorTest, NoEntryMeansNothingStarts) {
    // Must be written before Make, which reads it. It names neither an entry nor a sheet.
    dir.Write("Data/Animations/Plain.json", R"({"Animation": [{"Name": "Idle", "FrameCount": 2}]})");
    Animator& animator = Make(R"(["Plain"])");
    animator.Update(kDuration);
    // A second update shows that the start is not merely delayed.
    animator.Update(kDuration);
    EXPECT_TRUE(animator.IsCurrentAnim(""));
    EXPECT_EQ(animator.SpriteSheet(), "");
}

TEST_F(AnimatorTest, ASingleRunMovesOnToItsOnlyFollowUpWhenDone) {
    Animator& animator = Make(R"(["Still"])");
    // Uses up the one-time start of the entry, so the later updates deal only with finished runs.
    animator.Update(kDuration);
    // Restart turns the paused entry into a real run of the same cycle.
    ASSERT_TRUE(animator.Play("Attack", true, ""));
    // Attack has two frames: this step reaches the second one, so the update below must not move
    // on yet.
    RunFor(1);
    animator.Update(kDuration);
    EXPECT_TRUE(animator.IsCurrentAnim("Attack"));
    RunFor(1); // past the last frame: done
    animator.Update(kDuration);
    EXPECT_TRUE(animator.IsCurrentAnim("Idle"));

    // Without "Next" the follow-up is "None", which is no cycle: the finished run stays current.
    ASSERT_TRUE(animator.Play("Wave", true, ""));
    // Wave ends after two steps of 0.1, so three are certainly past its end.
    RunFor(3);
    animator.Update(kDuration);
    EXPECT_TRUE(animator.IsCurrentAnim("Wave"));
}

TEST_F(AnimatorTest, TheSpeedModifierScalesCyclesStartedAfterIt) {
    Animator& animator = Make(R"(["Hero"])");
    ASSERT_TRUE(animator.Play("Idle", true, ""));
    // The factor is applied when a cycle starts. Idle is already running and keeps 0.1, while Run
    // below gets 0.1 * 0.5 = 0.05.
    animator.SpeedModifier() = ModableStat<float>(0.5f);
    EXPECT_FLOAT_EQ(TheAnimation().FrameDuration(), kDuration);
    ASSERT_TRUE(animator.Play("Run", true, ""));
    EXPECT_FLOAT_EQ(TheAnimation().FrameDuration(), kDuration * 0.5f);
}

TEST_F(AnimatorTest, FrameQueriesAnswerForKnownCyclesOnly) {
    // Two sheets and nothing current: a call naming no sheet finds none.
    Animator& animator = Make(R"(["Hero", "Cape"])");
    EXPECT_FALSE(animator.HasCollidingFrames("", 6, ""));
    EXPECT_TRUE(animator.HasAudioTriggerFrames("").empty());
    ASSERT_TRUE(animator.Play("Attack", true, "Body"));
    // With Attack current on Body, an empty sheet now resolves to Body, and an empty name stands
    // for the current cycle.
    EXPECT_TRUE(animator.HasCollidingFrames("Attack", 6, ""));
    // Collision frames are compared as written in the file: Attack covers sheet frames 5 and 6,
    // and only 6 is listed.
    EXPECT_FALSE(animator.HasCollidingFrames("Attack", 5, ""));
    EXPECT_TRUE(animator.HasCollidingFrames("", 6, ""));
    EXPECT_FALSE(animator.HasCollidingFrames("Fly", 6, ""));
    EXPECT_FALSE(animator.HasCollidingFrames("Attack", 6, "Legs"));
    EXPECT_EQ(animator.HasAudioTriggerFrames("Attack"), std::vector<uint32_t>{1});
    EXPECT_TRUE(animator.HasAudioTriggerFrames("Run").empty());
    // Once no cycle is current, the empty name finds nothing again.
    animator.ResetCurrentAnim();
    EXPECT_TRUE(animator.HasAudioTriggerFrames("").empty());

    // Run is still found without naming a sheet after the reset, although two sheets are loaded.
    animator.UpdateFrameDelay("Run", "", 0.5f);
    EXPECT_EQ(animator.GetAnimationCycle("Run").duration, 0.5f);
    // Changing an unknown cycle is ignored and adds no entry, or the lookup below would not throw.
    animator.UpdateFrameDelay("Fly", "", 0.5f);
    EXPECT_THROW(animator.GetAnimationCycle("Fly"), std::out_of_range);
}

TEST_F(AnimatorTest, ACopyHasTheCyclesAndCurrentNameButNoCurrentSheet) {
    Animator& animator = Make(R"(["Hero"])");
    // Two plays put Idle into the original's recent list, so the empty list of the copy means
    // something.
    ASSERT_TRUE(animator.Play("Idle", false, ""));
    ASSERT_TRUE(animator.Play("Run", false, ""));
    Animator copy(animator);
    EXPECT_TRUE(copy.IsCurrentAnim("Run"));
    EXPECT_EQ(copy.CurrentSheet(), "");
    EXPECT_TRUE(copy.RecentAnims().empty());
    EXPECT_EQ(copy.Animations().at("Body").size(), animator.Animations().at("Body").size());
    EXPECT_EQ(copy.SpriteSheet(), "Body");
    // Equality holds although the current sheet and the recent list differ, so neither takes part
    // in the comparison.
    EXPECT_TRUE(copy == animator);
}

TEST_F(AnimatorTest, AMissingFileLoadsNothingAndIsWrittenBack) {
    // A missing file does not stop the ones listed after it: Hero still fills its sheet.
    Animator& animator = Make(R"(["Nowhere", "Hero"])");
    EXPECT_EQ(animator.Animations().size(), 1u);
    Animator& lost = Make(R"(["Nowhere"])");
    EXPECT_TRUE(lost.Animations().empty());
    EXPECT_FALSE(lost.Play("Idle", true, ""));

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    // The file name is written although nothing was loaded from it, so saving does not lose the
    // reference.
    lost.Write(writer);
    rapidjson::Document doc;
    doc.Parse(buffer.GetString());
    EXPECT_STREQ(doc["type"].GetString(), "Animator");
    ASSERT_EQ(doc["filename"].Size(), 1u);
    EXPECT_STREQ(doc["filename"][0].GetString(), "Nowhere");
    EXPECT_FALSE(lost == animator);
}

TEST_F(AnimatorTest, FilesThatDoNotLoadSaySoOnceEach) {
    dir.Write("Data/Animations/Flat.json", R"({"Cycles": []})");
    // Cut off inside the first cycle, so the parser fails before any cycle is complete.
    dir.Write("Data/Animations/Cut.json", R"({"Animation": [{"Name": "Idle")");
    dir.Write("Data/Hero.json", kHero); // what "../Hero" would reach
    const struct {
        const char* file;
        // The text the output must begin with. For "Cut" it stops where the parser's own wording
        // starts.
        const char* line;
    } cases[] = {
        {"Nowhere", "Unable to open ./Data/Animations/Nowhere.json\n"},
        {"Flat", "./Data/Animations/Flat.json has no \"Animation\"\n"},
        {"Cut", "Unable to parse ./Data/Animations/Cut.json: "},
        {"../Hero", "Refused animation file \"../Hero\": only a plain file name is accepted\n"},
    };
    for (const auto& c : cases) {
        // Must exist before Make, because the files are read, and the lines printed, while the
        // component is added.
        qwtest::LogCapture logCapture;
        Animator& animator = Make(std::string(R"([")") + c.file + R"(", "Cape"])");
        const std::string out = logCapture.Take();
        EXPECT_EQ(out.find(c.line), 0u) << c.file << ": " << out;
        // One newline means one line, so the failure is reported once and the good file adds
        // nothing.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.file << ": " << out;
        // The good file beside it loads.
        EXPECT_EQ(animator.Animations().size(), 1u) << c.file;
        EXPECT_EQ(animator.Animations().count("Cape"), 1u) << c.file;
    }
}

} // namespace

// The shipped player's cycles, played as its landing and running actions play them every frame
// (the same cycle again, the stop and idle cycles, a cycle with a long name): once each has been seen,
// no play allocates.
TEST(ShippedAnimator, PlayingTheSameCyclesAgainAllocatesNothing) {
    if (!qwtest::ThreadAllocations::Available())
        GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";
    // Shipped content is found by relative path, so the source folder has to be the working
    // folder.
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    qwtest::SpriteTestWorld world;
    const unsigned id = world.NewEntity();
    world.Add<Sprite>(id, R"({"SpriteSources": "Player"})");
    world.Add<Animation>(id);
    Animator& animator = world.Add<Animator>(
        id,
        R"({"filename": ["Player_Powerless", "Player_Fire", "Player_Earth", "Player_Lightning", "Player_Flare", "Player_TakeOver"]})");
    const std::string sheet = "Powerless";
    auto frame = [&] {
        animator.Play("Land", true, sheet);
        animator.Play("Idle", false, sheet);
        animator.Play("Stop", false, sheet);
        // At 21 characters this name exceeds the 15 that libstdc++ stores inside a string, so
        // copying it into a new std::string would allocate there.
        animator.Play("Jump_Falling_Attack_1", false, sheet);
        animator.Play("Jump_Falling_Attack_1", true, sheet);
        animator.Play("Idle", true, "");
    };
    // Warm-up rounds: whatever is allocated the first time a cycle is seen happens here, before
    // counting begins.
    for (int i = 0; i < 4; ++i)
        frame();
    // Guards against an empty success: plays refused for lack of content could also run without
    // allocating.
    ASSERT_EQ(animator.CurrentSheet(), sheet);
    // Built after the warm-up, so that only the 50 rounds below are counted.
    qwtest::ThreadAllocations allocations;
    for (int i = 0; i < 50; ++i)
        frame();
    EXPECT_EQ(allocations.Count(), 0);
    // Shows that cycles really were switched and recorded, not just restarted.
    EXPECT_FALSE(animator.RecentAnims().empty());
}
