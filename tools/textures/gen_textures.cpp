// Writes the placeholder textures the engine loads from Data/Textures/.
// Build and run with tools/textures/gen-textures.sh.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop
#include <stb_image_write.h>

namespace {

struct Image {
    int width, height;
    std::vector<unsigned char> rgba;

    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    void Set(int x, int y, unsigned r, unsigned g, unsigned b, unsigned a) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = static_cast<unsigned char>(r);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(b);
        p[3] = static_cast<unsigned char>(a);
    }

    bool Save(const std::string& folder, const std::string& name) const {
        const std::string path = folder + "/" + name + ".png";
        if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return false;
        }
        std::printf("wrote %s (%dx%d)\n", path.c_str(), width, height);
        return true;
    }
};

// White frame, 2 pixels wide, clear inside: the outline of square colliders.
Image DebugRect() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x < 2 || y < 2 || x >= 62 || y >= 62)
                img.Set(x, y, 255, 255, 255, 255);
    return img;
}

// White ring touching the edges: the outline of circle colliders.
Image DebugCircle() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            const float a = std::clamp(1.0f - std::fabs(d - 31.0f) / 1.5f, 0.0f, 1.0f);
            if (a > 0.0f)
                img.Set(x, y, 255, 255, 255, static_cast<unsigned>(a * 255.0f));
        }
    return img;
}

// Soft dark ellipse drawn under characters.
Image Shadow() {
    Image img(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (x + 0.5f - 32.0f) / 32.0f;
            const float dy = (y + 0.5f - 16.0f) / 16.0f;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            img.Set(x, y, 0, 0, 0, static_cast<unsigned>(a * a * 200.0f));
        }
    return img;
}

// Draws `text` with the stb easy font, each font pixel `sx` by `sy` image pixels, clipped to the
// `clipWidth` x `clipHeight` box at (left, top).
void DrawText(Image& img, int left, int top, int clipWidth, int clipHeight, const char* text, float sx, float sy,
              unsigned char r, unsigned char g, unsigned char b) {
    static char buffer[64 * 1024];
    unsigned char colour[4] = {255, 255, 255, 255};
    const int quads = stb_easy_font_print(0, 0, const_cast<char*>(text), colour, buffer, sizeof(buffer));
    struct Vertex {
        float x, y, z;
        unsigned char c[4];
    };
    const auto* v = reinterpret_cast<const Vertex*>(buffer);
    for (int q = 0; q < quads; ++q) {
        const Vertex* quad = v + q * 4;
        const int x0 = static_cast<int>(std::lround(quad[0].x * sx)), y0 = static_cast<int>(std::lround(quad[0].y * sy));
        const int x1 = static_cast<int>(std::lround(quad[2].x * sx)), y1 = static_cast<int>(std::lround(quad[2].y * sy));
        for (int y = std::max(y0, 0); y < std::min(y1, clipHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, clipWidth); ++x)
                img.Set(left + x, top + y, r, g, b, 255);
    }
}

// Printable ASCII from 32 to 127, row by row, 16 columns by 6 rows of 32 x 32 cells, white glyphs.
// Each pixel of the easy-font glyph becomes a block of 2 x 3 sheet pixels, so no stroke is merged
// with or dropped from its neighbour (a fractional scale turned the diagonal of "N" into the middle of
// an "M"). Text is laid out at half a cell per character, so each glyph keeps to the middle half of its
// cell: glyphs of up to 8 by 10 font pixels, 16 by 30 here, from 2 pixels below the cell's top.
constexpr int kFontCell = 32;
constexpr int kFontLeft = 8, kFontTop = 2;
constexpr int kFontBlockX = 2, kFontBlockY = 3;

Image FontSheet() {
    Image img(16 * kFontCell, 6 * kFontCell);
    static char buffer[64 * 1024];
    unsigned char colour[4] = {255, 255, 255, 255};
    struct Vertex {
        float x, y, z;
        unsigned char c[4];
    };
    for (int code = 32; code < 128; ++code) {
        const int cell = code - 32;
        char text[2] = {static_cast<char>(code), 0};
        const int quads = stb_easy_font_print(0, 0, text, colour, buffer, sizeof(buffer));
        const auto* v = reinterpret_cast<const Vertex*>(buffer);
        const int left = (cell % 16) * kFontCell + kFontLeft, top = (cell / 16) * kFontCell + kFontTop;
        for (int q = 0; q < quads; ++q) {
            const Vertex* quad = v + q * 4;
            // Easy-font quads lie on whole font pixels.
            for (int fy = static_cast<int>(quad[0].y); fy < static_cast<int>(quad[2].y); ++fy)
                for (int fx = static_cast<int>(quad[0].x); fx < static_cast<int>(quad[2].x); ++fx)
                    for (int by = 0; by < kFontBlockY; ++by)
                        for (int bx = 0; bx < kFontBlockX; ++bx)
                            img.Set(left + fx * kFontBlockX + bx, top + fy * kFontBlockY + by, 255, 255, 255, 255);
        }
    }
    return img;
}

// A first character sheet: 4 columns by 2 rows of 64 x 64 frames, each a coloured figure with its number.
Image PlayerSheet() {
    Image img(4 * 64, 2 * 64);
    for (int frame = 0; frame < 8; ++frame) {
        const int left = (frame % 4) * 64, top = (frame / 4) * 64;
        const int sway = (frame % 4) * 2 - 3;
        for (int y = 8; y < 60; ++y)
            for (int x = 20; x < 44; ++x) {
                const bool head = y < 24 && std::hypot(x - 32.0f - sway, y - 16.0f) < 8.0f;
                const bool body = y >= 24 && x >= 22 + sway && x < 42 + sway;
                if (head || body)
                    img.Set(left + x, top + y, frame < 4 ? 60 : 200, 120, frame < 4 ? 220 : 80, 255);
            }
        const std::string label = std::to_string(frame);
        DrawText(img, left + 28, top + 34, 16, 20, label.c_str(), 2.0f, 2.0f, 255, 255, 255);
    }
    return img;
}

// A wooden crate: planked face, dark frame and a diagonal brace.
Image Crate() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool frame = x < 6 || y < 6 || x >= 58 || y >= 58;
            const bool brace = std::abs(x - y) < 5 && !frame;
            const bool seam = !frame && !brace && (y - 6) % 13 == 12;
            if (frame || brace)
                img.Set(x, y, 110, 70, 35, 255);
            else if (seam)
                img.Set(x, y, 90, 55, 25, 255);
            else
                img.Set(x, y, 170, 118, 60, 255);
        }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    bool ok = true;
    ok = DebugRect().Save(folder, "debugRect") && ok;
    ok = DebugCircle().Save(folder, "debugCircle") && ok;
    ok = Shadow().Save(folder, "Shadow") && ok;
    ok = FontSheet().Save(folder, "Font_Sheet") && ok;
    ok = PlayerSheet().Save(folder, "Player") && ok;
    ok = Crate().Save(folder, "Crate") && ok;
    return ok ? 0 : 1;
}
