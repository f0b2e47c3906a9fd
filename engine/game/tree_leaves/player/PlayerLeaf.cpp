/*
 * Common ground for the leaves that move the player: finding its components, reading parameters,
 * filtering the movement controls, and turning or reshaping the body. A leaf calls Resolve in its
 * tick and works on the PlayerParts only when that returns true. PlayerControls keeps a held-over
 * flag for each direction on the player, set by HoldOverMoves and cleared once the control is
 * found let go. ShrinkLeaf depends on order: SaveShapeOnce before Shrink, then Restore, repeated
 * until mShrunk is false.
 */
#include "game/tree_leaves/player/PlayerLeaf.h"

#include <algorithm>
#include <cmath>

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "core/Input.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWControllerInput.h"
#include "ecs/Transform.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderHurt.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace {

using BranchContext::Need;

// The step of the search for a place where the collider's own shape fits again.
constexpr float kBackStep = 2.0f;

void ReportWrongType(std::string_view node, const char* key, const char* wanted) {
    Log::Line() << "Behaviour tree: " << node << " \"" << key << "\" is not " << wanted << "; it is ignored";
}

} // namespace

bool PlayerLeaf::Resolve(unsigned needs, PlayerParts& parts) {
    const char* missing = nullptr;
    // The chain stops at the first component that is missing, so one name is reported and the
    // pointers after it are not filled. Parts must not be used after a false return.
    if (!Need(*this, parts.body))
        missing = "Physics";
    else if ((parts.player = BranchContext::UnitOf<BehaviourPlayer>(*this)) == nullptr)
        missing = "BehaviourPlayer unit";
    else if (!Need(*this, parts.transform))
        missing = "Transform";
    else if ((needs & kAnimator) && !Need(*this, parts.animator))
        missing = "Animator";
    else if ((needs & kAnimation) && !Need(*this, parts.animation))
        missing = "Animation";
    else if ((needs & kCollider) && !Need(*this, parts.collider))
        missing = "ColliderPlatforming";
    else if ((needs & kAudio) && !Need(*this, parts.audio))
        missing = "Audio";
    else if ((needs & kHurtBox) && !Need(*this, parts.hurtBox))
        missing = "ColliderHurt";
    if (missing == nullptr) {
        // Every tick that moves the player has its transform's matrix rebuilt.
        parts.transform->Scale();
        return true;
    }
    mMissing.Report(*this, missing);
    return false;
}

void PlayerLeaf::ReadFloat(const rapidjson::Value& object, const char* key, float& value) const {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key))
        value = JsonHelper::GetFloat(object, key, value);
    else
        ReportWrongType(GetName(), key, "a number");
}

void PlayerLeaf::ReadString(const rapidjson::Value& object, const char* key, std::string& value) const {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsString(object, key))
        value = JsonHelper::GetString(object, key, value);
    else
        ReportWrongType(GetName(), key, "a string");
}

void PlayerLeaf::ReadInt(const rapidjson::Value& object, const char* key, int& value) const {
    // Starts from the current value, so an absent or wrongly typed key, which ReadFloat leaves
    // alone, comes back as the default.
    float number = static_cast<float>(value);
    ReadFloat(object, key, number);
    // Casting a non-finite or out-of-range float to int is undefined, hence the 0 and the clamp;
    // 2147483520 is the largest float below the int limit. 3.9 gives 3 and -3.9 gives -3.
    if (!std::isfinite(number))
        value = 0;
    else
        value = static_cast<int>(std::clamp(number, -2147483520.0f, 2147483520.0f));
}

