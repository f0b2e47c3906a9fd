#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Module.h"

class SpriteSource;

// Creates and caches sprite sheets by texture name and shape, owns them, and uploads their textures
// once their background decode has finished.
class QWSpriteSourceManager : public Module {
public:
    static std::string_view Name() { return "QWSpriteSourceManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // The sheet of "Data/Textures/<name>.png" cut into cols x rows, made on first request (its texture
    // then still decoding). Shapes below 1 count as 1. A name that is not a plain file name gives one
    // line and null.
    SpriteSource* GetSpriteSource(std::string name, int cols, int rows);
    // A sheet of that shape without a texture ("~default~"), made on first request.
    SpriteSource* GetBlankSpriteSource(int cols, int rows);

private:
    std::vector<SpriteSource*> mSources;
    // Kept apart, so that no texture name finds them.
    std::vector<SpriteSource*> mBlanks;
};
