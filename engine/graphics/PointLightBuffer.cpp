#include "graphics/PointLightBuffer.h"

#include <algorithm>
#include <array>

#include "core/QWEngine.h"
#include "graphics/GLCall.h"
#include "graphics/LightScreenMapping.h"
#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"

PointLightBuffer& PointLightBuffer::Instance() {
    static PointLightBuffer buffer;
    return buffer;
}

void PointLightBuffer::AddLight(glm::vec3 position, glm::vec3 color, float radius) {
    PointLightRecord record;
    record.position = glm::vec4(position, 0.0f);
    record.color = color;
    record.radius = radius;
    mWorldLights.push_back(record);
    GenerateBuffer();
}

void PointLightBuffer::GenerateBuffer() {
    if (mBufferID != 0 || mWorldLights.empty() || !glcall::HasContext())
        return;
    auto* shaders = QWEngine::Instance().Get<QWShaderManager>();
    Shader* shader = shaders != nullptr ? shaders->Get("pointLighting") : nullptr;
    if (shader != nullptr)
        shader->use();
    // Records past the first kMaxPointLights are not part of the buffer; the rest starts zeroed.
    std::array<PointLightRecord, kMaxPointLights> initial{};
    std::copy_n(mWorldLights.begin(), std::min(mWorldLights.size(), kMaxPointLights), initial.begin());
    constexpr GLsizeiptr kBytes = sizeof(PointLightRecord) * kMaxPointLights;
    constexpr GLbitfield kFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    GL_GUARDED(glGenBuffers(1, &mBufferID));
    GL_GUARDED(glBindBuffer(GL_SHADER_STORAGE_BUFFER, mBufferID));
    GL_GUARDED(glBufferStorage(GL_SHADER_STORAGE_BUFFER, kBytes, initial.data(), kFlags));
    mMapped = GL_GUARDED(glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, kBytes, kFlags));
    GL_GUARDED(glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, mBufferID));
    if (shader != nullptr)
        shader->remove();
}

std::vector<PointLightRecord> PointLightBuffer::GetScreenLights() {
    const std::vector<PointLightRecord> world = mWorldLights;
    mScreenLights.clear();
    if (const auto matrix = LightScreenMatrix()) {
        for (const PointLightRecord& light : world) {
            PointLightRecord screen = light;
            const glm::vec2 mapped = ToScreen(*matrix, light.position);
            screen.position = glm::vec4(0.0f, 0.0f, mapped.x, mapped.y);
            mScreenLights.push_back(screen);
        }
    }
    mWorldLights.clear();
    return mScreenLights;
}
