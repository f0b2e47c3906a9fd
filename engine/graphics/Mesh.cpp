/*
 * Builds quad geometry, uploads it and draws it with or without textures. The constructors record
 * the shape and try Build, which needs a current context; without one it returns false, and the
 * getters and draws that need GL objects try again, so a mesh can be created early and completed
 * on first use. SquareMesh makes the vertices and indices, and GLObjects then keeps the resulting
 * array and buffers together. Tile meshes hold their instances only until that upload.
 */
#include "graphics/Mesh.h"

#include <algorithm>

#include "core/QWEngine.h"
#include "platform/WindowSystem.h"
#include "graphics/GLCall.h"
#include "graphics/QWShaderManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

// Owns a mesh's vertex array and its two buffers, and remembers which window's context was current
// when they were made. It cannot be copied, since two owners would delete the same names.
struct Mesh::GLObjects {
    GLObjects() : context(WindowSystem::CurrentWindow()) {}
    GLObjects(const GLObjects&) = delete;
    GLObjects& operator=(const GLObjects&) = delete;
    ~GLObjects() {
        // Names of a context that is gone, or not current here, are not this context's to delete.
        if (context == nullptr || WindowSystem::CurrentWindow() != context)
            return;
        const GLuint array = vao.getID();
        GL_GUARDED(glDeleteVertexArrays(1, &array));
        // Mesh types that attach no buffers leave both names at 0, which glDeleteBuffers ignores.
        GL_GUARDED(glDeleteBuffers(2, buffers));
    }
    // Takes the buffers' names over: they live as long as the array that draws them.
    void Attach(VBO& vertices, EBO& elements) {
        vao.AttachVBO(vertices);
        vao.AttachEBO(elements);
        buffers[0] = vertices.ID();
        buffers[1] = elements.ID();
    }

    GLFWwindow* context;
    VAO vao;
    GLuint buffers[2] = {0, 0};
};

SquareMesh::SquareMesh(float halfWidth, float halfHeight, int rows, int cols, glm::vec4 colour)
    : mVBO(Vertices(halfWidth, halfHeight, rows, cols, colour), QuadVertex::Layouts()), mEBO(Triangles()) {}

// The corners run (w, h), (w, -h), (-w, -h), (-w, h), and Triangles depends on that order. Texture
// coordinates cover the first cell of the sheet: 4 columns and 2 rows give u = 0.25 and v = 0.5. A
// count of 0 is treated as 1 to avoid dividing by zero.
std::vector<QuadVertex> SquareMesh::Vertices(float w, float h, int rows, int cols, glm::vec4 c) {
    const float u = 1.0f / static_cast<float>(std::max(cols, 1));
    const float v = 1.0f / static_cast<float>(std::max(rows, 1));
    return {{w, h, 0.0f, c.r, c.g, c.b, c.a, u, 0.0f},
            {w, -h, 0.0f, c.r, c.g, c.b, c.a, u, v},
            {-w, -h, 0.0f, c.r, c.g, c.b, c.a, 0.0f, v},
            {-w, h, 0.0f, c.r, c.g, c.b, c.a, 0.0f, 0.0f}};
}

// Expects four consecutive vertices per quad. The second quad starts at 4 and gives (4, 6, 5) and
// (4, 7, 6), two triangles that share a diagonal and wind the same way.
std::vector<glm::uvec3> SquareMesh::Triangles(size_t quads) {
    std::vector<glm::uvec3> triangles;
    triangles.reserve(quads * 2);
    for (size_t i = 0; i < quads; ++i) {
        const auto first = static_cast<unsigned>(i * 4);
        triangles.emplace_back(first, first + 2, first + 1);
        triangles.emplace_back(first, first + 3, first + 2);
    }
    return triangles;
}

// Unrolls the tiles: each of a unit square's four corners is stored with a copy of its tile's
// data. Three tiles give 12 vertices, to be drawn with 18 indices from Triangles.
std::vector<TileVertex> SquareMesh::TileVertices(const std::vector<VBO::Instance>& tiles, int rows, int cols,
                                                 glm::vec4 colour) {
    const std::vector<QuadVertex> corners = Vertices(0.5f, 0.5f, rows, cols, colour);
    std::vector<TileVertex> vertices;
    vertices.reserve(tiles.size() * corners.size());
    for (const VBO::Instance& tile : tiles)
        for (const QuadVertex& corner : corners)
            vertices.push_back(TileVertex{corner, tile});
    return vertices;
}

Mesh::Mesh() { Build(); }

Mesh::Mesh(MeshType type, std::string name, float halfWidth, float halfHeight, int rows, int cols)
    : mName(std::move(name)), mType(type), mHalfWidth(halfWidth), mHalfHeight(halfHeight), mRows(rows), mCols(cols) {
    Build();
}

// The unnamed pointer is ignored.
Mesh::Mesh(MeshType type, std::string name, float halfWidth, float halfHeight, int rows, int cols, float*)
    : Mesh(type, std::move(name), halfWidth, halfHeight, rows, cols) {}

// The instances wait in mPendingInstances until Build finds a context, which may be after
// construction.
Mesh::Mesh(std::string name, int rows, int cols, std::vector<VBO::Instance> instances)
    : mName(std::move(name)), mType(Quad), mRows(rows), mCols(cols), mPendingInstances(std::move(instances)),
      mInstanced(true) {
    Build();
}

