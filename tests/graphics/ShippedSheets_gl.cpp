// The shipped character and level-object sheets, read from the source tree by the real readers:
// every sprite-source and animation file loads without a word, each sheet's picture divides into its
// grid of frames, and every named cycle plays on its sheet with all its frames inside that sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/SpriteSourceFile.h"
#include "graphics/Texture.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "SpriteTestWorld.h"

namespace {

// A sprite-source file, the entries it must hold, the frames of each and the pixel size of one frame.
struct SheetFile {
    const char* file;
    std::vector<std::string> entries;
    int frames;
    int cellWidth, cellHeight;
};

const std::vector<std::string> kPlayerSets = {"Powerless", "Fire", "Earth", "Lightning", "Flare"};

const SheetFile kSheetFiles[] = {
    {"Player", kPlayerSets, 44, 64, 64},
    // Idle, near and lighting up.
    {"Checkpoint", {"Checkpoint"}, 8, 64, 96},
    // Closed and open: the door shows them by frame index.
    {"ExitDoor", {"ExitDoor"}, 2, 128, 192},
};

const std::vector<std::string> kPlayerCycles = {"Idle",
                                                "Run",
                                                "Jump",
                                                "Fall",
                                                "Dash",
                                                "Attack_Windup",
                                                "Attack_Hold",
                                                "Attack_Charged",
                                                "Attack_Release",
                                                "Attack_End",
                                                "Air_Attack_Impact",
                                                "Hurt",
                                                "Death",
                                                "PickUp"};

// An animation file, the sheet its cycles belong to, the sprite-source file holding that sheet, the
// cycles it must hold, those that run once and end on their last frame, and whether every cycle may
// follow every other.
struct AnimationFile {
    std::string file, sheet, spriteSources;
    std::vector<std::string> cycles, once;
    bool anyOrder;
};

std::vector<AnimationFile> PlayerFiles() {
    std::vector<AnimationFile> files;
    for (const std::string& set : kPlayerSets)
        files.push_back({"Player_" + set, set, "Player", kPlayerCycles, {"Death", "PickUp"}, true});
    return files;
}

std::vector<AnimationFile> AnimationFiles() {
    std::vector<AnimationFile> files = PlayerFiles();
    // Once "Used" has run out the checkpoint sends the wisp home.
    files.push_back({"Checkpoint", "Checkpoint", "Checkpoint", {"Idle", "Near", "Used"}, {"Used"}, false});
    return files;
}

constexpr float kStep = 0.01f;

class ShippedSheets : public qwtest::GLTest {
protected:
    // Runs `load` and returns everything it wrote to the standard streams.
    template <class Load>
    static std::string Said(Load load) {
        qwtest::LogCapture logCapture;
        testing::internal::CaptureStderr();
        load();
        return logCapture.Take() + testing::internal::GetCapturedStderr();
    }

