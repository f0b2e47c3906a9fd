// Writes the particle editor's backdrop texture into Data/Textures/: a plain white square that the
// preview's two backdrops tint (dark, and white). Build and run with tools/textures/gen-textures.sh.
#include <string>

#include "Canvas.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    canvas::Image image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.Blend(x, y, {1.0f, 1.0f, 1.0f}, 1.0f);
    return image.Save(folder, "ParticleEditorBackdrop") ? 0 : 1;
}