namespace PlayerControls {

namespace {

// A way to move held now, by key or by the stick; 0 is left, 1 right.
bool WayDown(int way) {
    // Reads the raw axis, not Stick: Stick calls HeldOver, which calls this function.
    const float stick = QWControllerInput::AxisValue(0);
    if (way == 0)
        return Input::ControlBindDown(QWControlsManager::MoveLeft) || stick < -0.75f;
    return Input::ControlBindDown(QWControlsManager::MoveRight) || stick > 0.75f;
}

// Whether the way is still held over the restart; let go, it is free from then on.
bool HeldOver(BehaviourPlayer& player, int way) {
    // A reference, so clearing it below changes the player's own flag. Key and stick share one
    // flag for each way: it clears only when both are let go.
    bool& over = player.mMovesHeldOver[way];
    if (over && !WayDown(way))
        over = false;
    return over;
}

} // namespace

// Each read asks whether the way is held over first, so that a read with the key up frees it.
bool LeftHeld(BehaviourPlayer& player) {
    return !HeldOver(player, 0) && Input::ControlBindDown(QWControlsManager::MoveLeft);
}
bool RightHeld(BehaviourPlayer& player) {
    return !HeldOver(player, 1) && Input::ControlBindDown(QWControlsManager::MoveRight);
}
bool JumpPressed() { return Input::ControlBindPressed(QWControlsManager::Jump); }
bool DodgePressed() { return Input::ControlBindPressed(QWControlsManager::Dash); }
float Stick(BehaviourPlayer& player) {
    // Both ways are asked before the stick is looked at, so either flag can clear even while the
    // stick is centred.
    const bool left = HeldOver(player, 0), right = HeldOver(player, 1);
    const float stick = QWControllerInput::AxisValue(0);
    // Only the held-over side is silenced: with left held over, -0.9 reads as 0 while 0.9 passes
    // through.
    return (stick < 0.0f && left) || (stick > 0.0f && right) ? 0.0f : stick;
}

void HoldOverMoves(BehaviourPlayer& player) {
    // Overwrites both flags, so a way that is not held now loses any earlier hold-over.
    for (int way : {0, 1})
        player.mMovesHeldOver[way] = WayDown(way);
}

void ForgetLetGoMoves(BehaviourPlayer& player) {
    // Called for its side effect; the result is not needed. It frees a way even on frames when no
    // leaf reads the controls.
    for (int way : {0, 1})
        HeldOver(player, way);
}

} // namespace PlayerControls

namespace PlayerMoves {

bool Grounded(Physics& body) { return body.GetVerticalDispalcement() == Physics::Grounded; }

void TurnSpriteLeft(Transform& transform) {
    // Only the sign changes and only when it is wrong, so the sprite keeps its size and repeated
    // calls do nothing: -2 becomes 2, and 2 stays 2.
    float& x = transform.Scale().x;
    if (x < 0.0f)
        x = -x;
}

void TurnSpriteRight(Transform& transform) {
    float& x = transform.Scale().x;
    if (x > 0.0f)
        x = -x;
}

void Face(PlayerParts& parts, bool right) {
    if (right)
        TurnSpriteRight(*parts.transform);
    else
        TurnSpriteLeft(*parts.transform);
    // Set together with the sign of scale x, so that the facing and the drawn sprite agree.
    parts.player->mFacing = right ? 1 : 0;
}

void SteerWithStick(PlayerParts& parts, float stick, float airSpeed) {
    parts.body->Velocity().x = stick * airSpeed;
    // Only a value above 0 counts as right, so a stick of exactly 0 stops the body and turns it
    // left.
    Face(parts, stick > 0.0f);
}

void PostSound(const char* event) { QWSound::PostEvent(event, QWSound::UniversalGOID()); }

bool HasContact(ColliderPlatforming& collider, int code) {
    const auto& contacts = collider.GetCollisionRecord().contacts;
    return std::find(contacts.begin(), contacts.end(), code) != contacts.end();
}

bool NothingSaved(const vector2D& scale, const vector2D& offset) { return scale.Zero() && offset.Zero(); }

} // namespace PlayerMoves

void JumpLeaf::ReadJump(const rapidjson::Value& value) {
    ReadFloat(value, "jumpVelocity", mJumpVelocity);
    ReadFloat(value, "airSpeed", mAirSpeed);
    ReadString(value, "risingAnim", mRisingAnim);
    ReadString(value, "fallinAnim", mFallingAnim);
    ReadString(value, "windupAnim", mWindupAnim);
    ReadString(value, "spriteSheet", mSpriteSheet);
}

