/*
 * Places an entity each frame from an origin that Init fixes, either drawn towards the mouse or
 * set between the camera and that origin. Read picks the mode, so it has to run before Init, which
 * takes the anchor's place as the origin only in camera mode. In onUpdate a missing component,
 * anchor or main camera leaves the entity where it stands.
 */
#include "game/camera/BehaviourParallax.h"

#include "core/Input.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "graphics/QWCameraController.h"

void BehaviourParallax::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadFloat(*this, object, "ParallaxFactor", mParallaxFactor);
    bool on = false;
    if (JsonHelper::Has(object, "FollowPlayer")) {
        BehaviourSupport::ReadBool(*this, object, "FollowPlayer", on);
        if (on)
            mFollow = FollowCamera;
    }
    if (JsonHelper::Has(object, "FollowCursor")) {
        // Cleared so that a true read for "FollowPlayer" can't carry over and select the cursor
        // mode.
        on = false;
        BehaviourSupport::ReadBool(*this, object, "FollowCursor", on);
        if (on)
            mFollow = FollowCursor;
    }
}

void BehaviourParallax::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, TypeName());
    BehaviourSupport::WriteFloat(writer, "ParallaxFactor", mParallaxFactor);
    if (mFollow == FollowCursor)
        BehaviourSupport::WriteBool(writer, "FollowCursor", true);
    else if (mFollow == FollowCamera)
        BehaviourSupport::WriteBool(writer, "FollowPlayer", true);
    writer.EndObject();
}

void BehaviourParallax::Init() {
    SubscribeEvent();
    if (FindComponent<Transform>() != nullptr)
        mOrigin = vector2D();
    ECS* ecs = ParentECS();
    if (mFollow != FollowCamera || ecs == nullptr)
        return;
    if (auto* anchor = BehaviourSupport::Find<Transform>(*ecs, mAnchor.Find(*ecs)))
        mOrigin = anchor->Translation();
}

void BehaviourParallax::onUpdate(float) {
    auto* transform = FindComponent<Transform>();
    ECS* ecs = ParentECS();
    if (transform == nullptr || ecs == nullptr)
        return;
    if (mFollow == FollowCursor) {
        const glm::vec2 mouse = Input::MouseTranslation();
        const vector2D p = transform->Translation();
        // The offset is measured from the entity's present place, so each result feeds the next:
        // with origin 0, factor 0.1 and the mouse at 100 it goes from 0 to 10, then 9, then 9.1.
        transform->Translation() =
            vector2D(mOrigin.x + mParallaxFactor * (mouse.x - p.x), mOrigin.y + mParallaxFactor * (mouse.y - p.y));
        return;
    }
    // The anchor only has to exist here; its current place is not used.
    if (mFollow != FollowCamera || BehaviourSupport::Find<Transform>(*ecs, mAnchor.Find(*ecs)) == nullptr)
        return;
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    Camera* camera = cameras != nullptr ? cameras->GetMainCamera() : nullptr;
    if (camera == nullptr)
        return;
    const glm::vec3 c = camera->GetTranslationVec3();
    // Camera at 200, origin at 100 and factor 0.25 give 200 + 0.25 * (100 - 200) = 175.
    transform->Translation() =
        vector2D(c.x + mParallaxFactor * (mOrigin.x - c.x), c.y + mParallaxFactor * (mOrigin.y - c.y));
}
