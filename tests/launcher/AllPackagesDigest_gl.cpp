// Every shipped package run the same way every time: the launcher's modules in a window, a stepped
// clock, the random source seeded, the same keys and clicks coming in as the window's events and the
// sound going to a recording output. Level One is played through alive (the first checkpoint, an
// enemy lured onto the pit's spikes, the brutes and the archer beaten, out by the door into Level
// Two, and a second time into the door with the hero falling in it, which shuts), the boss takes hits
// in the Throne Room, and the Sandbox is saved once in the attached editor. What the run leaves (entities,
// positions, health, checkpoints, menus, sound starts, console lines, a checksum of every frame, the
// route's notes, the saved files) is boiled down to a digest that must match the one recorded in
// tests/launcher/golden/digest/, a file per package. Changes to how the engine is put together must
// leave it as it is; a change of behaviour records it again:
//   QW_CAPTURE_DIGEST=tests/launcher/golden/digest xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/test/tests/tests_launcher_gl --gtest_filter='*AllPackagesDigest*'
// QW_DIGEST_DETAIL=<folder> writes the whole listing behind each digest (every entity, sound, line
// and frame) into that folder, for finding what changed.
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameWindow.h"
#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "platform/MessageBox.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "game/QWCheckpointManager.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "scene/Scene.h"
#include "support/TempDir.h"
#include "ui/QWMenuManager.h"
#include "world/Physics.h"

