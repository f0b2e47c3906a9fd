#pragma once
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/RenderData.h"

class Mesh;
class SpriteSource;

// Draws many sprites of one sheet through one quad mesh in one draw call: the sprites' records go to
// a storage buffer and the program builds each sprite's two triangles from its record and the
// quad's corners (the corners and texture coordinates its quad meshes have), in record order. The
// record buffer grows to the largest batch drawn and is then reused. Needs a current context; a
// copy starts without GL objects of its own.
class SpriteBatch {
public:
    // Storage-buffer binding points of the records and of the quad's corners.
    static constexpr unsigned kRecordBinding = 4;
    static constexpr unsigned kCornerBinding = 5;

    SpriteBatch() = default;
    SpriteBatch(const SpriteBatch&) {}
    SpriteBatch& operator=(const SpriteBatch&) { return *this; }
    ~SpriteBatch();

    // With the program in use: the sheet's texture on unit 0 and `count` sprites of the mesh's quad.
    void Draw(const Mesh& mesh, const SpriteSource* source, const SpriteInstance* instances, std::size_t count);
    // How many quad shapes have a corner buffer: one for each shape drawn so far, kept for good.
    std::size_t ShapeCount() const { return mShapes.size(); }

private:
    struct Shape {
        int rows = 0;
        int cols = 0;
        glm::vec2 half{0.0f};
        unsigned corners = 0;
    };

    // The corner buffer of the mesh's quad, made on first need.
    const Shape& ShapeOf(const Mesh& mesh);
    // The records in the record buffer, which grows when they do not fit.
    void Upload(const SpriteInstance* instances, std::size_t count);

    unsigned mVertexArray = 0;
    unsigned mRecords = 0;
    std::size_t mCapacity = 0;
    std::vector<Shape> mShapes;
};
