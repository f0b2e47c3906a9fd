// Writes the editor's icons into Data/Textures/: the content browser's file.png and folder-icon.png,
// and the scene view's toolbar and tool icons (play, Stop, FullScreen, History, Drag, Transform,
// Resize, Rotate, Work, Fly). Build and run with tools/textures/gen-textures.sh.
//
// The browser shows its icons mirrored left to right, so each of its icons is drawn mirrored here:
// the folder's tab and the page's folded corner end up on the usual sides. The scene view shows its
// icons as they are, light on its dark bars.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kSize = 128;

struct Colour {
    unsigned r, g, b, a;
};

struct Icon {
    std::vector<unsigned char> rgba = std::vector<unsigned char>(kSize * kSize * 4, 0);

    void Set(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize)
            return;
        unsigned char* p = &rgba[(static_cast<size_t>(y) * kSize + x) * 4];
        p[0] = static_cast<unsigned char>(c.r);
        p[1] = static_cast<unsigned char>(c.g);
        p[2] = static_cast<unsigned char>(c.b);
        p[3] = static_cast<unsigned char>(c.a);
    }

    // A filled rectangle with rounded corners of radius r; `edge` draws its outline of width w.
    void RoundRect(int x0, int y0, int x1, int y1, float r, Colour fill, Colour edge, float w) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float cx = std::clamp(static_cast<float>(x), x0 + r, x1 - r);
                const float cy = std::clamp(static_cast<float>(y), y0 + r, y1 - r);
                const float d = std::hypot(x - cx, y - cy);
                if (d > r)
                    continue;
                const bool border = d > r - w || x < x0 + w || x > x1 - w || y < y0 + w || y > y1 - w;
                Set(x, y, border ? edge : fill);
            }
    }

    // Everything within `half` pixels of the segment (x0, y0)-(x1, y1).
    void Line(float x0, float y0, float x1, float y1, float half, Colour c) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float length2 = dx * dx + dy * dy;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float t = length2 > 0.0f ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0.0f;
                t = std::clamp(t, 0.0f, 1.0f);
                if (std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= half)
                    Set(x, y, c);
            }
    }

    // A ring of radius r and half-width `half`, from angle a0 to a1 (radians, y downwards).
    void Arc(float cx, float cy, float r, float half, float a0, float a1, Colour c) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float d = std::hypot(x - cx, y - cy);
                float a = std::atan2(y - cy, x - cx);
                if (a < a0)
                    a += 6.2831853f;
                if (std::fabs(d - r) <= half && a >= a0 && a <= a1)
                    Set(x, y, c);
            }
    }

    // The filled triangle (x0, y0), (x1, y1), (x2, y2).
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Colour c) {
        auto side = [](float ax, float ay, float bx, float by, float px, float py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float a = side(x0, y0, x1, y1, x, y), b = side(x1, y1, x2, y2, x, y),
                            d = side(x2, y2, x0, y0, x, y);
                if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0))
                    Set(x, y, c);
            }
    }

    // An arrow from (x0, y0) to a head at (x1, y1).
    void Arrow(float x0, float y0, float x1, float y1, float half, float head, Colour c) {
        const float length = std::hypot(x1 - x0, y1 - y0);
        const float ux = (x1 - x0) / length, uy = (y1 - y0) / length;
        const float bx = x1 - ux * head, by = y1 - uy * head;
        Line(x0, y0, bx, by, half, c);
        Triangle(x1, y1, bx - uy * head * 0.6f, by + ux * head * 0.6f, bx + uy * head * 0.6f, by - ux * head * 0.6f, c);
    }

    bool Save(const std::string& folder, const std::string& name) const {
        const std::string path = folder + "/" + name + ".png";
        if (stbi_write_png(path.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4) == 0) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return false;
        }
        std::printf("wrote %s (%dx%d)\n", path.c_str(), kSize, kSize);
        return true;
    }
};

// A page with its top corner folded over and a few lines of text.
Icon File() {
    Icon icon;
    const Colour paper{246, 246, 242, 255};
    const Colour edge{96, 100, 110, 255};
    const Colour fold{206, 210, 218, 255};
    const Colour line{150, 156, 170, 255};
    const int left = 24, right = 104, top = 10, bottom = 118, corner = 28;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            // The fold cuts the top-left corner (shown top-right).
            const int intoCorner = (left + corner - x) + (top + corner - y);
            if (x < left + corner && y < top + corner && intoCorner > corner)
                continue;
            const bool border = x < left + 3 || x > right - 3 || y < top + 3 || y > bottom - 3 ||
                                (x < left + corner && y < top + corner && intoCorner > corner - 4);
            icon.Set(x, y, border ? edge : paper);
        }
    // The folded flap.
    for (int y = top; y < top + corner; ++y)
        for (int x = left; x < left + corner; ++x) {
            const int intoCorner = (left + corner - x) + (top + corner - y);
            if (intoCorner <= corner) {
                const bool border = x < left + 3 || y > top + corner - 4 || intoCorner > corner - 3;
                icon.Set(x, y, border ? edge : fold);
            }
        }
    for (int row = 0; row < 5; ++row) {
        const int y = top + corner + 14 + row * 14;
        const int end = right - 14 - (row % 2) * 18;
        for (int t = 0; t < 4; ++t)
            for (int x = left + 14; x <= end; ++x)
                icon.Set(x, y + t, line);
    }
    return icon;
}

