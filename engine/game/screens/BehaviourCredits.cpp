/*
 * Moves a credits line up through its Physics and decides what happens once it is out of view. A
 * plain line destroys its entity; a line with a splash screen waits until OnlyCreditsLine names
 * it, then finishes that splash. The waiting line repeats the check each update, so the order in
 * which the others leave does not matter.
 */
#include "game/screens/BehaviourCredits.h"

#include "core/QWEngine.h"
#include "core/WindowPort.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "game/screens/BehaviourSplashScreen.h"
#include "graphics/QWCameraController.h"
#include "world/Physics.h"

namespace {

constexpr float kRiseSpeed = 100.0f;

} // namespace

void BehaviourCredits::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, TypeName());
    writer.EndObject();
}

float BehaviourCredits::WindowHeight() {
    int width = 0, height = 0;
    if (!WindowPort::FrameWindowSize(width, height) && WindowPort::slot.Get()->HasWindow())
        WindowPort::slot.Get()->GetSize(width, height);
    return static_cast<float>(height);
}

void BehaviourCredits::onUpdate(float) {
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    ECS* ecs = ParentECS();
    if (cameras == nullptr || cameras->GetCamera("other") == nullptr || ecs == nullptr)
        return;
    auto* transform = FindComponent<Transform>();
    auto* physics = FindComponent<Physics>();
    if (transform == nullptr || physics == nullptr)
        return;
    physics->Velocity() = vector2D(0.0f, kRiseSpeed);
    if (transform->Translation().y <= (WindowHeight() + transform->Scale().y) / 2.0f)
        return;
    auto* splash = FindComponent<BehaviourSplashScreen>();
    if (splash == nullptr) {
        ecs->SetToDestroyEntity(ID(), true);
        return;
    }
    if (OnlyCreditsLine(*ecs) == ID())
        splash->Finish();
}

unsigned BehaviourCredits::OnlyCreditsLine(ECS& ecs) {
    auto* tags = ecs.FindComponentManager<Tag>();
    if (tags == nullptr)
        return 0;
    tags->CollectIds(mIds);
    unsigned count = 0, last = 0;
    for (unsigned id : mIds) {
        Tag* tag = tags->Find(id);
        if (tag != nullptr && tag->HasTag("Credits")) {
            ++count;
            last = id;
        }
    }
    // No line found gives 0 as well, since last is still 0; two or more give 0 because others are
    // still rising.
    return count <= 1 ? last : 0;
}
