// The picture of a Level One frame, read back from the window and held against a stored reference
// (tests/launcher/golden/LevelOneFrame.png): the whole game at 640 x 360 after the switch to Level One
// and 120 frames of 1/60 s, with the random source seeded, so that every run draws the same frame.
//
// To capture the reference again after a change of the level's content or of the intended picture:
//   QW_CAPTURE_FRAME=tests/launcher/golden/LevelOneFrame.png xvfb-run -a -s "-screen 0 1920x1080x24"
//     build/test/tests/tests_launcher_gl --gtest_filter='LevelOneFrame.*'
// (one command line, run from the repository root; the test then writes the frame there instead of comparing).
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "../../launcher/Modules.h"
#include "GameWindow.h"
#include "../core/TestHome.h"
#include "core/QWEngine.h"
#include "core/Random.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWTileLightManager.h"
#include "support/GLCallCounter.h"
#include "support/TempDir.h"

namespace {

// The reference frame's window.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The whole game in a window of `width` x `height` on the shipped content, switched to Level One
// through the load screen and settled for 120 frames.
class LevelOneGame : public qwtest::GameWindow {
public:
    explicit LevelOneGame(int windowWidth = kWidth, int windowHeight = kHeight)
        : GameWindow("Level One", windowWidth, windowHeight) {}
};

} // namespace

TEST(LevelOneFrame, LooksAsTheReferenceFrame) {
    LevelOneGame game;
    ASSERT_TRUE(game.ready) << "no Level One frame at 640 x 360";
    const std::vector<unsigned char> frame = game.Pixels();
    // Every pixel drawn opaque or not at all: alpha plays no part in the comparison.
    if (const char* capture = std::getenv("QW_CAPTURE_FRAME")) {
        ASSERT_NE(stbi_write_png(capture, kWidth, kHeight, 4, frame.data(), kWidth * 4), 0) << capture;
        GTEST_SKIP() << "reference written to " << capture;
    }

    int width = 0, height = 0, channels = 0;
    const std::string path = std::string(qwtest::SourceDir()) + "/tests/launcher/golden/LevelOneFrame.png";
    std::unique_ptr<unsigned char, void (*)(void*)> reference(stbi_load(path.c_str(), &width, &height, &channels, 4),
                                                              stbi_image_free);
    ASSERT_NE(reference, nullptr) << path;
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);

    // The colour channels of each pixel within 3 of 255 of the reference; a few stray pixels (an edge
    // rounded the other way) may differ more.
    int off = 0;
    int worst = 0;
    long long lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
        int pixelWorst = 0;
        for (size_t c = 0; c < 3; ++c)
            pixelWorst = std::max(pixelWorst, std::abs(int(frame[i + c]) - int(reference.get()[i + c])));
        worst = std::max(worst, pixelWorst);
        off += pixelWorst > 3 ? 1 : 0;
        lit += reference.get()[i] + reference.get()[i + 1] + reference.get()[i + 2] > 30 ? 1 : 0;
    }
    // The reference shows a lit level, not a black screen.
    EXPECT_GT(lit, kWidth * kHeight / 50);
    EXPECT_LE(off, kWidth * kHeight / 1000) << "pixels off by more than 3; the worst by " << worst;
}

// A steady frame does the work that shows and no more: nothing is cleared (the far backdrop, drawn
// first and fully opaque, paints all of the scene buffer; the combine pass replaces all of the window;
// the lighting pass overwrites all of the lighting buffer, or it is not used), no lighting pass runs
// without lights, sprites of one sheet go in one draw, tiles in plain draws (not one run per tile in a
// software driver), and no texture state is set again.
TEST(LevelOneFrame, ASteadyFrameDrawsOnlyWhatShows) {
    LevelOneGame game;
    ASSERT_TRUE(game.ready) << "no Level One frame at 640 x 360";
    const QWGfx& gfx = *game.engine.Get<QWGfx>();
    constexpr int kFrames = 10;
    qwtest::GLCallCounter counter;
    size_t queued = 0;
    for (int i = 0; i < kFrames; ++i) {
        game.Frame();
        queued += gfx.SceneQueue().size() + gfx.TransparentQueue().size() + gfx.UIQueue().size();
    }
    EXPECT_EQ(counter.Clears(), 0);
    EXPECT_EQ(counter.TextureParameters(), 0);
    EXPECT_EQ(counter.InstancedDraws(), 0);
    // One draw per queued draw and one to combine, less one for each sprite drawn with the one before.
    EXPECT_LT(static_cast<size_t>(counter.Draws()), queued + kFrames) << queued << " queued draws";
}

