// Writes the content browser's icons, file.png and folder-icon.png, into Data/Textures/.
// Build and run with tools/textures/gen-textures.sh.
//
// The browser shows its icons mirrored left to right, so each icon is drawn mirrored here: the
// folder's tab and the page's folded corner end up on the usual sides.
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

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    const bool ok = File().Save(folder, "file") && Folder().Save(folder, "folder-icon");
    return ok ? 0 : 1;
}
