// Every line the shipped levels show in their field layer, the wisp's hints and the boss's speech,
// as the launcher's modules draw them in a window, in a small window and in a 1920 x 1080 one: each
// line that fits the window stands inside it, and clear of the level's solid cells, of every other line
// shown with it and of the HUD as the window shows it, unless no place inside the window is clear; a
// line larger than the window stands clear.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <map>
#include <set>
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

// Whether `shown` runs out of the window, on an axis where it fits the window.
bool OutOfWindow(const Shown& shown, const Shown& window) {
    for (int axis = 0; axis < 2; ++axis) {
        const float low = shown.low[axis], high = shown.high[axis];
        if (high - low <= window.high[axis] - window.low[axis] &&
            (low + 1.0f < window.low[axis] || high > window.high[axis] + 1.0f))
            return true;
    }
    return false;
}

// The solid cells of the level as world boxes.
std::vector<Shown> SolidCells(const NavigationGrid& grid) {
    std::vector<Shown> cells;
    const glm::vec2 half(grid.CellWidth() / 2.0f, grid.CellHeight() / 2.0f);
    for (const auto& [at, cell] : grid.Cells())
        if (cell.obstacle && !cell.deadly)
            cells.push_back({grid.CellCentre(cell) - half, grid.CellCentre(cell) + half});
    return cells;
}

// Whether `line` fits inside `window` through `view`.
bool Fits(const glm::mat4& view, const Line& line, const Shown& window) {
    const Shown shown = InWindow(view, line);
    const glm::vec2 size = shown.high - shown.low;
    return size.x <= window.high.x - window.low.x && size.y <= window.high.y - window.low.y;
}

// What `line` (the line `i` of `lines`, or a place it could take) crosses: a solid cell, another line
// or a HUD piece; empty when nothing. A line larger than the window leaves the lines that fit it to
// their own check.
std::string Crossing(const Line& line, const std::vector<Line>& lines, size_t i, const std::vector<Shown>& cells,
                     const glm::mat4& view, const std::vector<Shown>& hud, const Shown& window) {
    const bool fits = Fits(view, line, window);
    for (const Shown& cell : cells)
        if (Overlap(line, cell.low, cell.high)) {
            const glm::vec2 centre = (cell.low + cell.high) / 2.0f;
            return Where(line) + " lies on the solid cell at (" + std::to_string(centre.x) + ", " +
                   std::to_string(centre.y) + ")";
        }
    for (size_t k = 0; k < lines.size(); ++k)
        if (k != i && (fits || !Fits(view, lines[k], window)) && Overlap(line, lines[k].low, lines[k].high))
            return Where(line) + " is drawn over " + Where(lines[k]);
    const Shown shown = InWindow(view, line);
    for (const Shown& piece : hud)
        if (OverlapIn(shown, piece, window))
            return Where(line) + " is drawn over the HUD piece " + piece.what + " at window pixels (" +
                   std::to_string(piece.low.x) + ", " + std::to_string(piece.low.y) + ") .. (" +
                   std::to_string(piece.high.x) + ", " + std::to_string(piece.high.y) + ") from the centre";
    return "";
}

// A place inside the window, tried every few world units, where `line` would cross nothing; false
// when there is none.
bool ClearPlaceInWindow(const Line& line, const std::vector<Line>& lines, size_t i, const std::vector<Shown>& cells,
                        const glm::mat4& view, const std::vector<Shown>& hud, const Shown& window, glm::vec2& place) {
    const Shown world = Through(glm::inverse(view), glm::mat4(1.0f), window.high);
    const glm::vec2 size = line.high - line.low;
    constexpr float kTry = 8.0f;
    for (float y = world.low.y; y + size.y <= world.high.y; y += kTry)
        for (float x = world.low.x; x + size.x <= world.high.x; x += kTry) {
            const Line moved{line.text, glm::vec2(x, y), glm::vec2(x, y) + size};
            if (Crossing(moved, lines, i, cells, view, hud, window).empty()) {
                place = moved.low;
                return true;
            }
        }
    return false;
}

