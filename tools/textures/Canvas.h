// Drawing helpers shared by the character and level-object generators: an RGBA image with
// "over" blending, soft-edged discs, capsules and polygons, and a PNG writer.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace canvas {

struct Colour {
    float r, g, b;
};

inline Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Colour Scale(Colour c, float s) { return {c.r * s, c.g * s, c.b * s}; }

struct Vec {
    float x, y;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }

// `p` turned by `angle` radians about `pivot` (y points down, so a positive angle turns clockwise).
inline Vec Rotate(Vec p, Vec pivot, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec d = p - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

// Distance from p to the segment a-b.
inline float SegmentDistance(Vec p, Vec a, Vec b) {
    const Vec ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0.0f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec q = a + ab * t;
    return std::hypot(p.x - q.x, p.y - q.y);
}

class Image {
public:
    Image(int w, int h) : mWidth(w), mHeight(h), mRgba(static_cast<size_t>(w) * h * 4, 0.0f) {}

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Lays `colour` with coverage `alpha` over what is there.
    void Blend(int x, int y, Colour colour, float alpha) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || alpha <= 0.0f)
            return;
        alpha = std::min(alpha, 1.0f);
        float* p = &mRgba[(static_cast<size_t>(y) * mWidth + x) * 4];
        const float out = alpha + p[3] * (1.0f - alpha);
        const float keep = p[3] * (1.0f - alpha);
        const float src[3] = {colour.r, colour.g, colour.b};
        for (int i = 0; i < 3; ++i)
            p[i] = out > 0.0f ? (src[i] * alpha + p[i] * keep) / out : 0.0f;
        p[3] = out;
    }

    // Multiplies the colour already drawn at a pixel, leaving its coverage.
    void Shade(int x, int y, float factor) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        float* p = &mRgba[(static_cast<size_t>(y) * mWidth + x) * 4];
        for (int i = 0; i < 3; ++i)
            p[i] *= factor;
    }

    // Multiplies the coverage already drawn inside a rectangle (fading a frame out).
    void Fade(int x0, int y0, int x1, int y1, float factor) {
        for (int y = std::max(0, y0); y < std::min(mHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(mWidth, x1); ++x)
                mRgba[(static_cast<size_t>(y) * mWidth + x) * 4 + 3] *= factor;
    }

    // Fills every pixel whose centre lies within `radius` of the segment a-b (a disc when a == b),
    // with a one-pixel soft edge. Only pixels inside the clip rectangle are touched.
    void Capsule(Vec a, Vec b, float radius, Colour colour, float alpha = 1.0f) {
        const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - radius - 1));
        const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + radius + 1));
        const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - radius - 1));
        const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + radius + 1));
        for (int y = std::max(y0, mClip[1]); y <= std::min(y1, mClip[3] - 1); ++y)
            for (int x = std::max(x0, mClip[0]); x <= std::min(x1, mClip[2] - 1); ++x) {
                const float d = SegmentDistance({x + 0.5f, y + 0.5f}, a, b);
                Blend(x, y, colour, alpha * std::clamp(radius + 0.5f - d, 0.0f, 1.0f));
            }
    }

    void Disc(Vec centre, float radius, Colour colour, float alpha = 1.0f) {
        Capsule(centre, centre, radius, colour, alpha);
    }

    // A soft glow: full at the centre, nothing at `radius`.
    void Glow(Vec centre, float radius, Colour colour, float strength) {
        const int x0 = static_cast<int>(centre.x - radius), x1 = static_cast<int>(centre.x + radius) + 1;
        const int y0 = static_cast<int>(centre.y - radius), y1 = static_cast<int>(centre.y + radius) + 1;
        for (int y = std::max(y0, mClip[1]); y <= std::min(y1, mClip[3] - 1); ++y)
            for (int x = std::max(x0, mClip[0]); x <= std::min(x1, mClip[2] - 1); ++x) {
                const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) / radius;
                Blend(x, y, colour, strength * std::pow(std::max(0.0f, 1.0f - d), 1.5f));
            }
    }

    // A convex or concave polygon, filled by the even-odd rule at pixel centres.
    void Polygon(const std::vector<Vec>& points, Colour colour, float alpha = 1.0f) {
        float top = 1e9f, bottom = -1e9f;
        for (const Vec& p : points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        for (int y = std::max(static_cast<int>(top), mClip[1]); y <= std::min(static_cast<int>(bottom), mClip[3] - 1);
             ++y) {
            const float cy = y + 0.5f;
            for (int x = mClip[0]; x < mClip[2]; ++x) {
                const float cx = x + 0.5f;
                bool inside = false;
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const Vec& pi = points[i];
                    const Vec& pj = points[j];
                    if ((pi.y > cy) != (pj.y > cy) && cx < (pj.x - pi.x) * (cy - pi.y) / (pj.y - pi.y) + pi.x)
                        inside = !inside;
                }
                if (inside)
                    Blend(x, y, colour, alpha);
            }
        }
    }

    // Drawing stays inside [x0, x1) x [y0, y1) until the clip is set again.
    void Clip(int x0, int y0, int x1, int y1) {
        mClip[0] = std::max(0, x0);
        mClip[1] = std::max(0, y0);
        mClip[2] = std::min(mWidth, x1);
        mClip[3] = std::min(mHeight, y1);
    }
    void Unclip() { Clip(0, 0, mWidth, mHeight); }

    bool Save(const std::string& folder, const std::string& name) const {
        std::vector<unsigned char> bytes(mRgba.size());
        for (size_t i = 0; i < mRgba.size(); ++i)
            bytes[i] = static_cast<unsigned char>(std::clamp(mRgba[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        const std::string path = folder + "/" + name + ".png";
        if (stbi_write_png(path.c_str(), mWidth, mHeight, 4, bytes.data(), mWidth * 4) == 0) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return false;
        }
        std::printf("wrote %s (%dx%d)\n", path.c_str(), mWidth, mHeight);
        return true;
    }

private:
    int mWidth, mHeight;
    std::vector<float> mRgba;
    int mClip[4] = {0, 0, mWidth, mHeight};
};

} // namespace canvas
