/*
 * Uploads vertex and index records into GL buffers and describes them to a vertex array. The
 * layouts a record type lists travel with its VBO to VAO::AttachVBO, which turns them into
 * attribute locations, strides and offsets. Locations are handed out in the order buffers are
 * attached, so that order must match the shaders' inputs. Moving a buffer object hands over its GL
 * name and leaves 0 behind.
 */
#include "graphics/VertexBuffer.h"

#include "graphics/GLCall.h"

std::vector<Layout> QuadVertex::Layouts() { return {{3, GL_FLOAT, 12}, {4, GL_FLOAT, 16}, {2, GL_FLOAT, 8}}; }

// A mat4 attribute takes four consecutive locations, one per column, so the transform is listed as
// four vec4 entries before the data pair: 4 * 16 + 8 = 72 bytes.
std::vector<Layout> VBO::Instance::Layouts() {
    return {{4, GL_FLOAT, 16}, {4, GL_FLOAT, 16}, {4, GL_FLOAT, 16}, {4, GL_FLOAT, 16}, {2, GL_FLOAT, 8}};
}

// The corner comes first, as in the struct: its attributes take locations 0 to 2 and the tile's 3
// to 7 in a fresh vertex array.
std::vector<Layout> TileVertex::Layouts() {
    std::vector<Layout> layouts = QuadVertex::Layouts();
    for (const Layout& layout : VBO::Instance::Layouts())
        layouts.push_back(layout);
    return layouts;
}

VBO::VBO(VBO&& other) noexcept
    : mID(std::exchange(other.mID, 0u)), mCount(other.mCount), mLayouts(std::move(other.mLayouts)),
      mInstances(other.mInstances), mPerInstance(other.mPerInstance) {
    // A moved-from vector has no guaranteed contents; clearing it makes the source's stride 0.
    other.mLayouts.clear();
}

VBO& VBO::operator=(VBO&& other) noexcept {
    if (this != &other) {
        mID = std::exchange(other.mID, 0u);
        mCount = other.mCount;
        mLayouts = std::move(other.mLayouts);
        other.mLayouts.clear();
        mInstances = other.mInstances;
        mPerInstance = other.mPerInstance;
    }
    return *this;
}

void VBO::Bind() const { glBindBuffer(GL_ARRAY_BUFFER, mID); }
void VBO::Unbind() const { glBindBuffer(GL_ARRAY_BUFFER, 0); }

uint32_t VBO::StrideOf(const std::vector<Layout>& layouts) {
    uint32_t stride = 0;
    for (const Layout& layout : layouts)
        stride += layout.size;
    return stride;
}

// Makes a new buffer on each call and leaves no array buffer bound. With no bytes the buffer still
// gets a name, with an empty store.
void VBO::Upload(const void* data, size_t bytes) {
    glGenBuffers(1, &mID);
    glBindBuffer(GL_ARRAY_BUFFER, mID);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The count is in indices, not triangles: two triangles give 6.
EBO::EBO(const std::vector<glm::uvec3>& triangles)
    : mCount(static_cast<uint32_t>(triangles.size() * 3)), mType(GL_TRIANGLES) {
    static_assert(sizeof(glm::uvec3) == 12);
    glGenBuffers(1, &mID);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mID);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(glm::uvec3)),
                 triangles.empty() ? nullptr : triangles.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

EBO::EBO(EBO&& other) noexcept : mID(std::exchange(other.mID, 0u)), mCount(other.mCount), mType(other.mType) {}

EBO& EBO::operator=(EBO&& other) noexcept {
    if (this != &other) {
        mID = std::exchange(other.mID, 0u);
        mCount = other.mCount;
        mType = other.mType;
    }
    return *this;
}

void EBO::Bind() const { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mID); }
void EBO::Unbind() const { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0); }

VAO::VAO() { GL_GUARDED(glGenVertexArrays(1, &mID)); }

void VAO::AttachVBO(const VBO& vbo) {
    glBindVertexArray(mID);
    // The attribute pointer calls below record whichever buffer is bound here, so the array keeps
    // its source after the unbinding at the end.
    glBindBuffer(GL_ARRAY_BUFFER, vbo.ID());
    mInstances += vbo.Instances();
    mPerInstance = mPerInstance || vbo.PerInstance();

    const GLsizei stride = static_cast<GLsizei>(vbo.Stride());
    uintptr_t offset = 0;
    for (const Layout& layout : vbo.Layouts()) {
        // The next location is kept between calls: after a quad buffer has taken 0 to 2, an
        // instance buffer starts at 3.
        const GLuint location = mNextLocation;
        const void* pointer = reinterpret_cast<const void*>(offset);
        if (layout.type == GL_INT)
            GL_GUARDED(glVertexAttribIPointer(location, static_cast<GLint>(layout.count), GL_INT, stride, pointer));
        else
            GL_GUARDED(glVertexAttribPointer(location, static_cast<GLint>(layout.count), layout.type, GL_FALSE, stride,
                                             pointer));
        GL_GUARDED(glEnableVertexAttribArray(location));
        // A divisor of 1 steps the attribute once per instance instead of once per vertex.
        if (vbo.PerInstance())
            GL_GUARDED(glVertexAttribDivisor(location, 1));
        ++mNextLocation;
        // Offsets follow from the sizes alone, so the layouts must cover the record without gaps:
        // a QuadVertex gives 0, 12 and 28 with a stride of 36.
        offset += layout.size;
    }

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VAO::AttachEBO(const EBO& ebo) {
    glBindVertexArray(mID);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo.ID());
    mElementCount = ebo.Count();
    mDrawType = ebo.Type();
    // Unbind the array first so that it keeps the element buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VAO::Bind() const { glBindVertexArray(mID); }
void VAO::Unbind() const { glBindVertexArray(0); }