// A parameter added to ReadJump has to be added here as well, or the copy keeps its own value.
void JumpLeaf::CopyJumpTo(JumpLeaf& copy) const {
    copy.mJumpVelocity = mJumpVelocity;
    copy.mAirSpeed = mAirSpeed;
    copy.mRisingAnim = mRisingAnim;
    copy.mFallingAnim = mFallingAnim;
    copy.mWindupAnim = mWindupAnim;
    copy.mSpriteSheet = mSpriteSheet;
}

void ShrinkLeaf::SaveShapeOnce(ColliderPlatforming& collider) {
    // A later call may find the collider still small; saving then would replace its own shape with
    // the shrunken one.
    if (!PlayerMoves::NothingSaved(mSavedScale, mSavedOffset))
        return;
    mSavedScale = collider.Scale();
    mSavedOffset = collider.Offset();
}

// The small shape is made from the saved one: as wide, as tall as it is wide (never taller than the
// saved shape), its bottom edge where the saved shape's is, so a body on the floor stays on it.
void ShrinkLeaf::Shrink(ColliderPlatforming& collider) {
    // For a saved shape 20 wide and 50 tall at offset y 0, the height becomes 20 and the feet are
    // at -25, so the new offset y is -15 and the bottom edge stays at -25.
    const float height = std::min(mSavedScale.x, mSavedScale.y);
    const float feet = mSavedOffset.y - mSavedScale.y / 2.0f;
    collider.SetCollisionscale(vector2D(mSavedScale.x, height));
    collider.SetCollisionOffset(vector2D(mSavedOffset.x, feet + height / 2.0f));
    mShrunk = true;
}

void ShrinkLeaf::Restore(ColliderPlatforming& collider) {
    // The shape is already back, so the body must not be searched for or moved; only the flag is
    // cleared.
    if (collider.Scale() == mSavedScale && collider.Offset() == mSavedOffset) {
        mShrunk = false;
        return;
    }
    Transform* transform = collider.FindComponent<Transform>();
    if (transform != nullptr) {
        // The centre the full shape would have where the body stands now, not the centre of the
        // small shape.
        const glm::vec2 centre = (transform->Translation() + mSavedOffset).glm();
        const glm::vec2 shape = mSavedScale.glm();
        float step = 0.0f;
        // The move went the way the sprite faces (right when scale x is below 0).
        const float back = transform->Scale().x < 0.0f ? -1.0f : 1.0f;
        // A leaf that did not shrink the collider gets a reach of 0: the present spot is still
        // tested, but the body is not shifted. With a width of 15 the reach is 7.5, so steps 0, 2,
        // 4 and 6 are tried.
        const float reach = mShrunk ? shape.x / 2.0f : 0.0f;
        // The search goes outward from the present spot and stops at the first fit, so the body
        // moves back as little as the step size allows.
        while (step <= reach && ColliderPlatforming::DepthInSolid(centre + glm::vec2(back * step, 0.0f), shape) >
                                    ColliderPlatforming::kClearDepth)
            step += kBackStep;
        // Nothing fitted within reach. Collider and mShrunk are left as they are, so a later call
        // can try again.
        if (step > reach)
            return;
        // The body is moved before the collider grows, so the full shape appears at the spot that
        // was tested. A step of 0 leaves it in place.
        transform->Translation().x += back * step;
    }
    collider.SetCollisionscale(mSavedScale);
    collider.SetCollisionOffset(mSavedOffset);
    mShrunk = false;
}

// Needs parts.animator, so the leaf has to resolve with kAnimator. frameDuration is for one frame
// and length for the whole move; neither is derived from the other here, so the caller has to keep
// them in step.
void ShrinkLeaf::Launch(PlayerParts& parts, const char* cycle, float frameDuration, float length, float speed) const {
    parts.animator->UpdateFrameDelay(cycle, mSpriteSheet, frameDuration);
    parts.animator->Play(cycle, true, mSpriteSheet);
    // A hit's invulnerability still running is never cut short by the move's.
    parts.player->mInvulnerableTime = std::max(parts.player->mInvulnerableTime, length);
    // Scale x below 0 means facing right, so the speed is positive there; Restore relies on the
    // same sign to step back against the move.
    parts.body->Velocity().x = parts.transform->Scale().x < 0.0f ? speed : -speed;
}
