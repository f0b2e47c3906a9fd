// Every shipped package run the same way every time: the launcher's modules in a window, a stepped
// clock, the random source seeded, the same keys and clicks on the same frames and the sound going to
// a recording output. What the run leaves (entities, positions, health, menus, sound starts, console
// lines, frame checksums) is boiled down to a digest that must match the one recorded in
// tests/launcher/golden/digest/, a file per package. Changes to how the engine is put together must
// leave it as it is; a change of behaviour records it again:
//   QW_CAPTURE_DIGEST=tests/launcher/golden/digest xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/test/tests/tests_launcher_gl --gtest_filter='*AllPackagesDigest*'
// QW_DIGEST_DETAIL=<folder> writes the whole listing behind each digest (every entity, sound and
// line) into that folder, for finding what changed.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameWindow.h"
#include "audio/RecordingSoundOutput.h"
#include "core/QWControllerInput.h"
#include "platform/QWSys.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/pools/HealthPool.h"
#include "graphics/Texture.h"
#include "scene/Scene.h"
#include "ui/QWMenuManager.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kScriptFrames = 360;
constexpr int kChecksumEvery = 60;

const char* const kPackages[] = {"Splash",      "Main Menu", "Load Screen", "Level One",      "Level Two",
                                 "Throne Room", "Credits",   "Sandbox",     "TakeOverCredits"};

// GLFW key codes and the left mouse button.
enum Key : int { kSpace = 32, kA = 65, kD = 68, kR = 82, kEscape = 256, kEnter = 257, kDown = 264, kMouseLeft = 0 };

struct Fnv {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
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

    int frame = 0;
    std::vector<std::string> starts;

private:
    std::vector<int> startedOn;
};

// The keys and clicks of the script's frame `i`: walk right jumping, attack, walk left, open and move
// through a menu, pause and come back, cast.
void Script(int i, qwtest::ScriptedInputBackend& input) {
    input.keys.clear();
    input.buttons.clear();
    const auto tap = [i](int at) { return i >= at && i < at + 3; };
    if (i < 90) {
        input.keys.insert(kD);
        if (i % 30 < 3)
            input.keys.insert(kSpace);
    } else if (i < 150) {
        if (i % 10 < 3)
            input.buttons.insert(kMouseLeft);
    } else if (i < 210) {
        input.keys.insert(kA);
    } else if (i < 300) {
        for (int at : {210, 240, 270})
            if (tap(at))
                input.keys.insert(at == 240 ? kEscape : kDown);
        for (int at : {225, 285})
            if (tap(at))
                input.keys.insert(at == 225 ? kEnter : kEscape);
    } else {
        input.keys.insert(kD);
        if (tap(300) || tap(330))
            input.keys.insert(kR);
        if (tap(315))
            input.keys.insert(kSpace);
    }
}

struct PackageRun {
    std::string digest; // a few lines
    std::string detail; // everything behind them
};

std::string Lines(const std::string& title, const std::vector<std::string>& lines, std::string& detail) {
    Fnv hash;
    for (const std::string& line : lines) {
        hash.Add(line);
        hash.Add("\n", 1);
        detail += "  " + line + "\n";
    }
    return title + ": " + std::to_string(lines.size()) + " " + Hex(hash.value);
}

PackageRun RunPackage(const char* package) {
    PackageRun out;
    qwtest::ScriptedInputBackend input;
    input.width = kWidth;
    input.height = kHeight;
    input.cursorX = kWidth / 2.0;
    input.cursorY = kHeight / 2.0;
    LoggingSoundOutput speakers;
    {
        const qwtest::ScriptedDevices devices(input, speakers);
        qwtest::GameWindow game(package, kWidth, kHeight);
        EXPECT_TRUE(game.ready) << package;
        std::vector<std::string> frames;
        for (int i = 0; i < kScriptFrames && game.ready; ++i) {
            speakers.frame = i + 1;
            Script(i, input);
            game.Frame();
            if ((i + 1) % kChecksumEvery == 0) {
                Fnv hash;
                const std::vector<unsigned char> pixels = game.Pixels();
                hash.Add(pixels.data(), pixels.size());
                frames.push_back("frame " + std::to_string(i + 1) + " " + Hex(hash.value));
            }
        }
        input.keys.clear();
        input.buttons.clear();

        std::vector<std::string> world;
        std::vector<std::string> health;
        auto* scenes = game.engine.Get<QWSceneManager>();
        for (Scene* scene : scenes->GetSceneList()) {
            ECS* ecs = scene != nullptr ? scene->GetECS() : nullptr;
            if (ecs == nullptr)
                continue;
            world.push_back("layer " + scene->GetName());
            if (auto* transforms = ecs->FindComponentManager<Transform>()) {
                transforms->ForEachId([&](unsigned id) {
                    const Transform& t = transforms->At(id);
                    char line[256];
                    std::snprintf(line, sizeof line, "%u %s %.2f %.2f%s", id, ecs->EManager().NameOf(id).c_str(),
                                  t.GetTranslation().x, t.GetTranslation().y,
                                  ecs->EntityIsDestroyed(id) ? " destroyed" : "");
                    world.emplace_back(line);
                });
            }
            if (auto* pools = ecs->FindComponentManager<HealthPool>()) {
                pools->ForEachId([&](unsigned id) {
                    char line[160];
                    std::snprintf(line, sizeof line, "%u %.3f", id, pools->At(id).GetPoolCurr());
                    health.emplace_back(line);
                });
            }
        }
        auto* menus = game.engine.Get<QWMenuManager>();
        const std::string menu = "menu: " + menus->CurrentMenu() + " / " + menus->CurrentNode() +
                                 (menus->PauseMenuActive() ? " / paused" : "");
        std::vector<std::string> console;
        std::istringstream printed(game.TakeConsole());
        for (std::string line; std::getline(printed, line);)
            console.push_back(line);

        std::string& d = out.detail;
        d += std::string("[") + package + "]\n";
        std::string& g = out.digest;
        g += std::string("[") + package + "]\n";
        g += Lines("frames", frames, d) + "\n";
        g += Lines("world", world, d) + "\n";
        g += Lines("health", health, d) + "\n";
        g += menu + "\n";
        d += menu + "\n";
        g += Lines("sound starts", speakers.starts, d) + "\n";
        g += Lines("console", console, d) + "\n";
    }
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One test per package, so that the packages run side by side in separate test processes.
class AllPackagesDigest : public ::testing::TestWithParam<const char*> {};

TEST_P(AllPackagesDigest, RunsAsRecorded) {
    const char* package = GetParam();
    const PackageRun run = RunPackage(package);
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
    // Line by line, so that a failure names the part that changed.
    std::istringstream now(run.digest), then(recorded);
    for (std::string a, b; std::getline(then, b);) {
        std::getline(now, a);
        EXPECT_EQ(a, b) << "in " << package;
    }
}

// gtest names a case by its index; the package's name is in the failure message.
INSTANTIATE_TEST_SUITE_P(ShippedPackages, AllPackagesDigest, ::testing::ValuesIn(kPackages));

} // namespace