    // An entity with a Sprite on the sprite-source file, an Animation and an Animator on one file.
    // The readers must not say a word.
    unsigned Make(const AnimationFile& file) {
        const unsigned id = world.NewEntity();
        EXPECT_EQ(Said([&] {
                      world.Add<Sprite>(id, R"({"SpriteSources": ")" + file.spriteSources + R"("})");
                      world.Add<Animation>(id);
                      world.Add<Animator>(id, R"({"filename": [")" + file.file + R"("]})");
                  }),
                  "");
        return id;
    }

    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    qwtest::SpriteTestWorld world;
};

TEST_F(ShippedSheets, SpriteSourceFilesLoadSilentlyAndTheirPicturesFitTheirGrids) {
    for (const SheetFile& file : kSheetFiles) {
        SCOPED_TRACE(file.file);
        std::unordered_map<std::string, SpriteSourceEntry> entries;
        std::string entry;
        bool read = false;
        Report report;
        EXPECT_EQ(Said([&] { read = SpriteSourceFile::Read(file.file, entries, entry, report); }), "");
        ASSERT_TRUE(read);
        EXPECT_EQ(entries.count(entry), 1u) << entry;
        for (const std::string& name : file.entries) {
            SCOPED_TRACE(name);
            ASSERT_EQ(entries.count(name), 1u);
            const SpriteSourceEntry& sheet = entries.at(name);
            ASSERT_NE(sheet.sheet, nullptr);
            EXPECT_EQ(sheet.cols * sheet.rows, file.frames);
            Texture* texture = sheet.sheet->GetTexture();
            EXPECT_EQ(Said([&] {
                          texture->WaitForDecode();
                          texture->getID();
                      }),
                      "");
            EXPECT_EQ(texture->GetWidth(), sheet.cols * file.cellWidth);
            EXPECT_EQ(texture->GetHeight(), sheet.rows * file.cellHeight);
        }
    }
}

TEST_F(ShippedSheets, EveryNamedCyclePlaysOnItsSheetWithItsFramesInside) {
    for (const AnimationFile& file : AnimationFiles()) {
        SCOPED_TRACE(file.file);
        const unsigned id = Make(file);
        Animator& animator = world.ecs->GetComponent<Animator>(id);
        Sprite& sprite = world.ecs->GetComponent<Sprite>(id);
        Animation& animation = world.ecs->GetComponent<Animation>(id);
        ASSERT_EQ(animator.Animations().size(), 1u);
        ASSERT_EQ(animator.Animations().count(file.sheet), 1u);
        ASSERT_EQ(sprite.Entries().count(file.sheet), 1u);
        const SpriteSourceEntry& sheet = sprite.Entries().at(file.sheet);
        const unsigned frames = static_cast<unsigned>(sheet.cols * sheet.rows);

        for (const std::string& name : file.cycles) {
            SCOPED_TRACE(name);
            ASSERT_EQ(animator.Animations().at(file.sheet).count(name), 1u);
            const Animator::AnimationCycle& cycle = animator.GetAnimationCycle(name, file.sheet);
            EXPECT_GT(cycle.frameCount, 0u);
            EXPECT_GT(cycle.duration, 0.0f);
            // The player's leaves name the sheet, so the Next gate applies: any cycle may follow any,
            // except that a charge, once charged, does not wind up again (the Earth attack asks for
            // the wind-up every frame it charges).
            for (const std::string& other : file.cycles) {
                if (file.anyOrder && other != name) {
                    const bool windsUpAgain = name == "Attack_Charged" && other == "Attack_Windup";
                    EXPECT_EQ(cycle.next.count(other), windsUpAgain ? 0u : 1u) << other;
                }
            }

            bool played = false;
            EXPECT_EQ(Said([&] { played = animator.Play(name, true, file.sheet); }), "");
            ASSERT_TRUE(played);
            EXPECT_EQ(sprite.GetSpriteSource(), sheet.sheet);
            std::vector<unsigned> shown;
            for (float t = 0; t < cycle.duration * (cycle.frameCount + 1); t += kStep) {
                animation.Update(kStep);
                shown.push_back(sprite.FrameIndex());
            }
            for (unsigned frame : shown) {
                EXPECT_GE(frame, cycle.startingFrame);
                EXPECT_LT(frame, cycle.startingFrame + cycle.frameCount);
                EXPECT_LT(frame, frames);
            }
            // The run reaches its last frame; a cycle that runs once stays there.
            const unsigned last = cycle.startingFrame + cycle.frameCount - 1;
            EXPECT_NE(std::find(shown.begin(), shown.end(), last), shown.end());
            if (std::find(file.once.begin(), file.once.end(), name) != file.once.end()) {
                EXPECT_FALSE(cycle.loop);
                EXPECT_EQ(shown.back(), last);
                EXPECT_FALSE(animation.IsRunning());
            }
            for (uint32_t hit : cycle.collisionFrames) {
                EXPECT_GE(hit, cycle.startingFrame);
                EXPECT_LT(hit, cycle.startingFrame + cycle.frameCount);
            }
        }
    }
}

TEST_F(ShippedSheets, ThePlayerSetsShareOneLayoutAndTheAirStrikeHitsOnItsLastFrames) {
    const std::vector<AnimationFile> files = PlayerFiles();
    std::vector<unsigned> ids;
    for (const AnimationFile& file : files)
        ids.push_back(Make(file));

    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].file);
        Animator& animator = world.ecs->GetComponent<Animator>(ids[i]);
        Animator& first = world.ecs->GetComponent<Animator>(ids[0]);
        for (const std::string& name : kPlayerCycles) {
            SCOPED_TRACE(name);
            ASSERT_EQ(animator.Animations().at(files[i].sheet).count(name), 1u);
            const Animator::AnimationCycle& own = animator.GetAnimationCycle(name, files[i].sheet);
            const Animator::AnimationCycle& base = first.GetAnimationCycle(name, files[0].sheet);
            // A set change in the middle of a cycle keeps the frame shown.
            EXPECT_EQ(own.startingFrame, base.startingFrame);
            EXPECT_EQ(own.frameCount, base.frameCount);
            EXPECT_EQ(own.collisionFrames, base.collisionFrames);
            EXPECT_EQ(own.collisionFrames.empty(), name != "Air_Attack_Impact");
        }
        const Animator::AnimationCycle& strike = animator.GetAnimationCycle("Air_Attack_Impact", files[i].sheet);
        ASSERT_TRUE(animator.Play("Air_Attack_Impact", true, files[i].sheet));
        const unsigned last = strike.startingFrame + strike.frameCount - 1;
        EXPECT_FALSE(animator.HasCollidingFrames("", strike.startingFrame, ""));
        EXPECT_TRUE(animator.HasCollidingFrames("", last, ""));
    }
}

} // namespace
