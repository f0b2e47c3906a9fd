/*
 * Checks the OpenGL wrappers against a live context: error reporting, attribute set-up, ownership
 * after a move, and a real draw read back as a pixel. A VAO hands out attribute locations in the
 * order buffers are attached, so the quad goes before the per-instance data. Attribute state
 * belongs to the bound vertex array, which is why the tests bind it before querying.
 */
#include <gtest/gtest.h>

#include "graphics/FrameBuffer.h"
#include "graphics/GLCall.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/VertexBuffer.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

namespace {

using BuffersGL = qwtest::GLTest;

// Starts at -1, so a query that fails and writes nothing cannot pass for 0 or GL_FALSE.
GLint Attrib(GLuint location, GLenum what) {
    GLint value = -1;
    glGetVertexAttribiv(location, what, &value);
    return value;
}

// Corners run top right, bottom right, bottom left, top left. Each holds three, four and two
// floats, which makes 36 bytes.
std::vector<QuadVertex> Quad(float half) {
    return {{half, half, 0, 1, 1, 1, 1, 1, 0},
            {half, -half, 0, 1, 1, 1, 1, 1, 1},
            {-half, -half, 0, 1, 1, 1, 1, 0, 1},
            {-half, half, 0, 1, 1, 1, 1, 0, 0}};
}

TEST_F(BuffersGL, GuardedCallPrintsTheErrorCodeAndDrainsOlderOnes) {
    qwtest::LogCapture logCapture;
    // 0xFFFF is no valid capability, so OpenGL raises GL_INVALID_ENUM, whose value is 1280.
    GL_GUARDED(glEnable(0xFFFF));
    std::string out = logCapture.Take();
    EXPECT_EQ(out, "OpenGL Error [1280]\n");
    EXPECT_EQ(glcall::LastError(), static_cast<GLenum>(GL_INVALID_ENUM));

    glEnable(0xFFFF); // a plain call's error is discarded by the next guarded call
    // Empties the capture, so the next Take sees only what the guarded call prints.
    logCapture.Take();
    GL_GUARDED(glDisable(GL_BLEND));
    EXPECT_EQ(logCapture.Take(), "");
    EXPECT_EQ(glcall::LastError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BuffersGL, QuadThenInstanceBufferTakeLocationsZeroToSeven) {
    VBO quad(Quad(0.5f), QuadVertex::Layouts());
    std::vector<VBO::Instance> records(3, VBO::Instance{glm::mat4(1.0f), {0.0f, 0.0f}});
    VBO instances(records, VBO::Instance::Layouts());
    EXPECT_EQ(quad.Count(), 4u);
    EXPECT_EQ(quad.Instances(), 0u);
    EXPECT_EQ(quad.Stride(), 36u);
    EXPECT_EQ(instances.Instances(), 3u);
    // A mat4 of 64 bytes and a vec2 of 8.
    EXPECT_EQ(instances.Stride(), 72u);

    VAO vao;
    vao.AttachVBO(quad);
    vao.AttachVBO(instances);
    EXPECT_EQ(vao.Instances(), 3u);
    EXPECT_TRUE(vao.PerInstance());

    vao.Bind();
    // A mat4 does not fit one location. It takes four vec4 columns at 3 to 6, which leaves 7 for
    // the vec2.
    const GLint sizes[] = {3, 4, 2, 4, 4, 4, 4, 2};
    // Offsets restart at 0 with location 3, because that attribute reads from a different buffer.
    // Within the quad, 12 is three floats and 28 is seven.
    const GLint offsets[] = {0, 12, 28, 0, 16, 32, 48, 64};
    for (GLuint location = 0; location < 8; ++location) {
        SCOPED_TRACE(location);
        // The quad's three attributes take 0 to 2. A divisor of 1 moves the later ones on once per
        // instance.
        const bool perInstance = location >= 3;
        EXPECT_EQ(Attrib(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(Attrib(location, GL_VERTEX_ATTRIB_ARRAY_SIZE), sizes[location]);
        EXPECT_EQ(Attrib(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), perInstance ? 72 : 36);
        EXPECT_EQ(Attrib(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), perInstance ? 1 : 0);
        EXPECT_EQ(Attrib(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING),
                  static_cast<GLint>(perInstance ? instances.ID() : quad.ID()));
        // With a buffer bound, the attribute pointer is a byte offset into it, not an address.
        void* pointer = nullptr;
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), static_cast<uintptr_t>(offsets[location]));
    }
    EXPECT_EQ(Attrib(8, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    vao.Unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BuffersGL, IntegerAttributeIsNotConvertedToFloat) {
    struct Record {
        int32_t a, b;
        float c;
    };
    // Each layout gives count, type and size in bytes: two ints in 8 bytes at location 0, then one
    // float at location 1.
    VBO buffer(std::vector<Record>{{1, 2, 3.0f}}, {{2, GL_INT, 8}, {1, GL_FLOAT, 4}});
    VAO vao;
    vao.AttachVBO(buffer);
    vao.Bind();
    // True only if the attribute was set through the integer call; the ordinary one would turn the
    // ints into floats for the shader.
    EXPECT_EQ(Attrib(0, GL_VERTEX_ATTRIB_ARRAY_INTEGER), GL_TRUE);
    EXPECT_EQ(Attrib(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
    EXPECT_EQ(Attrib(0, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_INT);
    EXPECT_EQ(Attrib(1, GL_VERTEX_ATTRIB_ARRAY_INTEGER), GL_FALSE);
    vao.Unbind();
}

TEST_F(BuffersGL, MovingHandsTheBufferOver) {
    VBO source(Quad(1.0f), QuadVertex::Layouts());
    const uint32_t id = source.ID();
    ASSERT_NE(id, 0u);
    VBO target(std::move(source));
    // The source gives up both its ID and its layouts, so only one object names the buffer.
    EXPECT_EQ(source.ID(), 0u);
    EXPECT_TRUE(source.Layouts().empty());
    EXPECT_EQ(target.ID(), id);
    EXPECT_EQ(target.Stride(), 36u);
    {
        VBO other;
        other = std::move(target);
        EXPECT_EQ(target.ID(), 0u);
        EXPECT_EQ(other.ID(), id);
    }
    // The object that held the ID last has gone out of scope, yet the buffer still exists in
    // OpenGL.
    EXPECT_TRUE(glIsBuffer(id));

    EBO indices(std::vector<glm::uvec3>{{0, 1, 2}});
    const uint32_t eid = indices.ID();
    EBO moved(std::move(indices));
    EXPECT_EQ(indices.ID(), 0u);
    EXPECT_EQ(moved.ID(), eid);
    // Indices are counted, not triangles: one uvec3 makes 3.
    EXPECT_EQ(moved.Count(), 3u);
    EXPECT_EQ(moved.Type(), static_cast<uint32_t>(GL_TRIANGLES));
}

// Tiles drawn in one plain draw: each corner carries its tile's record at the locations an instance
// buffer would take, advancing per vertex; the array still counts the tiles.
TEST_F(BuffersGL, TileVerticesTakeTheInstanceLocationsPerVertex) {
    std::vector<VBO::Instance> records(3, VBO::Instance{glm::mat4(2.0f), {0.25f, 1.0f}});
    // A transform of its own for the middle tile shows that corners are not all given the same
    // record.
    records[1].transform[3] = {5.0f, 6.0f, 0.0f, 1.0f};
    const std::vector<TileVertex> vertices = SquareMesh::TileVertices(records, 1, 2, glm::vec4(1.0f));
    ASSERT_EQ(vertices.size(), 12u);
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Four corners per tile: vertex 6 is corner 6 % 4 = 2 of tile 6 / 4 = 1.
        EXPECT_EQ(vertices[i].tile.transform, records[i / 4].transform) << i;
        EXPECT_EQ(vertices[i].corner.x, SquareMesh::Vertices(0.5f, 0.5f, 1, 2, glm::vec4(1.0f))[i % 4].x) << i;
    }
    // The third tile's corners start at 8, so the triangle of corners 0, 3 and 2 becomes 8, 11 and
    // 10.
    EXPECT_EQ(SquareMesh::Triangles(3).back(), glm::uvec3(8, 11, 10));

    VBO tiles(vertices, TileVertex::Layouts());
    // Derived from the vertices: 12 corners at four per tile.
    EXPECT_EQ(tiles.Instances(), 3u);
    EXPECT_FALSE(tiles.PerInstance());
    VAO vao;
    vao.AttachVBO(tiles);
    EXPECT_EQ(vao.Instances(), 3u);
    EXPECT_FALSE(vao.PerInstance());

    vao.Bind();
    const GLint sizes[] = {3, 4, 2, 4, 4, 4, 4, 2};
    // The tile record follows the 36-byte corner in the same vertex, so its offsets are 36 higher
    // than in a separate instance buffer and the stride is 36 + 72 = 108.
    const GLint offsets[] = {0, 12, 28, 36, 52, 68, 84, 100};
    for (GLuint location = 0; location < 8; ++location) {
        SCOPED_TRACE(location);
        EXPECT_EQ(Attrib(location, GL_VERTEX_ATTRIB_ARRAY_SIZE), sizes[location]);
        EXPECT_EQ(Attrib(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 108);
        EXPECT_EQ(Attrib(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 0);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), static_cast<uintptr_t>(offsets[location]));
    }
    vao.Unbind();
}

TEST_F(BuffersGL, VertexArrayKeepsItsElementBufferAndDrawsWithTheDefaultShader) {
    VBO quad(Quad(1.0f), QuadVertex::Layouts());
    VAO vao;
    vao.AttachVBO(quad);
    uint32_t elementId = 0;
    {
        EBO indices(std::vector<glm::uvec3>{{0, 2, 1}, {0, 3, 2}});
        elementId = indices.ID();
        vao.AttachEBO(indices);
    }
    // The element buffer binding is part of a vertex array's state, so clearing it while vao is
    // unbound must leave vao's own binding in place.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    EXPECT_EQ(vao.ElementCount(), 6u);
    EXPECT_EQ(vao.DrawType(), static_cast<uint32_t>(GL_TRIANGLES));

    vao.Bind();
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), elementId);
    vao.Unbind();

    // Draw the quad over a small frame buffer with the shipped default program.
    qwtest::LogCapture logCapture;
    Shader shader;
    shader.Read("default");
    FrameBuffer target(8, 8, 1);
    // Any complaint from loading the shader or building the frame buffer would show up here.
    EXPECT_EQ(logCapture.Take(), "");

    target.ClearRender();
    target.BeginRender();
    glViewport(0, 0, 8, 8);
    shader.use();
    // With identity matrices the corners at -1 and 1 are clip space corners, so the quad covers
    // the whole 8 by 8 target.
    shader.setFullTransform(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f));
    shader.setVec4("tintColor", {1.0f, 0.0f, 0.0f, 1.0f});
    shader.setFloat("alpha", 1.0f);
    vao.Bind();
    glDrawElements(vao.DrawType(), static_cast<GLsizei>(vao.ElementCount()), GL_UNSIGNED_INT, nullptr);
    vao.Unbind();
    shader.remove();
    // Zeroed, so a read that fails cannot pass the red and alpha checks.
    unsigned char pixel[4] = {};
    // Has to come before EndRender, while the target is still the one being read.
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    target.EndRender();
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
