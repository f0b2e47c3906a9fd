// Every line the shipped levels show in their field layer, the wisp's hints and the boss's speech,
// as the launcher's modules draw them in a window: each stands clear of the level's solid cells and
// of every other line shown with it.
#include <gtest/gtest.h>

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
std::vector<Line> ShownLines(ECS& ecs) {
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

// What is wrong with the lines shown now; empty when nothing is.
std::string Fault(ECS& ecs, const NavigationGrid& grid) {
    const std::vector<Line> lines = ShownLines(ecs);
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
    }
    return "";
}

// The run's frames look at the lines; the first fault is kept, with the frame it came in.
struct Watch {
    explicit Watch(Walk& r) : run(r) {
        run.afterFrame = [this] { Look(); };
    }
    void Look() {
        ++frame;
        if (!fault.empty() || run.Field() == nullptr)
            return;
        auto* navigation = run.game->engine.Get<QWNavigationMesh>();
        ASSERT_NE(navigation, nullptr);
        for (const Line& line : ShownLines(run.Store()))
            heard.push_back(line.text);
        const std::string found = Fault(run.Store(), navigation->Grid());
        if (!found.empty())
            fault = "frame " + std::to_string(frame) + ", hero at " + std::to_string(run.X()) + ", " +
                    std::to_string(run.Y()) + ": " + found;
    }
    bool Heard(const char* words) const {
        return std::any_of(heard.begin(), heard.end(),
                           [&](const std::string& line) { return line.find(words) != std::string::npos; });
    }
    Walk& run;
    int frame = 0;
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

// Levels One and Two: the hero is put down at each hint's area in turn and stands there while the
// wisp, flying in after him, speaks it and for as long as it is shown.
TEST(ShownLines, EveryHintOfTheFirstLevelsStandsClearOfSolidCellsAndOtherLines) {
    for (const char* level : {"Level One", "Level Two"}) {
        SCOPED_TRACE(level);
        RecordingSoundOutput speakers;
        Walk run(level, speakers);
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

// The Throne Room as a player walks in: the hall's first hint and the boss's words as he takes the
// hero on; on into the hall's next hint, and a fall there, met by the boss's last line.
TEST(ShownLines, TheHallsHintsAndTheBossesSpeechStandClearOfEachOtherAndOfSolidCells) {
    RecordingSoundOutput speakers;
    Walk run("Throne Room", speakers);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
    Watch watch(run);
    const std::vector<Walk::Leg> legs = run.ThroneRoom();
    ASSERT_NO_FATAL_FAILURE(run.Run(std::span(legs).first(1)));
    EXPECT_TRUE(run.Seen("BossIntroduction"));
    const size_t heard = Spoken(run.Store());
    for (int i = 0; i < 60 * 10 && Spoken(run.Store()) == heard && !run.Dead(); ++i)
        run.Frame(Walk::Right);
    EXPECT_GT(Spoken(run.Store()), heard) << "the hall's next hint was not spoken";
    run.Store().GetComponent<HealthPool>(run.player).PoolCurr() = 0.0f;
    for (int i = 0; i < 60 * 20 && !run.Shown("Continue Menu"); ++i)
        run.Frame();
    EXPECT_TRUE(watch.Heard("You should never")) << "the boss's last line was not shown";
    EXPECT_EQ(watch.fault, "");
    run.afterFrame = nullptr;
}

} // namespace
