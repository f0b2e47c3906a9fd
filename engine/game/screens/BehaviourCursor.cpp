/*
 * Places the cursor from the mouse, the remembered gamepad position and the sticks. Without a
 * gamepad the mouse position is simply copied. With one, a moved mouse is applied first, then a
 * requested jump to the remembered position, which therefore wins, and the sticks set the
 * velocity.
 */
#include "game/screens/BehaviourCursor.h"

#include <string>

#include "core/Input.h"
#include "core/QWControllerInput.h"
#include "core/Random.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

namespace {

constexpr float kStickSpeed = 1000.0f;
const char* const kAnimations[] = {"0", "1", "2"};

} // namespace

void BehaviourCursor::onInit() {
    // The 3 must match the number of entries in kAnimations.
    if (auto* animator = FindComponent<Animator>())
        animator->Play(kAnimations[Random::Draw() % 3], false, "");
}

void BehaviourCursor::onUpdate(float) {
    auto* transform = FindComponent<Transform>();
    if (transform == nullptr)
        return;
    const glm::vec2 mouse = Input::MouseTranslationInWorld();
    vector2D& position = transform->Translation(); // marks the transform changed
    if (!QWControllerInput::GamepadConnected()) {
        position = vector2D(mouse.x, mouse.y);
        return;
    }
    // Only a mouse that moved takes over; a resting one would otherwise pull the cursor back at
    // every update.
    if (mouse.x != mLastMouse.x || mouse.y != mLastMouse.y) {
        position = vector2D(mouse.x, mouse.y);
        mLastMouse = mouse;
    }
    if (QWControllerInput::UpdateCursorPosition()) {
        const glm::vec2 remembered = QWControllerInput::CursorPosition();
        position = vector2D(remembered.x, remembered.y);
        QWControllerInput::UpdateCursorPosition() = false;
    }
    glm::vec2 stick(QWControllerInput::AxisValue(0), QWControllerInput::AxisValue(1));
    // The second stick counts only while both axes of the first are exactly 0.
    if (stick.x == 0.0f && stick.y == 0.0f)
        stick = glm::vec2(QWControllerInput::AxisValue(2), QWControllerInput::AxisValue(3));
    if (auto* physics = FindComponent<Physics>())
        physics->Velocity() = vector2D(stick.x * kStickSpeed, stick.y * kStickSpeed);
    QWControllerInput::CursorPosition() = glm::vec2(position.x, position.y);
}
