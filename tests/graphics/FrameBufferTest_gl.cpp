/*
 * Runs FrameBuffer against a real OpenGL context and asks the driver, not just the object, what
 * happened. The tests cover creation and resizing, the bindings left behind by rendering, clearing
 * and texturing, and what copies and moves do with the GL names. Several checks depend on state
 * left by earlier lines, such as the clear colour or a moved-from buffer, so the order of
 * statements matters.
 */
#include <gtest/gtest.h>

#include "graphics/FrameBuffer.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <epoxy/gl.h>

namespace {

using FrameBufferGL = qwtest::GLTest;

GLint BoundFrameBuffer() {
    // Starts at -1 because 0 is a real answer, the window's own frame buffer.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

GLint TextureWidth(unsigned texture) {
    GLint width = 0;
    // Queries level 0 by texture name, so the current texture binding is neither needed nor
    // changed.
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

TEST_F(FrameBufferGL, IsCompleteAndKeepsItsNamesOnResize) {
    qwtest::LogCapture logCapture;
    FrameBuffer buffer(1920, 1080, 1);
    EXPECT_EQ(logCapture.Take(), "");
    EXPECT_EQ(buffer.GetDimensions(), glm::vec2(1920.0f, 1080.0f));
    // Construction must not leave the new buffer bound, or later drawing would miss the window.
    EXPECT_EQ(BoundFrameBuffer(), 0);
    EXPECT_EQ(glCheckNamedFramebufferStatus(buffer.GetID(), GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    GLint attached = 0;
    glGetNamedFramebufferAttachmentParameteriv(buffer.GetID(), GL_COLOR_ATTACHMENT0,
                                               GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<unsigned>(attached), buffer.GetTextureID(0));
    // Depth and stencil live in a renderbuffer, so only the colour attachment can be sampled as a
    // texture.
    glGetNamedFramebufferAttachmentParameteriv(buffer.GetID(), GL_DEPTH_STENCIL_ATTACHMENT,
                                               GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &attached);
    EXPECT_EQ(attached, GL_RENDERBUFFER);

    const unsigned id = buffer.GetID();
    const unsigned texture = buffer.GetTextureID(0);
    buffer.Resize({800.0f, 600.0f});
    EXPECT_EQ(buffer.GetDimensions(), glm::vec2(800.0f, 600.0f));
    EXPECT_EQ(buffer.GetID(), id);
    EXPECT_EQ(buffer.GetTextureID(0), texture);
    // Asks the driver for the width, which proves that the storage itself was remade under the old
    // name and not only the recorded size.
    EXPECT_EQ(TextureWidth(texture), 800);
    EXPECT_EQ(glCheckNamedFramebufferStatus(id, GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBufferGL, RenderAndClearLeaveTheRightBufferBound) {
    FrameBuffer buffer(16, 16, 1);
    buffer.BeginRender();
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(buffer.GetID()));
    // The clear colour is context state and stays white after this. ClearRender must therefore set
    // its own colour for the zeros read below to appear.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    buffer.EndRender();
    EXPECT_EQ(BoundFrameBuffer(), 0);

    buffer.ClearRender();
    EXPECT_EQ(BoundFrameBuffer(), 0);
    buffer.BeginRender();
    // The 9s differ from both the white fill and the cleared 0, so a read that wrote nothing would
    // show.
    unsigned char pixel[4] = {9, 9, 9, 9};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    buffer.EndRender();
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[3], 0);

    buffer.UseTexture(0);
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(static_cast<unsigned>(texture), buffer.GetTextureID(0));
    buffer.RemoveTexture();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(texture, 0);
}

TEST_F(FrameBufferGL, CopiesShareNamesAndMovesTakeTheTextureList) {
    FrameBuffer source(32, 32, 1);
    {
        FrameBuffer copy(source);
        EXPECT_EQ(copy.GetID(), source.GetID());
        EXPECT_EQ(copy.GetTextureID(0), source.GetTextureID(0));
        FrameBuffer assigned;
        assigned = copy;
        EXPECT_EQ(assigned.GetTextureID(0), source.GetTextureID(0));
    }
    // Both copies are destroyed by now, so this fails if the destructor of a copy deletes the
    // shared texture.
    EXPECT_TRUE(glIsTexture(source.GetTextureID(0)));
    source.UseTexture(0);
    source.RemoveTexture();

    const unsigned id = source.GetID();
    const unsigned texture = source.GetTextureID(0);
    FrameBuffer target(std::move(source));
    EXPECT_EQ(target.GetID(), id);
    EXPECT_EQ(target.GetTextureID(0), texture);
    // Reading the source after the move is deliberate: the move copies the frame buffer name but
    // takes the texture list away.
    EXPECT_EQ(source.GetID(), id);
    // The moved-from buffer has no textures left; resizing it only records the size.
    source.Resize({8.0f, 8.0f});
    EXPECT_EQ(source.GetDimensions(), glm::vec2(8.0f, 8.0f));
    // The texture now belongs to the target's list, so resizing the source must leave it at 32.
    EXPECT_EQ(TextureWidth(texture), 32);

    FrameBuffer placeholder;
    // A default-constructed buffer holds name 0 until something is assigned to it.
    EXPECT_EQ(placeholder.GetID(), 0u);
    placeholder = std::move(target);
    EXPECT_EQ(placeholder.GetTextureID(0), texture);
}

} // namespace
