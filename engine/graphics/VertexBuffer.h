#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

// One vertex attribute: component count, OpenGL component type and the attribute's size in bytes.
struct Layout {
    uint32_t count = 0;
    uint32_t type = 0;
    uint32_t size = 0;
};
static_assert(sizeof(Layout) == 12);

// The per-vertex record of quad meshes: position, colour, texture coordinates.
struct QuadVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;

    static std::vector<Layout> Layouts();
};
static_assert(sizeof(QuadVertex) == 36);

struct TileVertex;

// A vertex buffer and the layouts of its records. The GL buffer outlives it: a mesh deletes the
// buffers its vertex array draws.
class VBO {
public:
    // The per-instance record of instanced meshes.
    struct Instance {
        glm::mat4 transform;
        float data[2];

        static std::vector<Layout> Layouts();
    };

    VBO() = default;

    template <class T>
    VBO(std::vector<T> records, std::vector<Layout> layouts)
        : mCount(static_cast<uint32_t>(records.size())), mLayouts(std::move(layouts)) {
        static_assert(std::is_trivially_copyable_v<T>, "records are uploaded bytewise");
        if constexpr (std::is_same_v<T, Instance>) {
            mInstances = mCount;
            mPerInstance = true;
        }
        if constexpr (std::is_same_v<T, TileVertex>)
            mInstances = mCount / 4;
        Upload(records.data(), records.size() * sizeof(T));
    }

    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;
    VBO(VBO&& other) noexcept;
    VBO& operator=(VBO&& other) noexcept;
    ~VBO() = default;

    uint32_t ID() const { return mID; }
    uint32_t Count() const { return mCount; }
    const std::vector<Layout>& Layouts() const { return mLayouts; }
    // The quads its records describe when they are tiles: one per instance record, one per four tile
    // vertices; 0 otherwise.
    uint32_t Instances() const { return mInstances; }
    // Whether its records advance once per instance of an instanced draw rather than per vertex.
    bool PerInstance() const { return mPerInstance; }
    uint32_t Stride() const { return StrideOf(mLayouts); }

    void Bind() const;
    void Unbind() const;

    // The sum of the byte sizes of the layouts.
    static uint32_t StrideOf(const std::vector<Layout>& layouts);

private:
    void Upload(const void* data, size_t bytes);

    uint32_t mID = 0;
    uint32_t mCount = 0;
    std::vector<Layout> mLayouts;
    uint32_t mInstances = 0;
    bool mPerInstance = false;
};
static_assert(sizeof(VBO::Instance) == 72);

// A corner of a tile drawn with all the tiles of its mesh in one plain draw: the corner's own record,
// then a copy of its tile's instance record. The attribute locations are those of a quad buffer
// followed by an instance buffer, so the tile programs read both alike.
struct TileVertex {
    QuadVertex corner;
    VBO::Instance tile;

    static std::vector<Layout> Layouts();
};
static_assert(sizeof(TileVertex) == 108);

// An element buffer of triangles. The GL buffer outlives it, as a vertex buffer's does.
class EBO {
public:
    EBO() = default;
    explicit EBO(const std::vector<glm::uvec3>& triangles);

    EBO(const EBO&) = delete;
    EBO& operator=(const EBO&) = delete;
    EBO(EBO&& other) noexcept;
    EBO& operator=(EBO&& other) noexcept;
    ~EBO() = default;

    uint32_t ID() const { return mID; }
    uint32_t Count() const { return mCount; }
    uint32_t Type() const { return mType; }

    void Bind() const;
    void Unbind() const;

private:
    uint32_t mID = 0;
    uint32_t mCount = 0;
    uint32_t mType = 0;
};

// A vertex array. Attribute locations run on across the attached vertex buffers.
class VAO {
public:
    VAO();
    VAO(const VAO&) = default;
    VAO& operator=(const VAO&) = default;
    ~VAO() {}

    void AttachVBO(const VBO& vbo);
    void AttachEBO(const EBO& ebo);

    void Bind() const;
    void Unbind() const;

    uint32_t getID() const { return mID; }
    uint32_t ElementCount() const { return mElementCount; }
    uint32_t DrawType() const { return mDrawType; }
    // The tiles it holds, drawn instanced or not.
    uint32_t Instances() const { return mInstances; }
    // Whether a buffer advancing per instance is attached: it is then drawn instanced, Instances() times.
    bool PerInstance() const { return mPerInstance; }

private:
    uint32_t mNextLocation = 0;
    uint32_t mID = 0;
    uint32_t mElementCount = 0;
    uint32_t mDrawType = 0;
    uint32_t mInstances = 0;
    bool mPerInstance = false;
};