Mesh::Mesh(std::string name, int rows, int cols, std::vector<VBO::Instance> instances, glm::vec4 colour)
    : mName(std::move(name)), mType(Quad), mRows(rows), mCols(cols), mPendingInstances(std::move(instances)),
      mColour(colour), mInstanced(true) {
    Build();
}

// Can be called repeatedly: once the GL objects exist it returns at once, so geometry and shader
// are set up a single time. False means only that there is no context yet.
bool Mesh::Build() {
    if (mGL)
        return true;
    if (!glcall::HasContext())
        return false;
    mGL = std::make_shared<GLObjects>();
    // Other types count as built, with an empty vertex array and no shader lookup.
    if (mType != Quad && mType != Sprite)
        return true;

    if (mInstanced) {
        VBO tiles(SquareMesh::TileVertices(mPendingInstances, mRows, mCols, mColour), TileVertex::Layouts());
        EBO elements(SquareMesh::Triangles(mPendingInstances.size()));
        // Emptied only after both buffers are made, because the index count also comes from this
        // list.
        mPendingInstances = {};
        mGL->Attach(tiles, elements);
    } else {
        SquareMesh square(mHalfWidth, mHalfHeight, mRows, mCols, mColour);
        mGL->Attach(square.GetVBO(), square.GetEBO());
    }
    // A shader chosen with SetShader before a delayed Build must not be replaced by the default
    // one.
    if (!mShaderSet) {
        auto* shaders = QWEngine::Instance().Get<QWShaderManager>();
        const bool instanced = mInstanced || mGL->vao.Instances() != 0;
        mShader = shaders ? shaders->Get(instanced ? "instance" : "default") : nullptr;
    }
    return true;
}

Shader* Mesh::GetShader() {
    // The default shader is looked up in Build, so without this call it could still be null.
    Build();
    return mShader;
}

// Passing null also counts as a choice and stops Build from picking a default.
void Mesh::SetShader(Shader* shader) {
    mShader = shader;
    mShaderSet = true;
}

// The pointer refers into the mesh's GL objects and is valid only as long as they are. Null
// without a context.
const VAO* Mesh::GetVAO() { return Build() ? &mGL->vao : nullptr; }

// Draws with the shader and texture the caller has already bound, then unbinds the texture from
// the active unit.
void Mesh::renderMesh() {
    if (!Build())
        return;
    const VAO& vao = mGL->vao;
    GL_GUARDED(glBindVertexArray(vao.getID()));
    GL_GUARDED(glDrawElements(vao.DrawType(), static_cast<GLsizei>(vao.ElementCount()), GL_UNSIGNED_INT, nullptr));
    GL_GUARDED(glBindTexture(GL_TEXTURE_2D, 0));
    GL_GUARDED(glBindVertexArray(0));
}

// Binds the source's texture to unit 0 for the draw. With no source or no texture it draws with
// whatever is bound and leaves that binding alone.
void Mesh::render(const SpriteSource* source, bool ui) {
    if (!Build())
        return;
    const VAO& vao = mGL->vao;
    Texture* texture = source ? source->GetTexture() : nullptr;
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->GetName());
    }
    // The UI's sheets are smoothed when scaled down, tiles take the nearest mipmap level.
    if (texture && ui)
        texture->UseFilters(GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST);
    // Comes after the UI choice, so for a tile mesh drawn as UI this call is the later one.
    if (texture && vao.Instances() != 0)
        texture->UseFilters(GL_NEAREST_MIPMAP_LINEAR);
    GL_GUARDED(glBindVertexArray(vao.getID()));
    // Only an array with per-instance data repeats its elements. Unrolled tiles take the plain
    // draw, as their index list already covers every tile.
    if (vao.PerInstance()) {
        glDrawElementsInstanced(vao.DrawType(), static_cast<GLsizei>(vao.ElementCount()), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(vao.Instances()));
    } else {
        GL_GUARDED(glDrawElements(vao.DrawType(), static_cast<GLsizei>(vao.ElementCount()), GL_UNSIGNED_INT, nullptr));
    }
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    GL_GUARDED(glBindVertexArray(0));
}

// Takes raw texture names, for textures that have no SpriteSource. The first goes to unit 0 and
// the second to unit 1; a second of 0 means there is none, and unit 1 is not touched.
void Mesh::renderTextureID(unsigned first, unsigned second) {
    if (!Build())
        return;
    const VAO& vao = mGL->vao;
    GL_GUARDED(glActiveTexture(GL_TEXTURE0));
    GL_GUARDED(glBindTexture(GL_TEXTURE_2D, first));
    if (second != 0) {
        GL_GUARDED(glActiveTexture(GL_TEXTURE1));
        GL_GUARDED(glBindTexture(GL_TEXTURE_2D, second));
    }
    GL_GUARDED(glBindVertexArray(vao.getID()));
    GL_GUARDED(glDrawElements(vao.DrawType(), static_cast<GLsizei>(vao.ElementCount()), GL_UNSIGNED_INT, nullptr));
    GL_GUARDED(glBindTexture(GL_TEXTURE_2D, 0));
    GL_GUARDED(glBindVertexArray(0));
}
