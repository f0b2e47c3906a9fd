// Every line the shipped levels show in their field layer, the wisp's hints and the boss's speech,
// as the launcher's modules draw them in a window: each stands clear of the level's solid cells, of
// every other line shown with it and of the HUD as the window shows it, in a small window and in a
// 1920 x 1080 one.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/ability/BehaviourWisp.h"
#include "game/pools/HealthPool.h"
#include "game/tutorial/BehaviourTutorial.h"
#include "graphics/Camera.h"
#include "graphics/Mesh.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/RenderedWorld.h"
#include "graphics/SpriteSource.h"
#include "ui/TextManager.h"
#include "world/NavigationGrid.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace {

using Walk = playthrough::Playthrough;

// Glyph quads carry a little empty border: a line may touch a cell by this much.
constexpr float kTouch = 2.0f;

struct Line {
    std::string text;
    glm::vec2 low, high;
};

bool Overlap(const Line& a, glm::vec2 low, glm::vec2 high) {
    return a.low.x + kTouch < high.x && low.x < a.high.x - kTouch && a.low.y + kTouch < high.y &&
           low.y < a.high.y - kTouch;
}

// The lines shown in the layer now: texts of more than one word (an enemy's marker is no line).
std::vector<Line> LinesShown(ECS& ecs) {
    std::vector<Line> lines;
    auto* texts = ecs.FindComponentManager<TextManager>();
    if (texts == nullptr)
        return lines;
    texts->ForEachId([&](unsigned id) {
        const TextManager& text = *texts->Find(id);
        Line line{std::string(text.Shown()), {}, {}};
        if (ecs.EntityIsDestroyed(id) || line.text.find(' ') == std::string::npos || !ecs.HasComponent<Transform>(id))
            return;
        if (text.ShownBox(ecs.GetComponent<Transform>(id), line.low, line.high))
            lines.push_back(line);
    });
    return lines;
}

std::string Where(const Line& line) {
    std::ostringstream out;
    out << "\"" << line.text.substr(0, 40) << "\" (" << line.low.x << ", " << line.low.y << ") .. (" << line.high.x
        << ", " << line.high.y << ")";
    return out.str();
}

// A box in window pixels from the window's centre, y up.
struct Shown {
    glm::vec2 low, high;
    std::string what = {};
};

// A box through `view`, which takes its points to window pixels from the centre.
Shown Through(const glm::mat4& view, const glm::mat4& model, glm::vec2 half) {
    Shown box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec2 corner : {glm::vec2(-half.x, -half.y), glm::vec2(half.x, half.y), glm::vec2(-half.x, half.y),
                                   glm::vec2(half.x, -half.y)}) {
        const glm::vec2 p(view * (model * glm::vec4(corner, 0.0f, 1.0f)));
        box.low = glm::min(box.low, p);
        box.high = glm::max(box.high, p);
    }
    return box;
}

// The HUD as the last frame drew it: each quad of the UI queue through the UI camera it was drawn
// with. None while the game stands paused: its menus are drawn over everything.
std::vector<Shown> HudPieces(IEngine& engine) {
    std::vector<Shown> pieces;
    Camera* ui = engine.Get<QWCameraController>()->GetCamera("uiCam");
    const RenderedWorld* world = RenderedWorld::slot.Get();
    if (ui == nullptr || world == nullptr || world->GamePaused())
        return pieces;
    const glm::mat4 view = ui->GetViewTransform();
    for (const RenderQueue::Entry& entry : engine.Get<QWGfx>()->UIQueue()) {
        const RenderData& data = entry.second;
        if (data.mesh == nullptr)
            continue;
        pieces.push_back(Through(view, data.model, data.mesh->GetHalfExtents()));
        pieces.back().what = data.spriteSource != nullptr ? data.spriteSource->GetName() : "";
    }
    return pieces;
}

// Where a line shows in the window, through the main camera's view.
Shown InWindow(const glm::mat4& view, const Line& line) {
    const glm::vec2 middle = (line.low + line.high) / 2.0f;
    return Through(view, glm::translate(glm::mat4(1.0f), glm::vec3(middle, 0.0f)), (line.high - line.low) / 2.0f);
}

// Boxes `a` and `b` share more than a pixel's border inside `window`.
bool OverlapIn(const Shown& a, const Shown& b, const Shown& window) {
    const glm::vec2 low = glm::max(glm::max(a.low, b.low), window.low);
    const glm::vec2 high = glm::min(glm::min(a.high, b.high), window.high);
    return low.x + 1.0f < high.x && low.y + 1.0f < high.y;
}

