#pragma once
#include <string>

class Texture;

// A sprite sheet: a texture cut into cols x rows equal frames, numbered row by row from the top left.
// Owns its texture. Rows and columns below 1 count as 1.
class SpriteSource {
public:
    SpriteSource();
    SpriteSource(int cols, int rows, Texture* texture);
    // Each source deletes its texture, so sources are not copied.
    SpriteSource(const SpriteSource&) = delete;
    SpriteSource& operator=(const SpriteSource&) = delete;
    ~SpriteSource();

    template <class Json>
    void Read(const Json&) {}

    // The texture offset of `frame`: u in [0, 1), v in [1, 2).
    void GetUV(int frame, float* u, float* v) const;

    Texture* GetTexture() const { return mTexture; }
    int GetRows() const { return mRows; }
    int GetCols() const { return mCols; }
    int FrameCount() const { return mCols * mRows; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    const char* GetLabel() const { return mLabel; }

private:
    char mLabel[32] = {};
    std::string mName;
    int mRows = 1;
    int mCols = 1;
    Texture* mTexture = nullptr;
};