// Without bloom, aberration or a lighting pass nothing reads the scene after it is drawn: the scene
// goes straight into the window and is shaded there by the vignette, with no frame buffer between.
TEST(LevelOneFrame, ASteadyFrameDrawsItsSceneStraightIntoTheWindow) {
    LevelOneGame game;
    ASSERT_TRUE(game.ready) << "no Level One frame at 640 x 360";
    ASSERT_GT(game.engine.Get<QWGfx>()->GetVignetteValue(), 0.0f);
    qwtest::GLCallCounter counter;
    for (int i = 0; i < 10; ++i)
        game.Frame();
    EXPECT_GT(counter.Draws(), 10);
    EXPECT_EQ(counter.OffscreenDraws(), 0);
}

namespace {

// A cell of Level One's map (64 units a side) by its centre: x = -1888 + 64 column, y = 608 - 64 row.
struct Place {
    const char* what;
    glm::vec2 centre;
};

// What the lamps of the path light at the spawn, and what none of them reaches.
const Place kLitPlaces[] = {{"the floor under the spawn", {-1440.0f, -288.0f}},
                            {"the floor right of the spawn", {-1056.0f, -288.0f}},
                            {"the ledge over the spawn", {-1248.0f, -32.0f}},
                            {"the ledge right of the spawn", {-928.0f, -96.0f}}};
const Place kUnlitPlaces[] = {{"the rock deep under the spawn's left", {-1312.0f, -608.0f}},
                              {"the rock deep under the ledge left of the spawn", {-1248.0f, -608.0f}}};

} // namespace

// The frame at the spawn in a 1920 x 1080 window, as a player first sees it: the floor and the ledges
// of the path show, lit by the path's lamps; rock that no light reaches stays dark.
TEST(LevelOneFrame, ThePathsFloorAndLedgesShowAtTheSpawn) {
    constexpr int kShownWidth = 1920, kShownHeight = 1080;
    LevelOneGame game(kShownWidth, kShownHeight);
    ASSERT_TRUE(game.ready) << "no Level One frame at 1920 x 1080";
    const std::vector<unsigned char> frame = game.Pixels();
    Camera* camera = game.engine.Get<QWCameraController>()->GetMainCamera();
    ASSERT_NE(camera, nullptr);
    const glm::mat4 view = camera->GetViewTransform();
    QWTileLightManager& lights = *game.engine.Get<QWTileLightManager>();
    for (const Place& place : kLitPlaces) {
        const double shown = qwtest::CellBrightness(frame, kShownWidth, kShownHeight, view, place.centre);
        EXPECT_GE(shown, 12.0) << place.what << " is drawn (nearly) black";
    }
    for (const Place& place : kUnlitPlaces) {
        const glm::vec4 light = lights.CalculateAccumulatedLight(vector2D(place.centre.x, place.centre.y));
        ASSERT_LT(light.a + std::max({light.r, light.g, light.b}), 0.05f) << place.what << " is lit";
        const double shown = qwtest::CellBrightness(frame, kShownWidth, kShownHeight, view, place.centre);
        EXPECT_GE(shown, 0.0) << place.what << " is out of the window";
        EXPECT_LE(shown, 6.0) << place.what << " is not dark";
    }
}