// What is wrong with the lines shown now; empty when nothing is. `view` takes the world to pixels
// of `window` (from its centre), `hud` the HUD's pieces as the window shows them.
std::string Fault(ECS& ecs, const NavigationGrid& grid, const glm::mat4& view, const std::vector<Shown>& hud,
                  const Shown& window) {
    const std::vector<Line> lines = LinesShown(ecs);
    const glm::vec2 half(grid.CellWidth() / 2.0f, grid.CellHeight() / 2.0f);
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const auto& [at, cell] : grid.Cells()) {
            if (!cell.obstacle || cell.deadly)
                continue;
            const glm::vec2 centre = grid.CellCentre(cell);
            if (Overlap(lines[i], centre - half, centre + half))
                return Where(lines[i]) + " lies on the solid cell at (" + std::to_string(centre.x) + ", " +
                       std::to_string(centre.y) + ")";
        }
        for (size_t k = i + 1; k < lines.size(); ++k)
            if (Overlap(lines[i], lines[k].low, lines[k].high))
                return Where(lines[i]) + " is drawn over " + Where(lines[k]);
        const Shown shown = InWindow(view, lines[i]);
        for (const Shown& piece : hud)
            if (OverlapIn(shown, piece, window))
                return Where(lines[i]) + " is drawn over the HUD piece " + piece.what + " at window pixels (" +
                       std::to_string(piece.low.x) + ", " + std::to_string(piece.low.y) + ") .. (" +
                       std::to_string(piece.high.x) + ", " + std::to_string(piece.high.y) + ") from the centre";
    }
    return "";
}

// The run's frames look at the lines; the first fault is kept, with the frame it came in.
struct Watch {
    explicit Watch(Walk& r)
        : run(r), window{-glm::vec2(r.game->width, r.game->height) / 2.0f,
                         glm::vec2(r.game->width, r.game->height) / 2.0f} {
        run.afterFrame = [this] { Look(); };
    }
    void Look() {
        ++frame;
        if (!fault.empty() || run.Field() == nullptr)
            return;
        auto* navigation = run.game->engine.Get<QWNavigationMesh>();
        ASSERT_NE(navigation, nullptr);
        for (const Line& line : LinesShown(run.Store()))
            heard.push_back(line.text);
        Camera* camera = run.game->engine.Get<QWCameraController>()->GetMainCamera();
        ASSERT_NE(camera, nullptr);
        const std::string found =
            Fault(run.Store(), navigation->Grid(), camera->GetViewTransform(), HudPieces(run.game->engine), window);
        // A line is placed in its speaker's update: a cell that turns solid later in that frame (a gate's
        // beams closing) is left by the next one. A fault is one that a second frame still shows.
        const std::string at = "frame " + std::to_string(frame) + ", hero at " + std::to_string(run.X()) + ", " +
                               std::to_string(run.Y()) + ": " + found;
        if (!found.empty() && !pending.empty())
            fault = pending;
        pending = found.empty() ? "" : at;
    }
    bool Heard(const char* words) const {
        return std::any_of(heard.begin(), heard.end(),
                           [&](const std::string& line) { return line.find(words) != std::string::npos; });
    }
    Walk& run;
    // The window's pixels from its centre.
    const Shown window;
    int frame = 0;
    std::string pending;
    std::string fault;
    std::vector<std::string> heard;
};

// The lines the level's wisp has spoken so far.
size_t Spoken(ECS& ecs) {
    size_t said = 0;
    if (auto* wisps = ecs.FindComponentManager<BehaviourWisp>())
        wisps->ForEachId([&](unsigned id) { said = wisps->Find(id)->SpokenLines().size(); });
    return said;
}

