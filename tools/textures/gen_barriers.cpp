// Writes the arena gates' textures: the skull post of a trap barrier (TrapBarrierSkull, 2 x 1 frames of
// 64 x 64: dark, lit) and the laser that fills a closed gate's column (TrapBarrierMiddle, 2 x 1 frames
// of 64 x 64, flickering). Build and run with tools/textures/gen-textures.sh.
#include <cmath>
#include <string>

#include "Canvas.h"

namespace {

using canvas::Colour;
using canvas::Image;
using canvas::Vec;

const Colour kOutline{0.08f, 0.07f, 0.10f};
const Colour kBone{0.78f, 0.74f, 0.64f};
const Colour kBoneShade{0.52f, 0.48f, 0.42f};
const Colour kIron{0.30f, 0.30f, 0.34f};
const Colour kEmber{1.0f, 0.25f, 0.18f};
const Colour kLaserCore{1.0f, 0.85f, 0.8f};

void SkullFrame(Image& img, int frame, bool lit) {
    const Vec o{frame * 64.0f, 0.0f};
    img.Clip(frame * 64, 0, frame * 64 + 64, 64);
    // The iron post the skull sits on.
    img.Capsule(o + Vec{32, 40}, o + Vec{32, 62}, 7.5f, kOutline);
    img.Capsule(o + Vec{32, 40}, o + Vec{32, 62}, 6.0f, kIron);
    // Cranium and jaw.
    img.Disc(o + Vec{32, 24}, 17.5f, kOutline);
    img.Disc(o + Vec{32, 24}, 16.0f, kBone);
    img.Capsule(o + Vec{24, 38}, o + Vec{40, 38}, 7.0f, kOutline);
    img.Capsule(o + Vec{24, 38}, o + Vec{40, 38}, 5.5f, kBoneShade);
    for (float x : {26.0f, 30.0f, 34.0f, 38.0f})
        img.Capsule(o + Vec{x, 35}, o + Vec{x, 41}, 0.7f, kOutline);
    // Eye sockets: dark, or burning.
    for (float x : {25.0f, 39.0f}) {
        img.Disc(o + Vec{x, 24}, 5.0f, kOutline);
        if (lit) {
            img.Glow(o + Vec{x, 24}, 12.0f, kEmber, 0.9f);
            img.Disc(o + Vec{x, 24}, 2.5f, kLaserCore);
        }
    }
    img.Polygon({o + Vec{30, 31}, o + Vec{34, 31}, o + Vec{32, 27}}, kOutline);
    img.Unclip();
}

void LaserFrame(Image& img, int frame, float width) {
    const Vec o{frame * 64.0f, 0.0f};
    img.Clip(frame * 64, 0, frame * 64 + 64, 64);
    img.Capsule(o + Vec{32, -8}, o + Vec{32, 72}, width + 6.0f, kEmber, 0.25f);
    img.Capsule(o + Vec{32, -8}, o + Vec{32, 72}, width, kEmber, 0.85f);
    img.Capsule(o + Vec{32, -8}, o + Vec{32, 72}, width * 0.4f, kLaserCore);
    img.Unclip();
}

Image Skull() {
    Image img(2 * 64, 64);
    SkullFrame(img, 0, false);
    SkullFrame(img, 1, true);
    return img;
}

Image Laser() {
    Image img(2 * 64, 64);
    LaserFrame(img, 0, 5.0f);
    LaserFrame(img, 1, 6.5f);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    bool ok = true;
    ok = Skull().Save(folder, "TrapBarrierSkull") && ok;
    ok = Laser().Save(folder, "TrapBarrierMiddle") && ok;
    return ok ? 0 : 1;
}