namespace {

// A rectangle of the window in pixels, rows from the top.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom one past the last
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Where a quad of `model` (unit square, centred) shows in a window of `width` x `height`, `view`
// taking a world point to pixels from the window's centre.
Box OnScreen(const glm::mat4& view, const glm::mat4& model, int width, int height) {
    const glm::vec4 a = view * (model * glm::vec4(-0.5f, 0.5f, 0.0f, 1.0f));
    const glm::vec4 b = view * (model * glm::vec4(0.5f, -0.5f, 0.0f, 1.0f));
    Box box;
    box.left = static_cast<int>(std::lround(width / 2.0f + std::min(a.x, b.x)));
    box.right = static_cast<int>(std::lround(width / 2.0f + std::max(a.x, b.x)));
    box.top = static_cast<int>(std::lround(height / 2.0f - std::max(a.y, b.y)));
    box.bottom = static_cast<int>(std::lround(height / 2.0f - std::min(a.y, b.y)));
    return box;
}

BehaviourPlayer* Hero(LevelOneGame& game) {
    Scene* field = game.engine.Get<QWSceneManager>()->GetScene("Main Game");
    if (field == nullptr)
        return nullptr;
    ECS& ecs = *field->GetECS();
    const unsigned id = ecs.EManager().GetIDByName("Player");
    return id != 0 && ecs.HasComponent<BehaviourPlayer>(id) ? &ecs.GetComponent<BehaviourPlayer>(id) : nullptr;
}

} // namespace

// The hotbar at 1920 x 1080 with every element unlocked: each key label (Q, W, E, R) lies wholly
// inside its slot, white and at least 16 pixels tall.
TEST(LevelOneFrame, TheHotbarsKeyLabelsStandInsideTheirSlots) {
    constexpr int kShownWidth = 1920, kShownHeight = 1080;
    LevelOneGame game(kShownWidth, kShownHeight);
    ASSERT_TRUE(game.ready) << "no Level One frame at 1920 x 1080";
    BehaviourPlayer* hero = Hero(game);
    ASSERT_NE(hero, nullptr);
    for (auto& [element, unlocked] : hero->mUnlockedElements)
        unlocked = true;
    for (int i = 0; i < 10; ++i)
        game.Frame();
    const std::vector<unsigned char> frame = game.Pixels();
    Camera* ui = game.engine.Get<QWCameraController>()->GetCamera("uiCam");
    ASSERT_NE(ui, nullptr);
    const glm::mat4 view = ui->GetViewTransform();

    std::vector<Box> slots;
    for (const RenderQueue::Entry& entry : game.engine.Get<QWGfx>()->UIQueue())
        if (entry.second.spriteSource != nullptr && entry.second.spriteSource->GetName() == "HUD_ElementSlot")
            slots.push_back(OnScreen(view, entry.second.model, kShownWidth, kShownHeight));
    // Five slots from the update function and the entity's own draw of the last one again.
    ASSERT_GE(slots.size(), 5u);
    slots.resize(5);
    std::sort(slots.begin(), slots.end(), [](const Box& a, const Box& b) { return a.left < b.left; });

    // White pixels in and around the row of slots: each in a slot; the label of each key slot tall.
    const Box around{slots.front().left - 60, slots.front().top - 60, slots.back().right + 60,
                     slots.front().bottom + 60};
    std::vector<int> top(slots.size(), kShownHeight), bottom(slots.size(), -1);
    int outside = 0;
    for (int y = std::max(0, around.top); y < std::min(kShownHeight, around.bottom); ++y)
        for (int x = std::max(0, around.left); x < std::min(kShownWidth, around.right); ++x) {
            const unsigned char* p = &frame[(static_cast<size_t>(y) * kShownWidth + x) * 4];
            if (p[0] < 200 || p[1] < 200 || p[2] < 200)
                continue;
            bool inside = false;
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].Holds(x, y)) {
                    inside = true;
                    top[i] = std::min(top[i], y);
                    bottom[i] = std::max(bottom[i], y);
                }
            outside += inside ? 0 : 1;
        }
    EXPECT_EQ(outside, 0) << "label pixels outside the slots";
    for (size_t i = 1; i < slots.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_GE(bottom[i] - top[i] + 1, 16) << "the label is not readable";
    }
}

