// Writes the menu textures the engine loads from Data/Textures/: the plain panel that menu
// backdrops tint. Build and run with tools/textures/gen-textures.sh.
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    // Black at 70% cover: drawn over the screen it dims what lies below. A sprite tint with a
    // non-zero alpha mixes in a colour of its own; the cover stays.
    const int size = 16;
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (size_t pixel = 0; pixel < static_cast<size_t>(size) * size; ++pixel)
        rgba[pixel * 4 + 3] = 180;
    const std::string path = folder + "/Menu_Backdrop.png";
    if (stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", path.c_str(), size, size);
    return 0;
}
