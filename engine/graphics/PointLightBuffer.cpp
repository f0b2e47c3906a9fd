/*
 * Gathers world-space point lights and turns them into screen-space records once they are asked
 * for. Both ways of submitting a light end in the same list, and each submission also tries to
 * create the GPU buffer, which succeeds once a context is current. GetScreenLights empties the
 * list as it converts it, so a second call without new submissions returns nothing. The code here
 * fills the mapped buffer just once, at creation; later records reach a consumer through the
 * returned vector.
 */
#include "graphics/PointLightBuffer.h"

#include <epoxy/gl.h>

#include "core/QWEngine.h"
#include "graphics/Camera.h"
#include "graphics/GLCall.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWRenderer.h"
#include "graphics/QWShaderManager.h"
#include "graphics/RenderMath.h"
#include "graphics/Shader.h"

PointLightBuffer& PointLightBuffer::Instance() {
    static PointLightBuffer buffer;
    return buffer;
}

void PointLightBuffer::AddLight(glm::vec3 position, glm::vec3 color, float radius) {
    AddRecord(PointLightRecord{glm::vec4(position, 0.0f), color, radius});
}

void PointLightBuffer::AddRecord(const PointLightRecord& record) {
    mWorldLights.push_back(record);
    GenerateBuffer();
}

// Safe to repeat: a non-zero mBufferID ends the call at once, so the buffer and its mapping are
// made a single time.
void PointLightBuffer::GenerateBuffer() {
    // Without a context (tools, tests) the buffer is made by the first submission that has one.
    if (mBufferID != 0 || mWorldLights.empty() || !glcall::HasContext())
        return;
    QWShaderManager* shaders = QWEngine::Instance().Get<QWShaderManager>();
    Shader* shader = shaders ? shaders->Get("pointLighting") : nullptr;
    if (shader)
        shader->use();
    // Zero beyond the records present now.
    std::vector<PointLightRecord> initial(kMaxPointLights);
    // The copy stops at kMaxPointLights, the size of `initial`; further records stay in
    // mWorldLights but are not part of the initial contents.
    std::copy_n(mWorldLights.begin(), std::min(mWorldLights.size(), kMaxPointLights), initial.begin());
    // The same flags serve storage and mapping, because GL accepts a persistent or coherent
    // mapping only on storage created with those bits.
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    const GLsizeiptr size = static_cast<GLsizeiptr>(kMaxPointLights * sizeof(PointLightRecord));
    glGenBuffers(1, &mBufferID);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, mBufferID);
    // glBufferStorage makes storage of fixed size, so it is allocated for the full kMaxPointLights
    // rather than for the lights present.
    glBufferStorage(GL_SHADER_STORAGE_BUFFER, size, initial.data(), flags);
    mMapped = glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, size, flags);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, mBufferID);
    // This clears the general binding point; the indexed binding 0 set just before stays in place
    // for the shader.
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    if (shader)
        shader->remove();
}

std::vector<PointLightRecord> PointLightBuffer::GetScreenLights() {
    const std::vector<PointLightRecord> world = mWorldLights;
    mScreenLights.clear();
    QWRenderer* renderer = QWEngine::Instance().Get<QWRenderer>();
    QWCameraController* cameras = QWEngine::Instance().Get<QWCameraController>();
    Camera* camera = cameras ? cameras->GetMainCamera() : nullptr;
    if (camera) {
        const glm::mat4 projection = renderer ? renderer->GetProjection(false) : RenderMath::Projection(0, 0, false);
        camera->UpdateTransform();
        const glm::mat4 toScreen = projection * camera->GetViewTransform();
        for (const PointLightRecord& light : world) {
            // Mapped as a point, so the camera's translation applies whatever the record's w.
            const glm::vec4 p = toScreen * glm::vec4(light.position.x, light.position.y, 0.0f, 1.0f);
            // The screen position goes into z and w of the record, with x and y left at zero. The
            // radius is passed on unscaled, so camera zoom does not change it here.
            mScreenLights.push_back(PointLightRecord{glm::vec4(0.0f, 0.0f, p.x, p.y), light.color, light.radius});
        }
    }
    // Emptied even when no camera was found, so lights do not pile up from one frame to the next.
    mWorldLights.clear();
    return mScreenLights;
}