// What is wrong with the line `i` of `lines`; empty when nothing is. `view` takes the world to pixels
// of `window` (from its centre), `hud` the HUD's pieces as the window shows them. A line that fits the
// window stands inside it; it stands clear too, unless no place inside the window is clear.
std::string Fault(const std::vector<Line>& lines, size_t i, const std::vector<Shown>& cells, const glm::mat4& view,
                  const std::vector<Shown>& hud, const Shown& window) {
    const Shown shown = InWindow(view, lines[i]);
    if (OutOfWindow(shown, window))
        return Where(lines[i]) + " runs out of the window: window pixels (" + std::to_string(shown.low.x) + ", " +
               std::to_string(shown.low.y) + ") .. (" + std::to_string(shown.high.x) + ", " +
               std::to_string(shown.high.y) + ") from the centre";
    const std::string crossing = Crossing(lines[i], lines, i, cells, view, hud, window);
    glm::vec2 place;
    if (crossing.empty() || !Fits(view, lines[i], window))
        return crossing;
    if (!ClearPlaceInWindow(lines[i], lines, i, cells, view, hud, window, place))
        return "";
    return crossing + ", though it would stand clear inside the window at (" + std::to_string(place.x) + ", " +
           std::to_string(place.y) + ")";
}

// The run's frames look at the lines; the first fault of each line is kept, with the frame it came in.
struct Watch {
    explicit Watch(Walk& r)
        : run(r), window{-glm::vec2(r.game->width, r.game->height) / 2.0f,
                         glm::vec2(r.game->width, r.game->height) / 2.0f} {
        run.afterFrame = [this] { Look(); };
    }
    void Look() {
        ++frame;
        if (run.Field() == nullptr)
            return;
        auto* navigation = run.game->engine.Get<QWNavigationMesh>();
        ASSERT_NE(navigation, nullptr);
        const std::vector<Line> lines = LinesShown(run.Store());
        for (const Line& line : lines)
            heard.push_back(line.text);
        Camera* camera = run.game->engine.Get<QWCameraController>()->GetMainCamera();
        ASSERT_NE(camera, nullptr);
        const glm::mat4 view = camera->GetViewTransform();
        const std::vector<Shown> hud = HudPieces(run.game->engine);
        const std::vector<Shown> cells = SolidCells(navigation->Grid());
        std::map<std::string, std::string> found;
        for (size_t i = 0; i < lines.size(); ++i)
            if (std::string problem = Fault(lines, i, cells, view, hud, window); !problem.empty())
                found.emplace(lines[i].text, "frame " + std::to_string(frame) + ", hero at " + std::to_string(run.X()) +
                                                 ", " + std::to_string(run.Y()) + ": " + problem);
        // A line is placed in its speaker's update: a cell that turns solid later in that frame (a gate's
        // beams closing) is left by the next one. A fault is one that a second frame still shows.
        for (const auto& [text, problem] : found)
            if (pending.contains(text) && !faulted.contains(text)) {
                faulted.insert(text);
                fault += (fault.empty() ? "" : "\n") + pending[text];
            }
        pending = std::move(found);
    }
    bool Heard(const char* words) const {
        return std::any_of(heard.begin(), heard.end(),
                           [&](const std::string& line) { return line.find(words) != std::string::npos; });
    }
    Walk& run;
    // The window's pixels from its centre.
    const Shown window;
    int frame = 0;
    std::map<std::string, std::string> pending;
    std::set<std::string> faulted;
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
    EXPECT_TRUE(watch.Heard("Any element breaks his shield")) << "the hall's shield hint was not shown";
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

// The fight as a player fights it after the boss has spoken, keeping his distance and attacking:
// every line shown on the way, the shield hint met on the hall's floor among them, until the hint has
// been read.
TEST_P(ShownLines, EveryLineOfTheBossFightStandsInsideTheWindowAndClear) {
    RecordingSoundOutput speakers;
    Walk run("Throne Room", speakers, 0, qwtest::SourceDir(), GetParam().width, GetParam().height);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
    run.boss = run.Store().EManager().GetIDByName("Boss");
    ASSERT_NE(run.boss, 0u);
    Watch watch(run);
    // Loaded directly, the hero holds no Flare: after the boss has spoken, straight to the fight.
    const std::vector<Walk::Leg> all = run.ThroneRoom();
    Walk::Leg fight = all.back();
    int shown = -1;
    fight.seconds = 90.0f;
    fight.done = [&] {
        if (shown < 0 && watch.Heard("Any element breaks his shield"))
            shown = watch.frame;
        return shown >= 0 && watch.frame - shown > 60 * (BehaviourWisp::kSpeechSeconds + 1.0f);
    };
    const std::vector<Walk::Leg> legs = {all.front(), fight};
    bool died = false;
    run.Run(legs, &died);
    EXPECT_TRUE(watch.Heard("Any element breaks his shield")) << "the hall's shield hint was not shown\n"
                                                              << run.route.str();
    EXPECT_EQ(watch.fault, "");
    run.afterFrame = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Windows, ShownLines, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<Window>& window) { return window.param.name; });

} // namespace
