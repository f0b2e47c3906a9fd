// Every glyph of the shipped pixel font, drawn through a real frame and read back from the screen,
// against the glyph it is meant to be: the easy font's own bitmap, each of its pixels a block of 2 x 3
// sheet pixels in the middle half of a 32-pixel cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "../graphics/GraphicsFixture_gl.h"
#include "HudLayers.h"
#include "ecs/Transform.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "scene/QWSceneManager.h"
#include "ui/TextManager.h"

namespace {

using hudtest::AddComponent;
using hudtest::AddEntity;
using hudtest::AddLayer;

// A glyph's grid of font pixels: 16 columns (the whole cell, 4 left of the glyph's first) by 10 rows.
constexpr int kFirstColumn = -4, kColumns = 16, kRows = 10;
using Bitmap = std::vector<std::string>;

// The glyph as the easy font draws it: '#' where one of its quads covers the font pixel.
Bitmap Intended(char code) {
    static char buffer[16 * 1024];
    char text[2] = {code, 0};
    unsigned char colour[4] = {255, 255, 255, 255};
    const int quads = stb_easy_font_print(0, 0, text, colour, buffer, sizeof(buffer));
    struct Vertex {
        float x, y, z;
        unsigned char c[4];
    };
    const auto* v = reinterpret_cast<const Vertex*>(buffer);
    Bitmap glyph(kRows, std::string(kColumns, '.'));
    for (int q = 0; q < quads; ++q)
        for (int y = static_cast<int>(v[q * 4].y); y < static_cast<int>(v[q * 4 + 2].y); ++y)
            for (int x = static_cast<int>(v[q * 4].x); x < static_cast<int>(v[q * 4 + 2].x); ++x)
                if (y >= 0 && y < kRows && x - kFirstColumn >= 0 && x - kFirstColumn < kColumns)
                    glyph[static_cast<size_t>(y)][static_cast<size_t>(x - kFirstColumn)] = '#';
    return glyph;
}

std::string Show(const Bitmap& glyph) {
    std::string text;
    for (const std::string& row : glyph)
        text += row + "\n";
    return text;
}

// One text line of one glyph in a UI layer, its cell filling the 64-pixel test window: at the UI
// camera's zoom of 0.3 the window shows 19.2 units, and a one-glyph line's cell is centred a quarter
// of its width left of the entity.
class FontGlyphsGL : public qwtest::GraphicsGL {
protected:
    static constexpr float kCell = 19.2f;

    void SetUp() override {
        GraphicsGL::SetUp();
        if (HasFatalFailure())
            return;
        cameras.AddCamera("default", glm::vec2(0.0f, 0.0f), 0.0f, glm::vec2(1.0f, 1.0f));
        cameras.AddCamera("uiCam", glm::vec2(0.0f, 0.0f), 0.0f, glm::vec2(1.0f, 1.0f));
        cameras.Update();
        ui = AddLayer(scenes, "Font UI", false);
        label = AddEntity(ui, "Label");
        AddComponent<Transform>(ui, label,
                                R"({"PosX": )" + std::to_string(kCell / 4.0f) + R"(, "ScaleX": 1, "ScaleY": 1})");
        AddComponent<Sprite>(ui, label, R"({"IsUI": true, "Hide": true, "UILayer": 3})");
        AddComponent<TextManager>(ui, label,
                                  R"({"Text": "N", "Scale": [)" + std::to_string(kCell) + ", " + std::to_string(kCell) +
                                      R"(], "Tint": [1, 1, 1, 1]})");
        ui->GetECS()->Init();
    }
    void TearDown() override {
        scenes.Shutdown();
        sources.Shutdown();
        GraphicsGL::TearDown();
    }

