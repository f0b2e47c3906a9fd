/*
 * Draws a run of sprites in one call by having the shader fetch its data from storage buffers
 * instead of vertex attributes. Draw finds or builds the corner buffer for the mesh's shape,
 * uploads the records, binds both buffers and the texture, and issues the triangles. Corner
 * buffers are kept per shape, while one record buffer is refilled by each draw.
 */
#include "graphics/SpriteBatch.h"

#include <epoxy/gl.h>

#include "graphics/GLCall.h"
#include "graphics/Mesh.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

SpriteBatch::~SpriteBatch() {
    // GL calls need a current context; without one the names are simply dropped.
    if (!glcall::HasContext())
        return;
    for (const Shape& shape : mShapes)
        glDeleteBuffers(1, &shape.corners);
    if (mRecords != 0)
        glDeleteBuffers(1, &mRecords);
    if (mVertexArray != 0)
        glDeleteVertexArrays(1, &mVertexArray);
}

const SpriteBatch::Shape& SpriteBatch::ShapeOf(const Mesh& mesh) {
    const glm::vec2 half = mesh.GetHalfExtents();
    // Half extents are compared exactly. The returned reference points into a vector, so it holds
    // only until another shape is added.
    for (const Shape& shape : mShapes)
        if (shape.rows == mesh.GetRows() && shape.cols == mesh.GetCols() && shape.half == half)
            return shape;

    Shape shape;
    shape.rows = mesh.GetRows();
    shape.cols = mesh.GetCols();
    shape.half = half;
    // Position and texture coordinates of each corner, as the quad mesh's vertices hold them.
    std::vector<glm::vec4> corners;
    // The colour argument is a filler, since only position and texture coordinates are kept.
    for (const QuadVertex& vertex : SquareMesh::Vertices(half.x, half.y, shape.rows, shape.cols, glm::vec4(0.0f)))
        corners.emplace_back(vertex.x, vertex.y, vertex.u, vertex.v);
    glGenBuffers(1, &shape.corners);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, shape.corners);
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(glm::vec4)), corners.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    mShapes.push_back(shape);
    return mShapes.back();
}

void SpriteBatch::Upload(const SpriteInstance* instances, std::size_t count) {
    if (mRecords == 0)
        glGenBuffers(1, &mRecords);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, mRecords);
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(SpriteInstance));
    // Capacity counts records, not bytes: batches of 100, 40 and 120 allocate, overwrite the first
    // 40, then allocate again.
    if (count > mCapacity) {
        glBufferData(GL_SHADER_STORAGE_BUFFER, bytes, instances, GL_STREAM_DRAW);
        mCapacity = count;
    } else {
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, bytes, instances);
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void SpriteBatch::Draw(const Mesh& mesh, const SpriteSource* source, const SpriteInstance* instances,
                       std::size_t count) {
    if (count == 0 || instances == nullptr || !glcall::HasContext())
        return;
    const Shape& shape = ShapeOf(mesh);
    Upload(instances, count);
    // A core profile needs a bound vertex array to draw, even one without attributes.
    if (mVertexArray == 0)
        glGenVertexArrays(1, &mVertexArray);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kRecordBinding, mRecords);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kCornerBinding, shape.corners);
    Texture* texture = source ? source->GetTexture() : nullptr;
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->GetName());
    }
    // Two triangles per sprite, corners in the quad mesh's order; no vertex attributes.
    glBindVertexArray(mVertexArray);
    // Six vertices per sprite: 3 sprites make 18, so older records beyond the count are not drawn.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * 6));
    glBindVertexArray(0);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}