// The tutorial areas of the level in their order, as (order, where).
std::vector<std::pair<int, vector2D>> Hints(ECS& ecs) {
    std::vector<std::pair<int, vector2D>> hints;
    auto* tutorials = ecs.FindComponentManager<BehaviourTutorial>();
    if (tutorials != nullptr)
        tutorials->ForEachId([&](unsigned id) {
            hints.emplace_back(tutorials->Find(id)->GetOrderNumber(), ecs.GetComponent<Transform>(id).Translation());
        });
    std::sort(hints.begin(), hints.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return hints;
}

// A window the lines are seen in.
struct Window {
    const char* name;
    int width, height;
};
const Window kWindows[] = {{"Small", playthrough::kWidth, playthrough::kHeight}, {"FullHD", 1920, 1080}};

class ShownLines : public testing::TestWithParam<Window> {};

// Levels One and Two: the hero is put down at each hint's area in turn and stands there while the
// wisp, flying in after him, speaks it and for as long as it is shown.
TEST_P(ShownLines, EveryHintOfTheFirstLevelsStandsClearOfSolidCellsOtherLinesAndTheHud) {
    for (const char* level : {"Level One", "Level Two"}) {
        SCOPED_TRACE(level);
        RecordingSoundOutput speakers;
        Walk run(level, speakers, 0, qwtest::SourceDir(), GetParam().width, GetParam().height);
        ASSERT_TRUE(run.game->ready);
        ASSERT_NO_FATAL_FAILURE(run.Arrive(level));
        Watch watch(run);
        const auto hints = Hints(run.Store());
        ASSERT_FALSE(hints.empty());
        size_t spoken = 0;
        for (const auto& [order, at] : hints) {
            ECS& field = run.Store();
            field.GetComponent<Transform>(run.player).Translation() = at;
            field.GetComponent<Physics>(run.player).Velocity() = vector2D();
            const size_t before = spoken;
            for (int i = 0; i < 60 * 12; ++i) {
                run.Frame();
                spoken = Spoken(run.Store());
                if (spoken > before && i > 60 * (BehaviourWisp::kSpeechSeconds + 1.0f))
                    break;
            }
            EXPECT_GT(spoken, before) << "the hint " << order << " was not spoken";
        }
        EXPECT_EQ(watch.fault, "");
        run.afterFrame = nullptr;
    }
}

// Level One as a player walks it to the pit: the wisp's hints as it catches up, the dash hint at the
// first stone on the pit's lip, read there, then the jump over the pit and the landing beyond.
TEST_P(ShownLines, LevelOnesHintsStandClearOnThePlayersWayOverThePit) {
    RecordingSoundOutput speakers;
    Walk run("Level One", speakers, 0, qwtest::SourceDir(), GetParam().width, GetParam().height);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level One"));
    Watch watch(run);
    const std::vector<Walk::Leg> legs = run.LevelOne();
    ASSERT_NO_FATAL_FAILURE(run.Run(std::span(legs).first(2)));
    for (int i = 0; i < 60 * 4; ++i)
        run.Frame();
    ASSERT_NO_FATAL_FAILURE(run.Run(std::span(legs).subspan(2, 2)));
    for (int i = 0; i < 60 * 4; ++i)
        run.Frame();
    EXPECT_TRUE(watch.Heard("to dash")) << "the dash hint was not shown";
    EXPECT_EQ(watch.fault, "");
    run.afterFrame = nullptr;
}

// The Throne Room as a player walks in, standing `reading` seconds at each of the hall's hints: the
// hall's first hint and the boss's words as he takes the hero on; on into the hall's next hint, and a
// fall there, met by the boss's last line.
void WalkTheHall(int width, int height, float reading) {
    RecordingSoundOutput speakers;
    Walk run("Throne Room", speakers, 0, qwtest::SourceDir(), width, height);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
    Watch watch(run);
    const auto read = [&] {
        for (int i = 0; i < static_cast<int>(60 * reading); ++i)
            run.Frame();
    };
    if (reading > 0.0f) {
        for (int i = 0; i < 60 * 10 && Spoken(run.Store()) == 0; ++i)
            run.Frame(Walk::Right);
        EXPECT_GT(Spoken(run.Store()), 0u) << "the hall's first hint was not spoken";
        read();
    }
    const std::vector<Walk::Leg> legs = run.ThroneRoom();
    ASSERT_NO_FATAL_FAILURE(run.Run(std::span(legs).first(1)));
    EXPECT_TRUE(run.Seen("BossIntroduction"));
    const size_t heard = Spoken(run.Store());
    for (int i = 0; i < 60 * 10 && Spoken(run.Store()) == heard && !run.Dead(); ++i)
        run.Frame(Walk::Right);
    EXPECT_GT(Spoken(run.Store()), heard) << "the hall's next hint was not spoken";
    read();
    run.Store().GetComponent<HealthPool>(run.player).PoolCurr() = 0.0f;
    for (int i = 0; i < 60 * 20 && !run.Shown("Continue Menu"); ++i)
        run.Frame();
    EXPECT_TRUE(watch.Heard("Without runes")) << "the hall's first hint was not shown";
    EXPECT_TRUE(watch.Heard("You've come a")) << "the boss's first line was not shown";
    EXPECT_TRUE(watch.Heard("You should never")) << "the boss's last line was not shown";
    EXPECT_EQ(watch.fault, "");
    run.afterFrame = nullptr;
}

TEST_P(ShownLines, TheHallsHintsAndTheBossesSpeechStandClearOfEachOtherSolidCellsAndTheHud) {
    WalkTheHall(GetParam().width, GetParam().height, 0.0f);
}

// As a player who stops to read each hint: the first still shown as the boss speaks, the next as the
// hero falls.
TEST_P(ShownLines, TheBossesSpeechStandsClearOfTheHintsAndTheHudAtAReadersPace) {
    WalkTheHall(GetParam().width, GetParam().height, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Windows, ShownLines, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<Window>& window) { return window.param.name; });

} // namespace
