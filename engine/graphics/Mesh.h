#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/VertexBuffer.h"

class Shader;
class SpriteSource;

// The vertex and element buffers of one quad whose texture coordinates span one frame of a sheet.
class SquareMesh {
public:
    SquareMesh(float halfWidth, float halfHeight, int rows, int cols, glm::vec4 colour);

    VBO& GetVBO() { return mVBO; }
    EBO& GetEBO() { return mEBO; }

    // The four corners; rows and columns below 1 count as 1.
    static std::vector<QuadVertex> Vertices(float halfWidth, float halfHeight, int rows, int cols, glm::vec4 colour);
    // The two triangles of each of `quads` quads of four vertices in a row.
    static std::vector<glm::uvec3> Triangles(size_t quads = 1);
    // The corners of a unit quad for each tile, each carrying its tile's record.
    static std::vector<TileVertex> TileVertices(const std::vector<VBO::Instance>& tiles, int rows, int cols,
                                                glm::vec4 colour);

private:
    VBO mVBO;
    EBO mEBO;
};

// One drawable quad, or a set of tiles (quads placed by instance records), with the shader it is drawn
// with. The tiles are drawn in one plain draw: their records are copied onto the corners when the
// buffers are made, as a software driver runs each instance of an instanced draw on its own. Without
// a current GL context its GL objects are made on first use; drawing without a context does nothing.
class Mesh {
public:
    enum MeshType : int { None = -1, Quad = 1, Sprite = 2 };

    Mesh();
    Mesh(MeshType type, std::string name, float halfWidth, float halfHeight, int rows, int cols);
    Mesh(MeshType type, std::string name, float halfWidth, float halfHeight, int rows, int cols, float* unused);
    Mesh(std::string name, int rows, int cols, std::vector<VBO::Instance> instances);
    Mesh(std::string name, int rows, int cols, std::vector<VBO::Instance> instances, glm::vec4 colour);
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;
    ~Mesh() = default;

    template <class Json>
    void Read(const Json&) {}

    Shader* GetShader();
    void SetShader(Shader* shader);
    int GetRows() const { return mRows; }
    int GetCols() const { return mCols; }
    const std::string& GetName() const { return mName; }
    MeshType GetType() const { return mType; }
    glm::vec2 GetHalfExtents() const { return {mHalfWidth, mHalfHeight}; }
    // The vertex array, made now when a context is current; null otherwise.
    const VAO* GetVAO();

    void renderMesh();
    void render(const SpriteSource* source, bool ui);
    void renderTextureID(unsigned first, unsigned second);

private:
    bool Build();

    // The vertex array and the buffers it draws, deleted with the last copy of the mesh that holds
    // them (in the context that made them).
    struct GLObjects;

    std::string mName = "error";
    MeshType mType = None;
    std::shared_ptr<GLObjects> mGL;
    float mHalfWidth = 0.0f;
    float mHalfHeight = 0.0f;
    int mRows = 0;
    int mCols = 0;
    Shader* mShader = nullptr;
    // Kept until the GL objects exist.
    std::vector<VBO::Instance> mPendingInstances;
    glm::vec4 mColour{0.0f};
    bool mInstanced = false;
    bool mShaderSet = false;
};
