/*
 * Turns the gamepad stick and the W, A, S and D keys into the velocity of the entity's Physics on
 * each Update. The input only chooses a direction; the length comes from Speed times the
 * multiplier.
 */
#include "world/CharacterController.h"

#include <cmath>

#include "core/Input.h"
#include "core/JsonHelper.h"
#include "core/QWControllerInput.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "world/Physics.h"

namespace {
constexpr int kKeyW = 87;
constexpr int kKeyS = 83;
constexpr int kKeyA = 65;
constexpr int kKeyD = 68;
} // namespace

void CharacterController::Read(rapidjson::Value& object) { Speed = JsonHelper::GetFloat(object, "Speed", Speed); }

void CharacterController::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String("CharacterController");
    writer.Key("Speed");
    SaveFile::Double(writer, Speed, "CharacterController.Speed");
    writer.EndObject();
}

void CharacterController::Update(float dt) {
    (void)dt;
    mGamepadConnected = QWControllerInput::GamepadConnected();
    const float stickX = QWControllerInput::AxisValue(0);
    const float stickY = QWControllerInput::AxisValue(1);
    // Recorded before the Physics test, so the stick state is current even for an entity that has
    // none.
    mStickInUse = stickX != 0.0f || stickY != 0.0f;
    if (!HasComponent<Physics>())
        return;
    vector2D& velocity = GetComponent<Physics>().Velocity();
    const float speed = mSpeedMultiplier.Value() * Speed;

    if (mGamepadConnected)
        velocity = vector2D(stickX, stickY) * speed;
    // A key of an axis wins over the stick on that axis; W over S and A over D.
    if (Input::KeyDown(kKeyW))
        velocity.y = 1.0f;
    else if (Input::KeyDown(kKeyS))
        velocity.y = -1.0f;
    else if (!mStickInUse)
        velocity.y = 0.0f;
    if (Input::KeyDown(kKeyA))
        velocity.x = -1.0f;
    else if (Input::KeyDown(kKeyD))
        velocity.x = 1.0f;
    else if (!mStickInUse)
        velocity.x = 0.0f;

    // A zero vector has no direction to normalise. Otherwise the length becomes 1, so diagonals
    // are no faster: W and D at speed 4 give about (2.83, 2.83), not (4, 4).
    if (!velocity.Zero())
        velocity.Normalize();
    velocity = velocity * speed;
}
