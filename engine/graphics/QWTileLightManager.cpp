/*
 * Holds tile lights in a map keyed by a running id and turns them into what the lit pass and point
 * queries need. Each Update moves the phases on by the frame time and derives brightness scale and
 * radius from them; CalculateAccumulatedLight and Lights then read those derived values, so they
 * reflect the last Animate. The colour table filled by Init is indexed by the clamped light type.
 * The storage buffers are made on demand by GenerateTextureBuffer, which needs a current OpenGL
 * context to succeed.
 */
#include "graphics/QWTileLightManager.h"

#include <algorithm>
#include <cmath>

#include "core/QWEngine.h"
#include "core/Time.h"
#include "graphics/GLCall.h"
#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"

namespace {

// Creates one storage buffer bound to `binding`, with the program "instance" current.
unsigned CreateStorageBuffer(unsigned binding) {
    // Zero doubles as "not created yet" in GenerateTextureBuffer, so a call made before there is a
    // context is simply tried again on the next one.
    if (!glcall::HasContext())
        return 0;
    auto* shaders = QWEngine::Instance().Get<QWShaderManager>();
    Shader* shader = shaders != nullptr ? shaders->Get("instance") : nullptr;
    if (shader != nullptr)
        shader->use();
    unsigned id = 0;
    GL_GUARDED(glGenBuffers(1, &id));
    GL_GUARDED(glBindBuffer(GL_SHADER_STORAGE_BUFFER, id));
    // This attaches the name to the numbered binding point. No storage is allocated here, so the
    // buffer stays empty until data is uploaded to it.
    GL_GUARDED(glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, id));
    if (shader != nullptr)
        shader->remove();
    return id;
}

} // namespace

void QWTileLightManager::Init() {
    // Entry 0 is left out on purpose: ClampType sends unknown types there, and
    // CalculateAccumulatedLight skips type 0 when it adds colour.
    mLightColors[1] = {1.0f, 0.76f, 0.301f, 0.2f};
    mLightColors[2] = {0.854f, 0.98f, 0.984f, 0.2f};
    mLightColors[3] = {0.839f, 0.741f, 0.0f, 0.2f};
    mLightColors[4] = {0.505f, 0.403f, 0.878f, 0.2f};
    mLightColors[5] = {0.621f, 0.919f, 1.0f, 0.0f};
}

void QWTileLightManager::Update() { Animate(Time::DeltaTime()); }

void QWTileLightManager::Animate(float dt) {
    for (auto& [id, light] : mLightingInfo) {
        // Phases restart at 0 once they reach 5, tested before the step, so a phase can stand
        // slightly above 5 for one frame.
        if (light.brightnessPhase >= 5.0f)
            light.brightnessPhase = 0.0f;
        if (light.breathPhase >= 5.0f)
            light.breathPhase = 0.0f;
        light.breathPhase += light.brightnessFreq * dt;
        light.brightnessPhase += light.brightnessFreq * dt;
        light.breathPhase += light.rate * dt;
        // The absolute value keeps the scale at 1 or more: with brightnessSev 0.2 it swings
        // between 1 and 1.3.
        light.brightnessScale = std::abs(std::sin(light.brightnessPhase) * 1.5f * light.brightnessSev) + 1.0f;
        // The radius is overwritten on each step, so a lasting change must go into lightDistance.
        // With lightDistance 100 and breath 4 it moves between 94 and 106.
        light.radius = light.lightDistance + std::sin(light.breathPhase) * 1.5f * light.breath;
    }
}

void QWTileLightManager::Shutdown() {
    mLightingInfo.clear();
    mCount = 0;
}

int QWTileLightManager::AddEntry(const LightingInfo& info) {
    // The counter only grows until Shutdown, so removing a light leaves a gap and mCount is the
    // bound of the ids handed out, not the number of live lights.
    const int id = mCount++;
    mLightingInfo.emplace(id, info);
    return id;
}

// The whole record is replaced, animation phases included, so the flicker continues from the
// phases in `info`.
void QWTileLightManager::UpdateEntry(int id, const LightingInfo& info) { mLightingInfo.at(id) = info; }

void QWTileLightManager::RemoveEntry(int id) { mLightingInfo.erase(id); }

QWTileLightManager::LightingInfo& QWTileLightManager::GetLightingInfo(int id) { return mLightingInfo[id]; }

glm::vec4 QWTileLightManager::CalculateAccumulatedLight(vector2D point) {
    glm::vec3 sum(0.0f);
    glm::vec3 maximum(0.0f);
    float alpha = 0.0f;
    float falloff = 0.0f;
    for (int id = 0; id < mCount; ++id) {
        const LightingInfo& light = GetLightingInfo(id);
        const float dx = point.x - light.position.x;
        const float dy = point.y - light.position.y;
        const float d2 = dx * dx + dy * dy;
        // Comparing squared distances avoids a root, and d2 < view2 also rules out a division by
        // zero. With viewDist 10 and a distance of 5, the share is (100 - 25) / 100 = 0.75 of the
        // luminosity.
        const float view2 = light.viewDist * light.viewDist;
        if (d2 < view2)
            alpha += (view2 - d2) / view2 * light.luminosity;
        const float radius2 = light.radius * light.radius;
        const int type = ClampType(light.type);
        if (type != 0 && d2 < radius2) {
            falloff += (radius2 - d2) / radius2;
            const float k = falloff * light.brightnessScale;
            const Lighting& colour = mLightColors[type];
            const glm::vec3 c = light.brightness * glm::vec3(colour.r, colour.g, colour.b) * k;
            sum += c;
            maximum = glm::max(maximum, c);
        }
    }
    // Each channel is capped at the largest single contribution, so overlapping lights do not add
    // up to more than the strongest of them.
    if (falloff != 0.0f)
        sum = glm::clamp(sum, glm::vec3(0.0f), maximum);
    return glm::vec4(sum, alpha);
}

void QWTileLightManager::GenerateTextureBuffer() {
    if (mTextureBufferID == 0 && !mLightingInfo.empty())
        mTextureBufferID = CreateStorageBuffer(0);
    if (mLightBufferID == 0)
        mLightBufferID = CreateStorageBuffer(1);
}

std::vector<QWTileLightManager::LightingData> QWTileLightManager::Lights() const {
    std::vector<LightingData> lights;
    Lights(lights);
    return lights;
}

void QWTileLightManager::Lights(std::vector<LightingData>& lights) const {
    lights.clear();
    lights.reserve(mLightingInfo.size());
    // The map is unordered, so a light's place in the result says nothing about its id.
    for (const auto& [id, info] : mLightingInfo) {
        LightingData data;
        data.position = info.position;
        data.type = ClampType(info.type);
        data.viewDist = info.viewDist;
        data.luminosity = info.luminosity;
        data.radius = info.radius;
        data.brightness = info.brightness;
        data.brightnessScale = info.brightnessScale;
        lights.push_back(data);
    }
}
