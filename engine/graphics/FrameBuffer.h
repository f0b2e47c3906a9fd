#pragma once
#include <vector>

#include <glm/vec2.hpp>

// An off-screen frame buffer: colour textures and a combined depth-stencil render buffer. A plain value
// holding GL names: copies name the same GL objects, and none of them is ever deleted.
class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height, int count);
    FrameBuffer(const FrameBuffer&) = default;
    FrameBuffer& operator=(const FrameBuffer&) = default;
    FrameBuffer(FrameBuffer&& other) noexcept;
    FrameBuffer& operator=(FrameBuffer&& other) noexcept;
    ~FrameBuffer() = default;

    FrameBuffer& Get() { return *this; }

    void BeginRender();
    void EndRender();
    void ClearRender() const;
    // Clears the colour only: the depth and stencil planes, cleared when the buffer is made or
    // resized, are never drawn into by the frame's passes.
    void ClearColour() const;
    void UseTexture(unsigned index);
    void RemoveTexture();
    void Resize(glm::vec2 size);

    unsigned GetID() const { return mID; }
    unsigned GetTextureID(unsigned index) const { return mTextureIDs[index]; }
    glm::vec2 GetDimensions() const { return mDimensions; }

private:
    void Clear(unsigned planes) const;
    unsigned mID = 0;
    unsigned mRenderBufferID = 0;
    int mTextureCount = 0;
    std::vector<unsigned> mTextureIDs;
    glm::vec2 mDimensions{0.0f, 0.0f};
};