// Back at a checkpoint, as after a respawn, the hero is drawn in front of the checkpoint's stone:
// hiding the hero's sprite changes most of the part of the stone it stands over.
TEST(LevelOneFrame, TheHeroIsDrawnInFrontOfTheCheckpoint) {
    LevelOneGame game;
    ASSERT_TRUE(game.ready) << "no Level One frame at 640 x 360";
    Scene* field = game.engine.Get<QWSceneManager>()->GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    ECS& ecs = *field->GetECS();
    const unsigned player = ecs.EManager().GetIDByName("Player");
    const unsigned checkpoint = ecs.EManager().GetIDByName("Checkpoint");
    ASSERT_NE(player, 0u);
    ASSERT_NE(checkpoint, 0u);
    ecs.GetComponent<Transform>(player).Translation() = ecs.GetComponent<Transform>(checkpoint).Translation();
    for (int i = 0; i < 60; ++i)
        game.Frame();
    const std::vector<unsigned char> shown = game.Pixels();
    // The same frame again, the clock standing still, without the hero.
    ecs.GetComponent<Sprite>(player).Hide() = true;
    game.engine.Update(0.0f);
    const std::vector<unsigned char> hidden = game.Pixels();

    const glm::mat4 view = game.engine.Get<QWCameraController>()->GetMainCamera()->GetViewTransform();
    const Box hero = OnScreen(view, ecs.GetComponent<Transform>(player).Matrix2D(), game.width, game.height);
    const Box stone = OnScreen(view, ecs.GetComponent<Transform>(checkpoint).Matrix2D(), game.width, game.height);
    // The middle half of the hero's quad, where its figure is, over the stone.
    const Box middle{std::max(hero.left + (hero.right - hero.left) / 4, stone.left),
                     std::max(hero.top + (hero.bottom - hero.top) / 4, stone.top),
                     std::min(hero.right - (hero.right - hero.left) / 4, stone.right),
                     std::min(hero.bottom - (hero.bottom - hero.top) / 4, stone.bottom)};
    ASSERT_GT(middle.right - middle.left, 4);
    ASSERT_GT(middle.bottom - middle.top, 4);
    int changed = 0, all = 0;
    for (int y = middle.top; y < middle.bottom; ++y)
        for (int x = middle.left; x < middle.right; ++x) {
            const size_t at = (static_cast<size_t>(y) * game.width + x) * 4;
            int most = 0;
            for (size_t c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(shown[at + c]) - int(hidden[at + c])));
            changed += most > 24 ? 1 : 0;
            ++all;
        }
    EXPECT_GT(changed, all / 4) << changed << " of " << all << " pixels show the hero";
}

namespace {

// The mean brightness of a band across a cell of Level One in a frame, from `fromTop` to `toTop` of
// its height down from the cell's top (0 to 1), less a pixel at each side.
double BandBrightness(const std::vector<unsigned char>& pixels, int width, int height, const glm::mat4& view,
                      int column, int row, float fromTop, float toTop) {
    const glm::vec2 topLeft(-1888.0f + 64.0f * column - 32.0f, 608.0f - 64.0f * row + 32.0f);
    const glm::vec4 a = view * glm::vec4(topLeft + glm::vec2(0.0f, -64.0f * fromTop), 0.0f, 1.0f);
    const glm::vec4 b = view * glm::vec4(topLeft + glm::vec2(64.0f, -64.0f * toTop), 0.0f, 1.0f);
    const int x0 = static_cast<int>(std::lround(width / 2.0f + a.x)) + 1;
    const int x1 = static_cast<int>(std::lround(width / 2.0f + b.x)) - 1;
    const int y0 = static_cast<int>(std::lround(height / 2.0f - a.y));
    const int y1 = std::max(y0 + 1, static_cast<int>(std::lround(height / 2.0f - b.y)));
    double sum = 0.0;
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            sum += pixels[at] + pixels[at + 1] + pixels[at + 2];
            count += 3;
        }
    return count != 0 ? sum / count : -1.0;
}

// Cells in view at the spawn: the one-way ledges (their ends too) and solid floor blocks.
struct Cell {
    const char* what;
    int column, row;
    bool oneWay;
};
const Cell kLedgeAndBlockCells[] = {{"the ledge over the spawn", 10, 10, true},
                                    {"the ledge's left end", 8, 10, true},
                                    {"the ledge's right end", 13, 10, true},
                                    {"the ledge right of the spawn", 15, 11, true},
                                    {"the floor under the spawn", 7, 14, false},
                                    {"the floor right of the spawn", 12, 14, false},
                                    {"the floor under the second ledge", 15, 14, false}};

} // namespace

