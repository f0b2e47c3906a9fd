/*
 * Makes a backdrop trail the main game's camera to give an impression of depth. Init stores the
 * player's starting position as the origin, and onUpdate places the backdrop at the camera's
 * position less a fraction of the camera's distance from that origin, plus the configured offsets.
 * The player and camera are looked up in the "Main Game" layer's store, which may differ from the
 * backdrop's own.
 */
#include "game/camera/BehaviourBackdrop.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "graphics/CameraHandler.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {

// The live store of the main-game layer, or null.
ECS* MainGameStore() {
    QWSceneManager* scenes = QWSceneManager::Instance();
    Scene* layer = scenes != nullptr ? scenes->GetScene("Main Game") : nullptr;
    // The name alone is not enough: the layer must also be flagged as the main game.
    return layer != nullptr && layer->mMainGame ? layer->GetECS() : nullptr;
}

constexpr float kHorizontalLag = 0.05f;
constexpr float kVerticalLag = 0.3f;

} // namespace

void BehaviourBackdrop::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadFloat(*this, object, "yOffset", mYOffset);
    BehaviourSupport::ReadFloat(*this, object, "xOffset", mXOffset);
    // Without the key the current offset stays. The check must come first, because rapidjson
    // asserts when a missing member is indexed.
    if (!JsonHelper::Has(object, "PosOffset"))
        return;
    const glm::vec2 offset = Component::readVector(object["PosOffset"]);
    const rapidjson::Value& value = object["PosOffset"];
    // This check only reports; the offset used is whatever readVector returned.
    if (!value.IsArray() || value.Size() != 2 || !value[0].IsNumber() || !value[1].IsNumber())
        Log::Line() << Name() << " of entity " << ID() << ": \"PosOffset\" is not two numbers; (0, 0) is used";
    mPosOffset = vector2D(offset.x, offset.y);
}

void BehaviourBackdrop::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, TypeName());
    BehaviourSupport::WriteFloat(writer, "yOffset", mYOffset);
    BehaviourSupport::WriteFloat(writer, "xOffset", mXOffset);
    writer.Key("PosOffset");
    writer.StartArray();
    SaveFile::Double(writer, mPosOffset.x, "PosOffset");
    SaveFile::Double(writer, mPosOffset.y, "PosOffset");
    writer.EndArray();
    writer.EndObject();
}

void BehaviourBackdrop::Init() {
    SubscribeEvent();
    ECS* main = MainGameStore();
    if (main == nullptr)
        return;
    // Without a player at this point mOrigin keeps its earlier value, and onUpdate does not set it
    // later.
    if (auto* player = BehaviourSupport::Find<Transform>(*main, mPlayer.Find(*main)))
        mOrigin = player->Translation();
}

void BehaviourBackdrop::onUpdate(float) {
    auto* transform = FindComponent<Transform>();
    ECS* main = MainGameStore();
    if (transform == nullptr || main == nullptr)
        return;
    const unsigned player = mPlayer.Find(*main);
    if (player == 0)
        return;
    auto* handler = BehaviourSupport::Find<CameraHandler>(*main, player);
    if (handler == nullptr) {
        // Logged once per backdrop, since this branch would otherwise write a line each frame.
        if (!mNoCameraReported)
            Log::Line() << Name() << " of entity " << ID()
                        << ": the \"Player\" has no CameraHandler; the backdrop stays";
        mNoCameraReported = true;
        return;
    }
    const glm::vec3 c = handler->GetCamera().GetTranslationVec3();
    const vector2D scale = transform->Scale();
    // With the camera 100 units right of the origin the lag takes off 5, so the backdrop moves 95.
    // mXOffset is a share of the width: 0.5 at a width of 800 shifts it 400 to the left.
    const float x = c.x - kHorizontalLag * (c.x - mOrigin.x) - scale.x * mXOffset + mPosOffset.x;
    // The vertical lag is stronger: a camera 100 units up moves the backdrop by only 70.
    float y = c.y - kVerticalLag * (c.y - mOrigin.y) + mPosOffset.y;
    // Unlike mXOffset this value is a divisor: 4 at a height of 600 adds 150. Zero means no shift
    // and must not reach the division.
    if (mYOffset != 0.0f)
        y += scale.y / mYOffset;
    transform->Translation() = vector2D(x, y);
}
