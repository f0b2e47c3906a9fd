/*
 * Checks on a live OpenGL context when the tile light, point light and polymap code create their
 * shader storage buffers, and which binding points those buffers end up on. Each test builds an
 * EngineHarness first, feeds data in steps and compares buffer names between the steps: 0 means
 * not made yet, and an unchanged name means the buffer was reused. BoundAt asks OpenGL itself, so
 * the bindings are checked independently of what the classes report.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/GLCall.h"
#include "graphics/PointLightBuffer.h"
#include "graphics/Polymap.h"
#include "graphics/QWTileLightManager.h"
#include "support/EngineHarness.h"
#include "support/GLTestContext.h"
#include "world/Tileset.h"

namespace {

using LightBuffersGL = qwtest::GLTest;

// Indexed binding points are separate from the plain GL_SHADER_STORAGE_BUFFER target, hence the
// indexed query; 0 comes back when nothing is bound there.
GLuint BoundAt(GLuint binding) {
    GLint name = 0;
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, binding, &name);
    return static_cast<GLuint>(name);
}

} // namespace

TEST_F(LightBuffersGL, TileLightBuffersAreMadeOnceEachAndBound) {
    qwtest::EngineHarness engine;
    QWTileLightManager manager;
    manager.GenerateTextureBuffer(); // empty table: only the colour buffer
    EXPECT_EQ(manager.GetTextureBufferID(), 0u);
    ASSERT_NE(manager.GetLightBufferID(), 0u);
    EXPECT_EQ(BoundAt(1), manager.GetLightBufferID());
    const unsigned colours = manager.GetLightBufferID();

    // One default entry is enough to make the table non-empty, which brings the second buffer into
    // being at binding 0.
    manager.AddEntry({});
    manager.GenerateTextureBuffer();
    ASSERT_NE(manager.GetTextureBufferID(), 0u);
    EXPECT_EQ(BoundAt(0), manager.GetTextureBufferID());
    const unsigned lights = manager.GetTextureBufferID();
    manager.GenerateTextureBuffer();
    EXPECT_EQ(manager.GetTextureBufferID(), lights);
    EXPECT_EQ(manager.GetLightBufferID(), colours);
    // OpenGL keeps an error until it is read, so this one check covers the calls before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightBuffersGL, PointLightBufferIsMappedForAHundredRecords) {
    qwtest::EngineHarness engine;
    PointLightBuffer& buffer = PointLightBuffer::Instance();
    buffer.AddLight(glm::vec3(1, 2, 1), glm::vec3(0.5f), 3.0f);
    ASSERT_NE(buffer.BufferID(), 0u);
    ASSERT_NE(buffer.Mapped(), nullptr);
    EXPECT_EQ(BoundAt(0), buffer.BufferID());
    // Created from the records present: the first one is in the buffer already.
    PointLightRecord first;
    // The mapping is raw memory, so the record is copied out by its bytes; the position comes back
    // with a w of 0.
    std::memcpy(&first, buffer.Mapped(), sizeof first);
    EXPECT_EQ(first.position, glm::vec4(1, 2, 1, 0));
    EXPECT_EQ(first.radius, 3.0f);
    GLint64 size = 0;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer.BufferID());
    glGetBufferParameteri64v(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_SIZE, &size);
    // Room for 100 records of 32 bytes, although only one light has been added.
    EXPECT_EQ(size, 3200);
    const unsigned id = buffer.BufferID();
    buffer.AddLight(glm::vec3(0), glm::vec3(0), 1.0f);
    EXPECT_EQ(buffer.BufferID(), id);
    buffer.GetScreenLights();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightBuffersGL, PolymapBuffersFollowTheirContents) {
    qwtest::EngineHarness engine;
    Tileset tileset;
    std::vector<int> tiles(9, 0);
    // Index 4 is the centre of the 3 x 3 map: row 1, column 1, 1 * 3 + 1.
    tiles[4] = 1;
    Polymap map(tiles, 3, 3, tileset.GetOffset());
    map.GenerateBuffers(); // no fan and no mask yet
    EXPECT_EQ(map.FanBufferID(), 0u);
    EXPECT_EQ(map.MaskBufferID(), 0u);
    // This call makes the fan buffer without another GenerateBuffers; the mask buffer still needs
    // ReadLightMask and then GenerateBuffers.
    map.CalculateVisibility(-100, 0, 1.0f, glm::vec4(1), 1);
    ASSERT_NE(map.FanBufferID(), 0u);
    EXPECT_EQ(map.MaskBufferID(), 0u);
    map.ReadLightMask(tiles, tileset.GetOffset());
    map.GenerateBuffers();
    ASSERT_NE(map.MaskBufferID(), 0u);
    EXPECT_EQ(BoundAt(1), map.MaskBufferID());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