// A one-way ledge reads as a thin plank, not as a block: its lit top edge stands out bright over the
// plank under it, where a solid floor block's top is the same stone as the rows below.
TEST(LevelOneFrame, OneWayLedgesLookUnlikeSolidBlocks) {
    constexpr int kShownWidth = 1920, kShownHeight = 1080;
    LevelOneGame game(kShownWidth, kShownHeight);
    ASSERT_TRUE(game.ready) << "no Level One frame at 1920 x 1080";
    const std::vector<unsigned char> frame = game.Pixels();
    const glm::mat4 view = game.engine.Get<QWCameraController>()->GetMainCamera()->GetViewTransform();
    for (const Cell& cell : kLedgeAndBlockCells) {
        const double edge = BandBrightness(frame, kShownWidth, kShownHeight, view, cell.column, cell.row, 0.0f, 0.06f);
        const double plank = BandBrightness(frame, kShownWidth, kShownHeight, view, cell.column, cell.row, 0.1f, 0.27f);
        const double under = BandBrightness(frame, kShownWidth, kShownHeight, view, cell.column, cell.row, 0.4f, 1.0f);
        ASSERT_GE(under, 0.0) << cell.what << " is out of the window";
        ASSERT_GT(plank, 8.0) << cell.what << " is drawn (nearly) black";
        // The top edge over the band below it: a lit rim on a plank, the same stone on a block.
        const double step = edge / plank;
        if (cell.oneWay)
            EXPECT_GE(step, 1.5) << cell.what << ": edge " << edge << ", plank " << plank << ", under " << under;
        else
            EXPECT_LT(step, 1.2) << cell.what << ": edge " << edge << ", plank " << plank << ", under " << under;
    }
}

// A brute that has taken an element holds a full shield, which no hit of the player breaks: nothing
// is drawn for it over the brute's head. The band from just under the top of the brute's quad to a
// quarter of its height above shows no pixel in the blue of a shield.
TEST(LevelOneFrame, NoShieldIsDrawnOverABrutesHead) {
    constexpr int kShownWidth = 1920, kShownHeight = 1080;
    LevelOneGame game(kShownWidth, kShownHeight);
    ASSERT_TRUE(game.ready) << "no Level One frame at 1920 x 1080";
    Scene* field = game.engine.Get<QWSceneManager>()->GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    ECS& ecs = *field->GetECS();
    const unsigned brute = ecs.EManager().GetIDByName("EnemyMelee0");
    const unsigned player = ecs.EManager().GetIDByName("Player");
    ASSERT_NE(brute, 0u);
    ASSERT_NE(player, 0u);
    ASSERT_TRUE(ecs.HasComponent<ShieldPool>(brute));
    // The hero a little way right of the brute, on its floor, and the camera after him.
    Transform& body = ecs.GetComponent<Transform>(brute);
    ecs.GetComponent<Transform>(player).Translation() = vector2D(body.Translation().x + 260.0f, body.Translation().y);
    for (int i = 0; i < 90; ++i)
        game.Frame();
    ASSERT_GT(ecs.GetComponent<ShieldPool>(brute).PoolCurr(), 0.0f) << "the brute has not taken an element";
    const std::vector<unsigned char> frame = game.Pixels();

    const float height = std::abs(body.Scale().y);
    glm::mat4 band = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.57f * height, 0.0f)) * body.Matrix2D();
    band = band * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 0.3f, 1.0f));
    const glm::mat4 view = game.engine.Get<QWCameraController>()->GetMainCamera()->GetViewTransform();
    const Box above = OnScreen(view, band, kShownWidth, kShownHeight);
    ASSERT_TRUE(above.left >= 0 && above.top >= 0 && above.right <= kShownWidth && above.bottom <= kShownHeight)
        << "the brute's head is out of the window";
    ASSERT_GT(above.right - above.left, 64);
    int blue = 0;
    for (int y = above.top; y < above.bottom; ++y)
        for (int x = above.left; x < above.right; ++x) {
            const unsigned char* p = &frame[(static_cast<size_t>(y) * kShownWidth + x) * 4];
            blue += p[2] >= 100 && p[2] >= p[0] + 60 ? 1 : 0;
        }
    EXPECT_EQ(blue, 0) << blue << " pixels over the brute's head show its shield";
}
