// Writes the menu textures the engine loads from Data/Textures/: the plain panel that menu
// backdrops tint. Build and run with tools/textures/gen-textures.sh.
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    // White and opaque: the sprite's tint gives the colour and how much it dims what lies below.
    const int size = 16;
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4, 255);
    const std::string path = folder + "/Menu_Backdrop.png";
    if (stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", path.c_str(), size, size);
    return 0;
}