// A folder: the back with its tab, and the front flap a little lower.
Icon Folder() {
    Icon icon;
    const Colour back{214, 160, 52, 255};
    const Colour front{244, 196, 84, 255};
    const Colour edge{150, 104, 24, 255};
    // The tab sits on the right here (shown on the left).
    icon.RoundRect(70, 18, 118, 40, 6.0f, back, edge, 3.0f);
    icon.RoundRect(8, 30, 118, 112, 8.0f, back, edge, 3.0f);
    icon.RoundRect(8, 46, 118, 112, 8.0f, front, edge, 3.0f);
    return icon;
}

const Colour kLight{236, 236, 236, 255};
const Colour kRed{214, 72, 72, 255};
const Colour kGreen{92, 200, 110, 255};
const Colour kBlue{96, 150, 236, 255};

// A triangle pointing right.
Icon Play() {
    Icon icon;
    icon.Triangle(36, 22, 36, 106, 106, 64, kLight);
    return icon;
}

Icon Stop() {
    Icon icon;
    icon.RoundRect(30, 30, 98, 98, 6.0f, kLight, kLight, 1.0f);
    return icon;
}

// Four corner brackets.
Icon FullScreen() {
    Icon icon;
    const float lo = 18, hi = 110, arm = 34, half = 6;
    for (float x : {lo, hi})
        for (float y : {lo, hi}) {
            const float inX = x == lo ? arm : -arm, inY = y == lo ? arm : -arm;
            icon.Line(x, y, x + inX, y, half, kLight);
            icon.Line(x, y, x, y + inY, half, kLight);
        }
    return icon;
}

// A clock face with its hands.
Icon History() {
    Icon icon;
    icon.Arc(64, 64, 46, 5, -3.1415927f, 3.1415927f, kLight);
    icon.Line(64, 64, 64, 32, 5, kLight);
    icon.Line(64, 64, 88, 76, 5, kLight);
    return icon;
}

// Arrows in all four directions: the view moves with the mouse.
Icon Drag() {
    Icon icon;
    icon.Arrow(64, 64, 64, 12, 5, 20, kLight);
    icon.Arrow(64, 64, 64, 116, 5, 20, kLight);
    icon.Arrow(64, 64, 12, 64, 5, 20, kLight);
    icon.Arrow(64, 64, 116, 64, 5, 20, kLight);
    return icon;
}

// The translate gizmo: a red x arrow, a green y arrow and the free square.
Icon Transform() {
    Icon icon;
    icon.Arrow(28, 100, 116, 100, 5, 22, kRed);
    icon.Arrow(28, 100, 28, 12, 5, 22, kGreen);
    icon.RoundRect(28, 62, 66, 100, 2.0f, Colour{96, 150, 236, 150}, kBlue, 4.0f);
    return icon;
}

// The scale gizmo: a box with handles on its axes and a square at the centre.
Icon Resize() {
    Icon icon;
    icon.Line(24, 104, 100, 104, 5, kRed);
    icon.RoundRect(92, 94, 114, 114, 2.0f, kRed, kRed, 1.0f);
    icon.Line(24, 104, 24, 28, 5, kGreen);
    icon.RoundRect(14, 14, 34, 36, 2.0f, kGreen, kGreen, 1.0f);
    icon.RoundRect(16, 96, 32, 112, 2.0f, kLight, kLight, 1.0f);
    icon.Arrow(44, 84, 98, 30, 5, 22, kLight);
    return icon;
}

// A ring with an arrow head: turning about the axis out of the screen.
Icon Rotate() {
    Icon icon;
    icon.Arc(64, 64, 42, 6, -2.6f, 2.2f, kBlue);
    icon.Triangle(28, 20, 46, 52, 14, 50, kBlue);
    return icon;
}

// A spanner: the work mode with its gizmos.
Icon Work() {
    Icon icon;
    icon.Line(36, 92, 80, 48, 9, kLight);
    icon.Arc(90, 38, 20, 8, -2.3f, 2.3f, kLight);
    icon.Arc(36, 92, 10, 6, -3.1415927f, 3.1415927f, kLight);
    return icon;
}

// A paper plane: the fly mode.
Icon Fly() {
    Icon icon;
    icon.Triangle(12, 60, 116, 16, 56, 80, kLight);
    icon.Triangle(56, 80, 116, 16, 76, 112, Colour{190, 190, 190, 255});
    return icon;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    struct Named {
        Icon (*make)();
        const char* name;
    };
    const Named icons[] = {{File, "file"},         {Folder, "folder-icon"},   {Play, "play"},
                           {Stop, "Stop"},         {FullScreen, "FullScreen"}, {History, "History"},
                           {Drag, "Drag"},         {Transform, "Transform"},  {Resize, "Resize"},
                           {Rotate, "Rotate"},     {Work, "Work"},            {Fly, "Fly"}};
    bool ok = true;
    for (const Named& icon : icons)
        ok = icon.make().Save(folder, icon.name) && ok;
    return ok ? 0 : 1;
}
