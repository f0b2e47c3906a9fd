/*
 * Moves an entity's Transform by its velocity and turns gathered pushes into changes of that
 * velocity. AddImpulse and AddBlastForce add to one net force between steps; Update adds drag,
 * applies the sum and clears it. Mass, drag and the gravity flag are what Read and Write exchange
 * with JSON.
 */
#include "world/Physics.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"

namespace {

constexpr glm::vec4 kVelocityColour{0.5f, 1.0f, 0.5f, 0.5f};
constexpr float kVelocityLineWidth = 6.9f;

void WriteNumber(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const char* key, float value) {
    writer.Key(key);
    SaveFile::Double(writer, value, std::string("Physics.") + key);
}

} // namespace

bool Physics::operator==(const Physics& other) const {
    return mMass == other.mMass && mDrag == other.mDrag && mHasGravity == other.mHasGravity;
}

void Physics::Read(rapidjson::Value& object) {
    mMass = JsonHelper::GetFloat(object, "Mass", mMass);
    mDrag = JsonHelper::GetFloat(object, "Drag", mDrag);
    if (JsonHelper::Has(object, "HasGravity"))
        mHasGravity = JsonHelper::GetBool(object, "HasGravity", false);
}

void Physics::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String("Physics");
    WriteNumber(writer, "Drag", mDrag);
    WriteNumber(writer, "Mass", mMass);
    writer.Key("HasGravity");
    writer.Bool(mHasGravity);
    writer.EndObject();
}

void Physics::Update(float dt) {
    if (HasComponent<Transform>()) {
        Transform& transform = GetComponent<Transform>();
        transform.Rotation() += mRotationalVelocity * dt;
        mOldTranslation = transform.Translation();
        // Drag opposes the velocity from before this step and joins the net force after the clamp,
        // so it is not limited by kMaxForce.
        mDragForce = mVelocity * (-0.5f * mDrag);
        mNetForce += mDragForce;
        // A zero mass is replaced for good, which keeps the division below finite.
        if (mMass == 0.0f)
            mMass = 1.0f;
        mNetForce = mNetForce * (1.0f / mMass);
        mExternalAcceleration += mNetForce;
        // The position uses the velocity just updated. With mass 2, net force 100, no drag and a
        // body at rest, a dt of 0.1 gives acceleration 50, velocity 5 and a move of 0.5.
        // mAcceleration persists between steps, unlike the external one.
        mVelocity += (mExternalAcceleration + mAcceleration) * dt;
        transform.Translation() += mVelocity * dt;
        mNetForce = vector2D();
        mExternalAcceleration = vector2D();
    }
    QWGfx* gfx = QWEngine::Instance().Get<QWGfx>();
    mDebugVelocity = gfx != nullptr && gfx->VelocityDebugDrawEnabled();
}

void Physics::Draw() const {
    if (!mDebugVelocity)
        return;
    auto* self = const_cast<Physics*>(this);
    QWGfx* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr || !self->HasComponent<Transform>())
        return;
    const vector2D from = self->GetComponent<Transform>().Translation();
    // The line ends where the body would be after one unit of time at its present velocity.
    const vector2D to = from + mVelocity;
    if (to == from)
        return;
    glm::vec4 end(to.x, to.y, 0.0f, 1.0f);
    gfx->AddLineRenderCall(glm::vec4(from.x, from.y, 0.0f, 1.0f), end, kVelocityColour, kVelocityLineWidth, false);
}

// Each axis is limited by itself, so a clamped force can change direction: (600000, 150000)
// becomes (300000, 150000).
void Physics::ClampNetForce() {
    mNetForce.x = std::clamp(mNetForce.x, -kMaxForce, kMaxForce);
    mNetForce.y = std::clamp(mNetForce.y, -kMaxForce, kMaxForce);
}

void Physics::AddImpulse(const vector2D& impulse) {
    mNetForce += impulse;
    ClampNetForce();
}

void Physics::AddBlastForce(Transform& source, float radius, float strength) {
    if (!HasComponent<Transform>())
        return;
    const vector2D d = GetComponent<Transform>().Translation() - source.Translation();
    const float distanceSquared = d.x * d.x + d.y * d.y;
    // On the source the direction is undefined: no push.
    if (distanceSquared == 0.0f)
        return;
    const float distance = std::sqrt(distanceSquared);
    if (!(distance < radius))
        return;
    const vector2D direction = d * (1.0f / distance);
    // With strength 1 the push is 40 at distance 100 and 400000 at distance 1, where the clamp
    // cuts each axis to 300000.
    mNetForce += direction * ((4.0f / distanceSquared) * (strength * 100000.0f));
    ClampNetForce();
}
