/*
 * Holds a sheet's grid and finds the texture offset of a frame.
 */
#include "graphics/SpriteSource.h"

#include <algorithm>
#include <cstring>

#include "graphics/Texture.h"

SpriteSource::SpriteSource() = default;

SpriteSource::SpriteSource(int cols, int rows, Texture* texture)
    : mName("~default~"), mRows(std::max(rows, 1)), mCols(std::max(cols, 1)), mTexture(texture) {
    std::strncpy(mLabel, "default", sizeof(mLabel) - 1);
}

SpriteSource::~SpriteSource() { delete mTexture; }

// With 4 columns and 2 rows, frame 6 gives u = 2 / 4 = 0.5 and v = 1 / 2 + 1 = 1.5.
void SpriteSource::GetUV(int frame, float* u, float* v) const {
    const int cols = std::max(mCols, 1);
    const int rows = std::max(mRows, 1);
    *u = static_cast<float>(frame % cols) / static_cast<float>(cols);
    *v = static_cast<float>(frame / cols) / static_cast<float>(rows) + 1.0f;
}
