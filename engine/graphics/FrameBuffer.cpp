/*
 * Creates an off-screen render target and switches drawing to and from it. The constructor
 * allocates colour textures and a depth-stencil buffer, then clears them; BeginRender and
 * EndRender bracket the drawing, and UseTexture binds a result for reading. EndRender and the
 * clears go back to framebuffer 0, not to whatever was bound before. Every operation that touches
 * GL needs a current context.
 */
#include "graphics/FrameBuffer.h"

#include <algorithm>
#include <utility>

#include <epoxy/gl.h>

#include "core/Log.h"

namespace {

// The null pointer allocates storage without filling it, so the contents are undefined until a
// clear. GL_RGB describes only the absent source pixels; the texture itself has alpha. The
// constructor and Resize share this so that the format stays the same.
void SpecifyColourTexture(int width, int height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
}

} // namespace

FrameBuffer::FrameBuffer(int width, int height, int count)
    : mDimensions(static_cast<float>(width), static_cast<float>(height)) {
    glGenFramebuffers(1, &mID);
    glGenRenderbuffers(1, &mRenderBufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, mID);
    glBindRenderbuffer(GL_RENDERBUFFER, mRenderBufferID);
    mTextureCount = count;

    const int w = static_cast<int>(mDimensions.x);
    const int h = static_cast<int>(mDimensions.y);
    for (int i = 0; i < count; ++i) {
        unsigned texture = 0;
        glGenTextures(1, &texture);
        mTextureIDs.push_back(texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        SpecifyColourTexture(w, h);
        // The default minifying filter expects mipmaps, and none are made here, so the texture
        // would be incomplete without this. Clamping keeps samples at the border from wrapping to
        // the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // An incomplete buffer is only logged; construction carries on.
        if (status != GL_FRAMEBUFFER_COMPLETE)
            Log::Line() << "FrameBuffer Error: \n" << status;
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mRenderBufferID);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ClearRender();
}

// The source keeps its numeric names but loses its texture list. The explicit clear guarantees an
// empty list, which Resize relies on to leave a moved-from buffer alone.
FrameBuffer::FrameBuffer(FrameBuffer&& other) noexcept
    : mID(other.mID), mRenderBufferID(other.mRenderBufferID), mTextureCount(other.mTextureCount),
      mTextureIDs(std::move(other.mTextureIDs)), mDimensions(other.mDimensions) {
    other.mTextureIDs.clear();
}

FrameBuffer& FrameBuffer::operator=(FrameBuffer&& other) noexcept {
    // Without this test a self-move would clear its own texture list.
    if (this != &other) {
        mID = other.mID;
        mRenderBufferID = other.mRenderBufferID;
        mTextureCount = other.mTextureCount;
        mTextureIDs = std::move(other.mTextureIDs);
        other.mTextureIDs.clear();
        mDimensions = other.mDimensions;
    }
    return *this;
}

void FrameBuffer::BeginRender() { glBindFramebuffer(GL_FRAMEBUFFER, mID); }

void FrameBuffer::EndRender() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void FrameBuffer::ClearRender() const { Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); }

void FrameBuffer::ClearColour() const { Clear(GL_COLOR_BUFFER_BIT); }

// Leaves framebuffer 0 bound, so a clear between BeginRender and EndRender must be followed by
// another BeginRender. The clear colour is context state and stays at transparent black
// afterwards.
void FrameBuffer::Clear(unsigned planes) const {
    glBindFramebuffer(GL_FRAMEBUFFER, mID);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(planes);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The index is not checked: it must be below the number of textures. Binds to whichever texture
// unit is active.
void FrameBuffer::UseTexture(unsigned index) { glBindTexture(GL_TEXTURE_2D, mTextureIDs[index]); }

void FrameBuffer::RemoveTexture() { glBindTexture(GL_TEXTURE_2D, 0); }

void FrameBuffer::Resize(glm::vec2 size) {
    mDimensions = size;
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    // A moved-from buffer has no texture names left to re-specify.
    const int count = std::min(mTextureCount, static_cast<int>(mTextureIDs.size()));
    for (int i = 0; i < count; ++i) {
        glBindTexture(GL_TEXTURE_2D, mTextureIDs[i]);
        glBindRenderbuffer(GL_RENDERBUFFER, mRenderBufferID);
        SpecifyColourTexture(w, h);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // New storage has undefined contents. A default-made buffer has ID 0, and clearing that would
    // wipe the window instead.
    if (count > 0)
        ClearRender();
}
