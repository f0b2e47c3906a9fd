#pragma once
// The whole game in a window on the shipped content, switched to a package through the load screen,
// every frame 1/60 s of a clock of its own and the random source seeded, so that every run draws the
// same frames; and what a test reads back from the window.
#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "../../launcher/Modules.h"
#include "../core/TestHome.h"
#include "audio/SoundOutput.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControllerInput.h"
#include "core/QWEngine.h"
#include "core/Random.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"

namespace qwtest {

// What a scripted run of the window plays on, for as long as it lives: the given keyboard and mouse
// and sound output in their slots, and textures decoded where they are asked for, not on the system
// module's workers, so that a frame never shows a texture whose decode is still running, however busy
// the machine is.
class ScriptedDevices {
public:
    ScriptedDevices(InputBackend& input, SoundOutput& sound) {
        InputBackend::slot.Install(&input);
        SoundOutput::slot.Install(&sound);
        workerDecodes = std::exchange(QWSys::texturesOnWorkers, false);
        Texture::SetTaskRunner([](std::function<void()> decode) { decode(); });
    }
    ~ScriptedDevices() {
        Texture::SetTaskRunner(nullptr);
        QWSys::texturesOnWorkers = workerDecodes;
        SoundOutput::slot.Reset();
        InputBackend::slot.Reset();
        QWControllerInput::ResetForTests();
        Input::ResetForTests();
    }
    ScriptedDevices(const ScriptedDevices&) = delete;
    ScriptedDevices& operator=(const ScriptedDevices&) = delete;

private:
    bool workerDecodes = true;
};

class GameWindow {
public:
    // Switched to `package` and settled for `settle` frames, with the content read from `folder`.
    GameWindow(const std::string& package, int windowWidth, int windowHeight, int settle = 120,
               const std::string& folder = SourceDir())
        : width(windowWidth), height(windowHeight), cwd(folder) {
        QWEngine::ClearRegistryForTests();
        QWEngine::editor = false;
        sClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource(&Clock);
        RegisterModules(engine, [&]<class T>() -> Module* {
            modules.push_back(std::make_unique<T>());
            return modules.back().get();
        });
        Printing([&] { Start(package, settle); });
    }
    ~GameWindow() {
        if (started)
            Printing([&] { engine.Shutdown(); });
        QWEngine::ClearRegistryForTests();
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    void Frame() {
        sClock += 1.0 / 60.0;
        Printing([&] { engine.Update(0.0f); });
    }

    // What the game printed since the window opened or since the last call. Only the game's own calls
    // are captured: what the test prints, gtest's messages among it, goes out as it comes.
    std::string TakeConsole() { return std::exchange(console, std::string()); }

    // The last frame's pixels, RGBA, rows from the top.
    std::vector<unsigned char> Pixels() const {
        std::vector<unsigned char> rows(static_cast<size_t>(width * height * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<unsigned char> pixels(rows.size());
        const size_t stride = static_cast<size_t>(width * 4);
        for (int y = 0; y < height; ++y)
            std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                        pixels.data() + static_cast<size_t>(y) * stride);
        return pixels;
    }

    const int width;
    const int height;
    TestHome home;
    ScopedCwd cwd;
    IEngine& engine = QWEngine::Instance();
    std::vector<std::unique_ptr<Module>> modules;
    bool started = false;
    bool ready = false;

private:
    void Start(const std::string& package, int settle) {
        QWSysInitInfo info;
        info.width = width;
        info.height = height;
        if (engine.Get<QWSys>()->InitWindow(&info) != 1) {
            ADD_FAILURE() << qwtest::kNoContext;
            return;
        }
        engine.Init();
        started = true;
        Random::Seed(7);
        QWSceneManager* scenes = engine.Get<QWSceneManager>();
        scenes->SwitchScene(package, false, -1.0f);
        for (int i = 0; i < 900 && scenes->SwitchPending(); ++i)
            Frame();
        for (int i = 0; i < settle; ++i)
            Frame();
        int shownWidth = 0, shownHeight = 0;
        glfwGetFramebufferSize(engine.Get<QWSys>()->Window(), &shownWidth, &shownHeight);
        ready = !scenes->SwitchPending() && shownWidth == width && shownHeight == height;
    }
    // Runs `call` with the standard output captured into the console; a call inside another (a frame
    // of the start-up) is captured by the outer one.
    template <class Call>
    void Printing(Call&& call) {
        if (capturing) {
            call();
            return;
        }
        capturing = true;
        testing::internal::CaptureStdout();
        call();
        console += testing::internal::GetCapturedStdout();
        capturing = false;
    }

    std::string console;
    bool capturing = false;
    static double Clock() { return sClock; }
    static inline double sClock = 0.0;
};

// The mean of the colour channels (0 to 255) over the middle half of a 64-unit map cell, as the window
// shows it: `view` takes a world point to pixels from the window's centre. -1 when the cell is out of
// the window.
inline double CellBrightness(const std::vector<unsigned char>& pixels, int width, int height, const glm::mat4& view,
                             glm::vec2 centre) {
    const glm::vec4 middle = view * glm::vec4(centre, 0.0f, 1.0f);
    const glm::vec4 corner = view * glm::vec4(centre + glm::vec2(16.0f), 0.0f, 1.0f);
    const int half = std::max(1, static_cast<int>(std::abs(corner.x - middle.x)));
    const int x0 = static_cast<int>(width / 2 + middle.x);
    const int y0 = static_cast<int>(height / 2 - middle.y); // rows from the top
    double sum = 0.0;
    int count = 0;
    for (int y = std::max(0, y0 - half); y < std::min(height, y0 + half); ++y)
        for (int x = std::max(0, x0 - half); x < std::min(width, x0 + half); ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            sum += pixels[at] + pixels[at + 1] + pixels[at + 2];
            count += 3;
        }
    return count != 0 ? sum / count : -1.0;
}

// The share of a credits line's text, as the window shows it, that is drawn in near white. The line
// stands in the credits' own units, y up from the window's centre, which a 1920-pixel-wide window
// shows one to one and a narrower one scaled down with its width. -1 while the line is not wholly in
// view.
inline double LitShare(const std::vector<unsigned char>& pixels, int width, int height, Transform& at, Sprite& text) {
    const float scale = static_cast<float>(width) / 1920.0f;
    const float w = at.Scale().x * scale, h = at.Scale().y * scale;
    const float x = at.Translation().x * scale, y = at.Translation().y * scale;
    const float half = static_cast<float>(text.Text().size()) * w * 0.25f;
    const int x0 = static_cast<int>(width / 2 + x - half);
    const int x1 = static_cast<int>(width / 2 + x + half);
    const int y0 = static_cast<int>(height / 2 - y - h / 2);
    const int y1 = static_cast<int>(height / 2 - y + h / 2);
    if (x0 < 0 || y0 < 0 || x1 > width || y1 > height)
        return -1.0;
    int lit = 0, all = 0;
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column) {
            const unsigned char* p = &pixels[(static_cast<size_t>(row) * width + column) * 4];
            lit += p[0] >= 200 && p[1] >= 200 && p[2] >= 150;
            ++all;
        }
    return all != 0 ? static_cast<double>(lit) / all : 0.0;
}

// With the credits package up in `game`: the credits run until the game switches away (40 seconds at
// most), the window read back every half second, and every line of them must have been drawn in
// near white where it stood as it rose through the window.
inline void ExpectCreditsDrawn(GameWindow& game) {
    auto* scenes = game.engine.Get<QWSceneManager>();
    ASSERT_EQ(scenes->GetCurrent(), "Credits");
    Scene* roll = scenes->GetScene("Credits Roll");
    ASSERT_NE(roll, nullptr);
    ECS& lines = *roll->GetECS();
    std::vector<unsigned> ids;
    lines.EManager().ListedIds(ids);
    ASSERT_GE(ids.size(), 9u);
    std::vector<std::string> texts;
    for (unsigned id : ids)
        texts.push_back(lines.EManager().GetNameByID(id) + " \"" + lines.GetComponent<Sprite>(id).Text() + "\"");
    // The most of its text each line showed at a check.
    std::vector<double> shown(ids.size(), -1.0);
    for (int i = 0; i < 60 * 40 && scenes->GetCurrent() == "Credits" && !scenes->SwitchPending(); ++i) {
        game.Frame();
        if (i % 30 != 0)
            continue;
        const std::vector<unsigned char> pixels = game.Pixels();
        for (size_t k = 0; k < ids.size(); ++k)
            if (lines.EManager().EntityExists(ids[k]) && !lines.EntityIsDestroyed(ids[k]))
                shown[k] =
                    std::max(shown[k], LitShare(pixels, game.width, game.height, lines.GetComponent<Transform>(ids[k]),
                                                lines.GetComponent<Sprite>(ids[k])));
    }
    for (size_t k = 0; k < ids.size(); ++k)
        EXPECT_GT(shown[k], 0.05) << texts[k] << " was not drawn where it stood";
}

} // namespace qwtest