    std::vector<glm::vec4> Frame() {
        gfx.BeginRender();
        sources.Update();
        ui->GetECS()->Update();
        ui->GetECS()->Draw();
        gfx.EndRender();
        glFinish();
        return qwtest::ReadScreen();
    }
    bool Settle() {
        auto* font = sources.GetSpriteSource("Font_Sheet", 16, 6);
        for (int i = 0; i < 2000; ++i) {
            Frame();
            if (font->GetTexture()->GetWidth() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The glyph on screen: each font pixel read at the centre of its block (2 x 3 sheet pixels, each
    // sheet pixel 2 x 2 screen pixels; the glyph starts 8 sheet pixels right of and 2 below the cell's
    // top-left corner; the screen's rows count from the bottom).
    Bitmap Drawn(char code) {
        ui->GetECS()->GetComponent<TextManager>(label).UpdateText(std::string(1, code));
        const std::vector<glm::vec4> screen = Frame();
        const int width = qwtest::WindowSize().x, height = qwtest::WindowSize().y;
        Bitmap glyph(kRows, std::string(kColumns, '.'));
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const int fx = column + kFirstColumn;
                const int x = 2 * (8 + 2 * fx) + 2, yFromTop = 2 * (2 + 3 * row) + 3;
                if (x < 0 || x >= width)
                    continue;
                const glm::vec4& p = screen[static_cast<size_t>((height - 1 - yFromTop) * width + x)];
                if (p.r > 0.5f && p.g > 0.5f && p.b > 0.5f)
                    glyph[static_cast<size_t>(row)][static_cast<size_t>(column)] = '#';
            }
        return glyph;
    }

    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
    QWSceneManager& scenes = engine.Add<QWSceneManager>();
    Scene* ui = nullptr;
    unsigned label = 0;
};

// Each of the 95 printable characters reads back as its bitmap; "N" has its diagonal, not the middle
// strokes of an "M".
TEST_F(FontGlyphsGL, EveryGlyphIsDrawnAsItsBitmap) {
    ASSERT_EQ(qwtest::WindowSize(), glm::ivec2(64, 64));
    ASSERT_TRUE(Settle()) << "the font's texture did not load";
    std::string wrong;
    for (char code = 32; code < 127; ++code) {
        const Bitmap drawn = Drawn(code);
        const Bitmap intended = Intended(code);
        EXPECT_EQ(drawn, intended) << "'" << code << "' drawn:\n" << Show(drawn) << "meant:\n" << Show(intended);
        if (drawn != intended)
            wrong += code;
    }
    EXPECT_EQ(wrong, "");
    EXPECT_NE(Drawn('N'), Intended('M'));
    EXPECT_EQ(Drawn('N'), Intended('N'));
}

// Glyphs are spaced by their width: in "within" the gap after each "i" is as wide as the gaps after
// "w", "t" and "h". The word is drawn with a font pixel one screen pixel wide; each gap is a run of
// screen columns without ink between two glyphs.
TEST_F(FontGlyphsGL, EveryGapOfAWordIsAsWideAsTheOthers) {
    ASSERT_EQ(qwtest::WindowSize(), glm::ivec2(64, 64));
    ASSERT_TRUE(Settle()) << "the font's texture did not load";
    ui->GetECS()->GetComponent<Transform>(label).Translation() = vector2D(0.0f, 0.0f);
    TextManager& text = ui->GetECS()->GetComponent<TextManager>(label);
    text.Scale(glm::vec2(kCell / 4.0f, kCell / 4.0f));
    text.UpdateText("within");
    const std::vector<glm::vec4> screen = Frame();
    const int width = qwtest::WindowSize().x, height = qwtest::WindowSize().y;
    std::string columns(static_cast<size_t>(width), '.');
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const glm::vec4& p = screen[static_cast<size_t>(y * width + x)];
            if (p.r > 0.5f && p.g > 0.5f && p.b > 0.5f)
                columns[static_cast<size_t>(x)] = '#';
        }
    // Six glyphs, each one run of inked columns, none cut by the window's edges.
    std::vector<int> gaps;
    int glyphs = 0;
    for (size_t x = 0; x < columns.size(); ++x) {
        if (columns[x] != '#' || (x > 0 && columns[x - 1] == '#'))
            continue;
        ++glyphs;
        const size_t end = columns.find('#', columns.find('.', x));
        if (end != std::string::npos)
            gaps.push_back(static_cast<int>(end - columns.find('.', x)));
    }
    ASSERT_EQ(glyphs, 6) << columns;
    ASSERT_EQ(columns.front(), '.') << columns;
    ASSERT_EQ(columns.back(), '.') << columns;
    ASSERT_EQ(gaps.size(), 5u) << columns;
    const auto [narrowest, widest] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_LE(*widest - *narrowest, 1) << columns;
}

} // namespace
