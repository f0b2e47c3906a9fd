#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "../graphics/GraphicsFixture_gl.h"
#include "HudLayers.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/pools/ManaPool.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"
#include "game/hud/UIFunction.h"

namespace {

using hudtest::AddComponent;
using hudtest::AddEntity;
using hudtest::AddLayer;

// The pixels of one colour on screen: their bounding box and count.
struct Found {
    int left = std::numeric_limits<int>::max();
    int right = -1;
    int bottom = std::numeric_limits<int>::max();
    int top = -1;
    int count = 0;
    int Width() const { return right - left + 1; }
    float CentreY() const { return (bottom + top) / 2.0f; }
};

template <class Match>
Found Find(const std::vector<glm::vec4>& pixels, int width, Match match) {
    Found found;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!match(pixels[i]))
            continue;
        const int x = static_cast<int>(i % static_cast<size_t>(width));
        const int y = static_cast<int>(i / static_cast<size_t>(width));
        found.left = std::min(found.left, x);
        found.right = std::max(found.right, x);
        found.bottom = std::min(found.bottom, y);
        found.top = std::max(found.top, y);
        ++found.count;
    }
    return found;
}

bool ManaBlue(const glm::vec4& p) { return p.b > 0.5f && p.r < 0.35f && p.g < 0.7f; }
bool TextYellow(const glm::vec4& p) { return p.r > 0.8f && p.g > 0.8f && p.b < 0.3f; }

// The game's two layers over a real frame: a player with mana in the main-game layer; in a UI
// layer the shipped mana bar art as a HUD bar and a yellow text line above it, both UI draws, which
// the frame draws through the UI camera after the scene.
// The test window is 64 by 64 pixels: at the UI camera's zoom of 0.3 it shows 19.2 units across.
class HudDrawGL : public qwtest::GraphicsGL {
protected:
    void SetUp() override {
        GraphicsGL::SetUp();
        if (HasFatalFailure())
            return;
        UIFunction::Instance();
        UIFunction::Init();
        cameras.AddCamera("default", glm::vec2(400.0f, -120.0f), 0.0f, glm::vec2(1.0f, 1.0f));
        cameras.AddCamera("uiCam", glm::vec2(0.0f, 0.0f), 0.0f, glm::vec2(1.0f, 1.0f));
        cameras.Update();

        field = AddLayer(scenes, "Field", true);
        ui = AddLayer(scenes, "HUD UI", false);
        const unsigned player = AddEntity(field, "Player");
        mana = &AddComponent<ManaPool>(field, player, R"({"Max": 100, "Start": 100})");

        bar = AddEntity(ui, "ManaBar");
        AddComponent<Transform>(ui, bar, R"({"ScaleX": 16, "ScaleY": 2})");
        AddComponent<Sprite>(ui, bar, R"({"Texture": "HUD_ManaBar", "IsUI": true, "Light": false, "UILayer": 2})");
        AddComponent<UIDisplay>(ui, bar, R"({"XOffset": 0, "YOffset": -4, "UpdateFunc": "UpdatePlayerManaBar"})");

        label = AddEntity(ui, "Label");
        AddComponent<Transform>(ui, label, R"({"ScaleX": 1, "ScaleY": 1})");
        AddComponent<Sprite>(ui, label, R"({"IsUI": true, "Hide": true, "UILayer": 3})");
        AddComponent<TextManager>(ui, label, R"({"Text": "HUD", "Scale": [5, 5], "Tint": [1, 1, 0, 1]})");
        AddComponent<UIDisplay>(ui, label, R"({"XOffset": 0, "YOffset": 3})");
        ui->GetECS()->Init();
    }
    void TearDown() override {
        scenes.Shutdown();
        sources.Shutdown();
        GraphicsGL::TearDown();
    }

    // One frame of the UI layer through the graphics module; gives the screen.
    std::vector<glm::vec4> Frame() {
        gfx.BeginRender();
        sources.Update();
        ui->GetECS()->Update();
        ui->GetECS()->Draw();
        gfx.EndRender();
        glFinish();
        return qwtest::ReadScreen();
    }
    // Frames until the bar's and the font's textures are on the card.
    void Settle() {
        Sprite& sprite = ui->GetECS()->GetComponent<Sprite>(bar);
        auto* font = sources.GetSpriteSource("Font_Sheet", 16, 6);
        for (int i = 0; i < 2000; ++i) {
            Frame();
            if (sprite.GetSpriteSource()->GetTexture()->GetWidth() > 0 && font->GetTexture()->GetWidth() > 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "textures not loaded";
    }

    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
    QWSceneManager& scenes = engine.Add<QWSceneManager>();
    Scene* field = nullptr;
    Scene* ui = nullptr;
    ManaPool* mana = nullptr;
    unsigned bar = 0;
    unsigned label = 0;
};

// The bar and the text line reach the screen; at half the mana the bar is half as long and keeps
// its left end; the text stands above the bar.
TEST_F(HudDrawGL, BarAndTextAppearThroughTheUICamera) {
    Settle();
    const int width = qwtest::WindowSize().x;
    const auto full = Frame();
    const Found fullBar = Find(full, width, ManaBlue);
    const Found text = Find(full, width, TextYellow);
    ASSERT_GT(fullBar.count, 0);
    ASSERT_GT(text.count, 0);
    EXPECT_GT(text.CentreY(), fullBar.top);
    EXPECT_LT(text.Width(), fullBar.Width());

    mana->PoolCurr() = 50.0f;
    const Found halfBar = Find(Frame(), width, ManaBlue);
    ASSERT_GT(halfBar.count, 0);
    EXPECT_NEAR(halfBar.left, fullBar.left, 1);
    EXPECT_NEAR(halfBar.Width(), fullBar.Width() / 2.0f, 2.0f);
    EXPECT_NEAR(halfBar.count, fullBar.count / 2.0f, fullBar.count * 0.05f);

    // Without text nothing yellow is drawn.
    ui->GetECS()->GetComponent<TextManager>(label).UpdateText("");
    EXPECT_EQ(Find(Frame(), width, TextYellow).count, 0);
}

} // namespace