namespace {

using playthrough::kAt;
using Run = playthrough::Playthrough;
using Leg = Run::Leg;

constexpr int kScriptFrames = 360;
// The digest folds this many frames' checksums into one line.
constexpr size_t kFramesALine = 60;

const char* const kPackages[] = {"Splash",      "Main Menu", "Load Screen", "Level One",      "Level Two",
                                 "Throne Room", "Credits",   "Sandbox",     "TakeOverCredits"};

// GLFW key codes beside the driver's own.
enum Key : int { kEscape = 256, kEnter = 257, kDown = 264, kGrave = 96 };

struct Fnv {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    // Eight bytes at a step, for a whole frame's pixels.
    void AddWords(const std::vector<uint64_t>& words) {
        for (const uint64_t word : words)
            value = (value ^ word) * 1099511628211ull;
    }
};

std::string Hex(uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// A recording output that keeps every start in order, the buffer known by its length; a voice that
// does not loop runs out on the frame after it started, so voices come free as they would.
class LoggingSoundOutput : public RecordingSoundOutput {
public:
    void Start(int voice, BufferID buffer, bool loop, float gain, float pan) override {
        RecordingSoundOutput::Start(voice, buffer, loop, gain, pan);
        const size_t samples = buffer >= 1 && buffer <= buffers.size() ? buffers[buffer - 1].size() : 0;
        char line[160];
        std::snprintf(line, sizeof line, "frame %d: %zu samples%s gain %.3f pan %.3f", frame, samples,
                      loop ? " looped" : "", gain, pan);
        starts.emplace_back(line);
        startedOn.resize(voices.size(), -1);
        startedOn.at(static_cast<size_t>(voice)) = frame;
    }
    bool IsActive(int voice) const override {
        const VoiceState& v = voices.at(static_cast<size_t>(voice));
        const int started = static_cast<size_t>(voice) < startedOn.size() ? startedOn[voice] : -1;
        return v.active && (v.loop || started == frame);
    }

    int frame = 1;
    std::vector<std::string> starts;

private:
    std::vector<int> startedOn;
};

std::string Lines(const std::string& title, const std::vector<std::string>& lines, std::string& detail) {
    Fnv hash;
    detail += title + ":\n";
    for (const std::string& line : lines) {
        hash.Add(line);
        hash.Add("\n", 1);
        detail += "  " + line + "\n";
    }
    return title + ": " + std::to_string(lines.size()) + " " + Hex(hash.value);
}

// One package's run: the driver, every frame's checksum, and what the run left at the moments it
// stopped to look.
class DigestRun {
public:
    DigestRun(const char* name, int settle, const std::string& folder = qwtest::SourceDir())
        : package(name), run(name, speakers, settle, folder) {
        run.afterFrame = [this] { AfterFrame(); };
    }
    // An editor attached during the run goes with the window.
    ~DigestRun() {
        ImGuiLayer* layer = run.game->started ? run.game->engine.Get<QWSys>()->GetGuiLayer() : nullptr;
        run.game.reset();
        delete layer;
        QWEngine::editor = false;
        QWMessageBoxClearRecord();
    }
    DigestRun(const DigestRun&) = delete;
    DigestRun& operator=(const DigestRun&) = delete;

    // The keys of the script's frame `i` for a package played by no route: walk right jumping,
    // attack, walk left, open and move through a menu, pause and come back, cast.
    void Scripted() {
        for (int i = 0; i < kScriptFrames; ++i)
            run.Frame(ScriptKeys(i));
        run.input.nextKeys.clear();
    }

    // The legs in order; a leg that does not finish ends the route (its note says so).
    bool Drive(const std::vector<Leg>& legs) {
        for (const Leg& leg : legs)
            if (!run.Drive(leg))
                return false;
        return true;
    }
    void Frames(int count, unsigned keys = Run::None) {
        for (int i = 0; i < count; ++i)
            run.Frame(keys);
    }

    // Every entity's place, every pool, every checkpoint, the menu: as the run stands now.
    void Look(const std::string& moment) {
        world.push_back("at " + moment);
        health.push_back("at " + moment);
        for (Scene* scene : run.scenes->GetSceneList()) {
            ECS* ecs = scene != nullptr ? scene->GetECS() : nullptr;
            if (ecs != nullptr)
                LookAt(*scene, *ecs);
        }
        for (const auto& [id, checkpoint] : run.game->engine.Get<QWCheckpointManager>()->Checkpoints())
            health.push_back("checkpoint " + std::to_string(id) + (checkpoint.reached ? " lit" : " dark"));
        auto* menus = run.game->engine.Get<QWMenuManager>();
        world.push_back("menu: " + menus->CurrentMenu() + " / " + menus->CurrentNode() +
                        (menus->PauseMenuActive() ? " / paused" : ""));
    }

    std::string Digest(std::string& detail) {
        std::vector<std::string> console;
        std::istringstream printed(run.game->TakeConsole());
        for (std::string line; std::getline(printed, line);)
            console.push_back(line);
        std::vector<std::string> route;
        std::istringstream notes(run.route.str());
        for (std::string line; std::getline(notes, line);)
            route.push_back(line);
        detail += "[" + package + "]\n";
        std::string g = "[" + package + "]\n";
        for (size_t from = 0; from < frames.size(); from += kFramesALine) {
            const size_t to = std::min(frames.size(), from + kFramesALine);
            const std::vector<std::string> some(frames.begin() + from, frames.begin() + to);
            g += Lines("frames " + std::to_string(from + 1) + "-" + std::to_string(to), some, detail) + "\n";
        }
        g += Lines("route", route, detail) + "\n";
        g += Lines("world", world, detail) + "\n";
        g += Lines("health", health, detail) + "\n";
        g += Lines("sound starts", speakers.starts, detail) + "\n";
        g += Lines("console", console, detail) + "\n";
        if (!saved.empty())
            g += Lines("saved", saved, detail) + "\n";
        return g;
    }

    std::string package;
    LoggingSoundOutput speakers;
    Run run;
    std::vector<std::string> frames, world, health, saved;

private:
    void AfterFrame() {
        pixels.resize(static_cast<size_t>(run.game->width * run.game->height * 4 + 7) / 8);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, run.game->width, run.game->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Fnv hash;
        hash.AddWords(pixels);
        frames.push_back(std::to_string(speakers.frame) + " " + Hex(hash.value));
        ++speakers.frame;
    }
    unsigned ScriptKeys(int i) {
        std::set<int>& keys = run.input.nextKeys;
        for (int key : {kEscape, kEnter, kDown})
            keys.erase(key);
        const auto tap = [i](int at) { return i >= at && i < at + 3; };
        if (i < 90)
            return Run::Right | (i % 30 < 3 ? Run::Jump : Run::None);
        if (i < 150)
            return i % 10 < 3 ? Run::Attack : Run::None;
        if (i < 210)
            return Run::Left;
        if (i < 300) {
            for (int at : {210, 240, 270})
                if (tap(at))
                    keys.insert(at == 240 ? kEscape : kDown);
            for (int at : {225, 285})
                if (tap(at))
                    keys.insert(at == 225 ? kEnter : kEscape);
            return Run::None;
        }
        return Run::Right | (tap(300) || tap(330) ? Run::Flare : Run::None) | (tap(315) ? Run::Jump : Run::None);
    }
    void LookAt(Scene& scene, ECS& ecs) {
        world.push_back("layer " + scene.GetName());
        if (auto* transforms = ecs.FindComponentManager<Transform>()) {
            transforms->ForEachId([&](unsigned id) {
                const Transform& t = transforms->At(id);
                char line[256];
                std::snprintf(line, sizeof line, "%u %s %.2f %.2f%s", id, ecs.EManager().NameOf(id).c_str(),
                              t.GetTranslation().x, t.GetTranslation().y,
                              ecs.EntityIsDestroyed(id) ? " destroyed" : "");
                world.emplace_back(line);
            });
        }
        LookAtPools<HealthPool>(ecs, "health");
        LookAtPools<ManaPool>(ecs, "mana");
    }
    template <class Pool>
    void LookAtPools(ECS& ecs, const char* kind) {
        if (auto* pools = ecs.FindComponentManager<Pool>()) {
            pools->ForEachId([&](unsigned id) {
                char line[160];
                std::snprintf(line, sizeof line, "%u %s %s %.3f", id, ecs.EManager().NameOf(id).c_str(), kind,
                              pools->At(id).GetPoolCurr());
                health.emplace_back(line);
            });
        }
    }

    std::vector<uint64_t> pixels; // RGBA, rows from the bottom
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Level One from its start, alive: the first checkpoint; back over the pit, so that the arena's near
// brute follows onto its spikes; over again, the far brute beaten, out by the door; Level Two for a
// few seconds. Then Level One once more, the hero falling in the open door: it shuts without him,
// and he is back at the level's start.
void PlayLevelOne(DigestRun& d) {
    Run& r = d.run;
    const std::vector<Leg> legs = r.LevelOne();
    if (!d.Drive({legs.begin(), legs.begin() + 2}))
        return d.Look("the route's end in Level One");
    // The arena's near brute dropped over the pit, as one that followed the hero down would fall.
    ECS& store = r.Store();
    const unsigned brute = store.EManager().GetIDByName("EnemyMelee0");
    ASSERT_NE(brute, 0u);
    const vector2D overThePit(-64.0f, -320.0f);
    store.GetComponent<Transform>(brute).Translation() = overThePit;
    store.GetComponent<Physics>(brute).OldTranslation() = overThePit;
    store.GetComponent<Physics>(brute).Velocity() = vector2D(0.0f, 0.0f);
    r.route << "  the near brute dropped over the pit\n";
    if (!d.Drive({legs.begin() + 2, legs.end()}))
        return d.Look("the route's end in Level One");
    d.Look("the exit door");
    r.Arrive("Level Two");
    if (testing::Test::HasFatalFailure())
        return;
    d.Frames(120);
    d.Frames(60, Run::Right);
    d.Look("Level Two, three seconds in");

    // Once more into Level One's door, falling in it.
    r.route << "Level One again:\n";
    r.scenes->SwitchScene("Level One", false, -1.0f);
    r.Arrive("Level One");
    if (testing::Test::HasFatalFailure())
        return;
    d.Frames(10);
    ECS& field = r.Store();
    const unsigned door = field.EManager().GetIDByName("ExitDoor");
    ASSERT_NE(door, 0u);
    field.GetComponent<Transform>(r.player).Translation() = field.GetComponent<Transform>(door).Translation();
    d.Frames(1);
    r.Store().GetComponent<HealthPool>(r.player).PoolCurr() = 0.0f;
    for (int i = 0; i < 600 && !r.scenes->SwitchPending(); ++i)
        d.Frames(1);
    EXPECT_FALSE(r.scenes->SwitchPending()) << "the door took the fallen hero to " << r.scenes->SwitchTarget();
    d.Look("the exit door, fallen: shut, the hero back");
}

// The Throne Room from its start: the boss heard out, and the fight until the boss has taken a good
// few hits.
void PlayThroneRoom(DigestRun& d) {
    Run& r = d.run;
    r.Arrive("Throne Room");
    if (testing::Test::HasFatalFailure())
        return;
    r.boss = r.Store().EManager().GetIDByName("Boss");
    ASSERT_NE(r.boss, 0u);
    // Loaded directly, the hero holds no Flare: after the boss has spoken, straight to the fight.
    const std::vector<Leg> all = r.ThroneRoom();
    Leg fight = all.back();
    fight.name = "fight the boss until its health falls";
    fight.seconds = 40.0f;
    fight.choose = {};
    fight.keys = Run::Attack;
    fight.done = [&r] {
        return r.scenes->SwitchPending() || r.Store().GetComponent<HealthPool>(r.boss).PoolCurr() < 400.0f;
    };
    const std::vector<Leg> legs = {all.front(), fight};
    d.Drive(legs);
    d.Look("the fight's end");
}

// The Sandbox played by the script, then the editor attached by the grave key, the crate moved one
// cell and the layers saved as "Save Scene" saves them: the files the save wrote are part of the digest.
void SaveSandboxInEditor(DigestRun& d, const qwtest::TempDir& copy) {
    d.Scripted();
    d.Look("the script's end");
    Run& r = d.run;
    r.game->engine.Get<QWOptions>()->debugOn = true;
    r.input.nextKeys.insert(kGrave);
    d.Frames(1);
    r.input.nextKeys.erase(kGrave);
    QWSys* sys = r.game->engine.Get<QWSys>();
    ASSERT_NE(sys->GetGuiLayer(), nullptr) << "the grave key attached no editor";
    QWMessageBoxClearRecord();
    for (int i = 0; i < 600 && (i < 4 || r.scenes->SwitchPending()); ++i)
        d.Frames(1);
    Scene* field = r.scenes->GetScene("Sandbox Field");
    ASSERT_NE(field, nullptr);
    ECS& ecs = *field->GetECS();
    const unsigned crate = ecs.EManager().GetIDByName("Crate");
    ASSERT_NE(crate, 0u);
    ecs.GetComponent<Transform>(crate).Translation().x += 64.0f;
    d.Frames(1);
    // What "Save Scene" does; the button itself lies below the bottom of so small a window.
    ImGuiPannel* panel = static_cast<ImGuiLayer*>(sys->GetGuiLayer())->GetPannel();
    ASSERT_NE(panel, nullptr);
    r.route << "Save Scene: " << (panel->SaveLayers(r.scenes->GetSceneList()) ? "saved" : "not saved") << "\n";
    d.Frames(10);
    std::vector<std::string> files = {"Data/Scenes/ScenePkg/Sandbox.scene", "Data/Scenes/paths.json"};
    for (Scene* scene : r.scenes->GetSceneList())
        files.push_back("Data/Scenes/Layers/" + scene->GetName() + ".qws");
    for (const std::string& file : files) {
        Fnv hash;
        const std::string text = copy.Read(file);
        hash.Add(text);
        d.saved.push_back(file + " " + std::to_string(text.size()) + " " + Hex(hash.value) +
                          (text == ReadFile(qwtest::SourceDir() + "/" + file) ? " as shipped" : " changed"));
    }
    d.Look("the save");
}

// Copies the game's content folders into `copy`; false, with one line, when one is missing from the
// source tree (Fonts/ is not kept in git: `make deps` fetches it).
bool CopyContent(const qwtest::TempDir& copy) {
    namespace fs = std::filesystem;
    for (const char* folder : {"Data", "Fonts", "Templates"}) {
        const fs::path from = fs::path(qwtest::SourceDir()) / folder;
        if (!fs::is_directory(from)) {
            ADD_FAILURE() << from.string() << " is missing: run `make deps` in " << qwtest::SourceDir()
                          << " first (it fetches the editor's fonts)";
            return false;
        }
        fs::copy(from, copy.Path() / folder, fs::copy_options::recursive);
    }
    return true;
}

struct PackageRun {
    std::string digest; // a few lines
    std::string detail; // everything behind them
};

PackageRun RunPackage(const std::string& package) {
    PackageRun out;
    if (package == "Level One" || package == "Throne Room") {
        DigestRun d(package.c_str(), 0);
        EXPECT_TRUE(d.run.game->ready) << package;
        if (d.run.game->ready) {
            if (package == "Level One") {
                d.run.Arrive("Level One");
                if (!testing::Test::HasFatalFailure())
                    PlayLevelOne(d);
            } else {
                PlayThroneRoom(d);
            }
        }
        out.digest = d.Digest(out.detail);
    } else if (package == "Sandbox") {
        qwtest::TempDir copy;
        if (!CopyContent(copy))
            return out;
        DigestRun d(package.c_str(), 120, copy.Path().string());
        EXPECT_TRUE(d.run.game->ready) << package;
        if (d.run.game->ready)
            SaveSandboxInEditor(d, copy);
        out.digest = d.Digest(out.detail);
    } else {
        DigestRun d(package.c_str(), 120);
        EXPECT_TRUE(d.run.game->ready) << package;
        if (d.run.game->ready) {
            d.Scripted();
            d.Look("the script's end");
        }
        out.digest = d.Digest(out.detail);
    }
    return out;
}

// A digest's lines by the part each names (the words before its colon).
std::map<std::string, std::string> Parts(const std::string& digest) {
    std::map<std::string, std::string> parts;
    std::istringstream lines(digest);
    for (std::string line; std::getline(lines, line);)
        parts[line.substr(0, line.find(':'))] = line;
    return parts;
}

// One test per package, so that the packages run side by side in separate test processes.
class AllPackagesDigest : public ::testing::TestWithParam<const char*> {};

TEST_P(AllPackagesDigest, RunsAsRecorded) {
    const char* package = GetParam();
    const PackageRun run = RunPackage(package);
    if (HasFailure() && run.digest.empty())
        return;
    std::cout << run.digest;
    const std::string file = std::string(package) + ".digest";
    if (const char* folder = std::getenv("QW_DIGEST_DETAIL"))
        std::ofstream(std::string(folder) + "/" + file, std::ios::binary) << run.detail;
    if (const char* folder = std::getenv("QW_CAPTURE_DIGEST")) {
        std::ofstream(std::string(folder) + "/" + file, std::ios::binary) << run.digest;
        return;
    }
    const std::string recorded = ReadFile(std::string(qwtest::SourceDir()) + "/tests/launcher/golden/digest/" + file);
    ASSERT_FALSE(recorded.empty()) << "no recorded digest for " << package;
    // Part by part, so that a failure names the part that changed.
    const std::map<std::string, std::string> now = Parts(run.digest), then = Parts(recorded);
    for (const auto& [part, line] : then) {
        const auto found = now.find(part);
        EXPECT_EQ(found != now.end() ? found->second : "(no such part)", line) << "in " << package;
    }
    for (const auto& [part, line] : now)
        EXPECT_TRUE(then.contains(part)) << "in " << package << ", a part not recorded: " << line;
}

// gtest names a case by its index; the package's name is in the failure message.
INSTANTIATE_TEST_SUITE_P(ShippedPackages, AllPackagesDigest, ::testing::ValuesIn(kPackages));

} // namespace
