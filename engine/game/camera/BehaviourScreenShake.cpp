/*
 * Throws the main camera off its place by a random offset each frame until a set duration has
 * passed. onUpdate stores the camera's position in mBase before adding the offset, whose length
 * comes from Easing, and Shutdown puts the camera back on the position stored last. Without a main
 * camera onUpdate returns before counting the time, so the shake doesn't age.
 */
#include "game/camera/BehaviourScreenShake.h"

#include <cmath>

#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "ecs/ECS.h"
#include "game/BehaviourSupport.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"

namespace {

Camera* MainCamera() {
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    return cameras != nullptr ? cameras->GetMainCamera() : nullptr;
}

vector2D TranslationOf(const Camera& camera) {
    const glm::vec3 position = camera.GetTranslationVec3();
    return {position.x, position.y};
}

// Missing options count as a yes.
bool ShakingAllowed() {
    auto* options = QWEngine::Instance().Get<QWOptions>();
    return options == nullptr || options->screenShake;
}

} // namespace

// mBase is left out: a copy reads its own from the camera in onInit or its first onUpdate.
BehaviourScreenShake::BehaviourScreenShake(const BehaviourScreenShake& other)
    : Behaviour(other), mDuration(other.mDuration), mElapsed(other.mElapsed), mMagnitude(other.mMagnitude),
      mPersistent(other.mPersistent) {}

BehaviourScreenShake& BehaviourScreenShake::operator=(const BehaviourScreenShake& other) {
    Behaviour::operator=(other);
    mDuration = other.mDuration;
    mElapsed = other.mElapsed;
    mMagnitude = other.mMagnitude;
    mPersistent = other.mPersistent;
    return *this;
}

void BehaviourScreenShake::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadFloat(*this, object, "duration", mDuration);
    BehaviourSupport::ReadFloat(*this, object, "magnitude", mMagnitude);
    BehaviourSupport::ReadBool(*this, object, "IsPersistent", mPersistent);
}

void BehaviourScreenShake::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, TypeName());
    BehaviourSupport::WriteFloat(writer, "duration", mDuration);
    BehaviourSupport::WriteFloat(writer, "magnitude", mMagnitude);
    BehaviourSupport::WriteBool(writer, "IsPersistent", mPersistent);
    writer.EndObject();
}

// Rises fast, overshoots and settles near 1 rather than fading out: Easing(0.1) = 0.5 * sin(0.5) +
// 1, about 1.24. The formula alone would give about 0.0025 at 0, hence the exact cases.
float BehaviourScreenShake::Easing(float t) {
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return 1.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * 2.0f) + 1.0f;
}

void BehaviourScreenShake::onInit() {
    if (Camera* camera = MainCamera())
        mBase = TranslationOf(*camera);
}

void BehaviourScreenShake::onUpdate(float dt) {
    Camera* camera = MainCamera();
    if (camera == nullptr)
        return;
    mBase = TranslationOf(*camera);
    // Tested before the time advances, so a duration of 0 ends here and never reaches the division
    // below.
    if (mElapsed >= mDuration) {
        camera->SetTranslationXY(mBase.x, mBase.y);
        if (ECS* ecs = ParentECS())
            ecs->SetToDestroyEntity(ID(), true);
        return;
    }
    // A persistent shake holds the elapsed time at 1, so a duration above 1 is never reached and
    // the length stays constant: with 2 seconds it is Easing(0.5), about 1.025 times the
    // magnitude.
    mElapsed = mPersistent ? 1.0f : mElapsed + dt;
    if (!ShakingAllowed())
        return;
    const vector2D direction = vector2D::RandomUnitVector();
    const float length = mMagnitude * Easing(mElapsed / mDuration);
    camera->SetTranslationXY(mBase.x + direction.x * length, mBase.y + direction.y * length);
}

void BehaviourScreenShake::Shutdown() {
    UnSubscribeEvent();
    Camera* camera = MainCamera();
    if (camera == nullptr)
        return;
    if (auto* graphics = QWEngine::Instance().Get<QWGfx>()) {
        graphics->SetChromaticAbberationValue(0.0f);
        graphics->SetDesaturationValue(1.0f);
    }
    camera->SetTranslationXY(mBase.x, mBase.y);
}
