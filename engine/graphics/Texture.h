#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

// What one frame of a sheet holds, in texels of the whole texture (x to the right, y down from the
// image's first row): the smallest rectangle holding every texel that is not fully transparent
// (`hi` one past its last texel; empty when the frame is), and whether every texel of the frame is
// fully opaque; and the longest run of rows fully opaque across the whole frame (first row, one past
// the last; empty when no row is).
struct FrameCoverage {
    glm::ivec2 lo{0};
    glm::ivec2 hi{0};
    bool opaque = false;
    glm::ivec2 opaqueRows{0};

    bool Empty() const { return hi.x <= lo.x || hi.y <= lo.y; }
};

// A 2D texture made from a PNG file. The file is decoded on a background task and uploaded on the
// main thread by Validate (or getID). Without a current GL context the GL name is generated on first
// use. The GL name is never deleted. The decode also works out, for the sheet's grid of frames, what
// each frame holds (FrameCoverage), so that a draw can leave out what never shows.
class Texture {
public:
    // Runs a decode task in the background.
    using TaskRunner = std::function<void(std::function<void()>)>;
    // Installs the runner for later decodes; an empty one restores the built-in pool.
    static void SetTaskRunner(TaskRunner runner);

    Texture();
    explicit Texture(std::string_view path);
    // A sheet of `grid.x` columns and `grid.y` rows of equal frames (below 1 counts as 1).
    Texture(std::string_view path, glm::ivec2 grid);
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    Texture(Texture&&) = default;
    Texture& operator=(Texture&&) = default;
    ~Texture() = default;

    // The background decode.
    void Load();
    // Uploads a finished decode; does nothing before one has finished.
    void Validate();
    // Uploads a finished decode first, then returns the GL name.
    unsigned getID();
    // The GL name without uploading (made now when a context is current).
    unsigned GetName();

    void use(unsigned unit);
    void remove();
    void applyWFSettings();
    // With the texture bound: sets its minifying and magnifying filters, asking OpenGL only when they
    // differ from the ones it has. A magnifying filter of 0 leaves that one as it is.
    void UseFilters(unsigned minFilter, unsigned magFilter = 0);
    void SetDimensions(glm::uvec2 size);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetChannels() const { return mChannels; }
    // What frame `frame` of a grid of `cols` x `rows` holds, once the image is uploaded; null before,
    // for another grid than the texture's, or for a frame outside it.
    const FrameCoverage* Coverage(int cols, int rows, int frame) const;
    // Every texel of the uploaded image is fully opaque.
    bool Opaque() const { return mOpaque; }
    std::string GetPath() const { return mPath; }
    // True while a finished decode waits for its upload.
    bool IsDecoded() const;
    // Blocks until the decode task has run or was dropped by its pool.
    void WaitForDecode() const;

private:
    struct Decode;

    void Upload(bool mipmapped);

    unsigned mID = 0;
    std::string mPath;
    unsigned mWrapS = 0x2901; // GL_REPEAT
    unsigned mWrapT = 0x2901;
    unsigned mMinFilter = 0;
    unsigned mMagFilter = 0;
    // The filters OpenGL has for the texture (0 before they were set).
    unsigned mAppliedMin = 0;
    unsigned mAppliedMag = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mChannels = 0;
    glm::ivec2 mGrid{1, 1};
    std::vector<FrameCoverage> mCoverage;
    bool mOpaque = false;
    // Shared with the decode task, so a texture deleted early never leaves the task writing to freed memory.
    std::shared_ptr<Decode> mDecode;
};
