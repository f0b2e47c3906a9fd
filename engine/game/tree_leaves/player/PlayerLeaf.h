#pragma once
#include <string>

#include <rapidjson/document.h>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "core/vector2D.h"

class Animation;
class Animator;
class Audio;
class BehaviourPlayer;
class ColliderHurt;
class ColliderPlatforming;
class Physics;
class Transform;

// What a player leaf works on during one tick: the player and the components of its entity.
struct PlayerParts {
    BehaviourPlayer* player = nullptr;
    Physics* body = nullptr;
    Transform* transform = nullptr;
    Animator* animator = nullptr;
    Animation* animation = nullptr;
    ColliderPlatforming* collider = nullptr;
    Audio* audio = nullptr;
    ColliderHurt* hurtBox = nullptr;
};

// The base of the leaves that move and animate the player: the lookup of the player and its
// components (with the one line a missing one gives), the parameter reads, and the controls and
// sprite turns they share. Every lookup goes by component type, none by name.
struct PlayerLeaf : Leaf {
    // Components a leaf needs beside Physics and Transform.
    enum Needs : unsigned { kAnimator = 1, kAnimation = 2, kCollider = 4, kAudio = 8, kHurtBox = 16 };

protected:
    // Fills `parts` with the player, its Physics, Transform and the components in `needs`. False, with
    // one line the first time, when one of them is missing or the unit is not a player; the leaf then
    // succeeds without touching anything.
    bool Resolve(unsigned needs, PlayerParts& parts);
    // An absent key keeps `value`; a key of the wrong type is reported in one line and kept too.
    void ReadFloat(const rapidjson::Value& object, const char* key, float& value) const;
    void ReadString(const rapidjson::Value& object, const char* key, std::string& value) const;
    // A number is truncated toward zero (within the int range).
    void ReadInt(const rapidjson::Value& object, const char* key, int& value) const;

    MissingNote mMissing;
};

// The player's controls as the leaves read them: held keys and pad buttons, presses, the left stick.
// A way to move (left or right, by key or by the stick) that was held as the restart put `player`
// back reads as let go until it has been let go.
namespace PlayerControls {
bool LeftHeld(BehaviourPlayer& player);
bool RightHeld(BehaviourPlayer& player);
bool JumpPressed();
bool DodgePressed();
// The left stick's horizontal axis, -1 to 1 (0 the way a move is held over).
float Stick(BehaviourPlayer& player);
// Pushed far enough to count as a direction.
inline bool BeyondThreshold(float stick) { return stick < -0.75f || stick > 0.75f; }
// The restart: each way a move control is held now is held over.
void HoldOverMoves(BehaviourPlayer& player);
// Once a frame: a way held over and now let go is free again.
void ForgetLetGoMoves(BehaviourPlayer& player);
} // namespace PlayerControls

namespace PlayerMoves {
// The body stands on the ground.
bool Grounded(Physics& body);
// A scale x of 0 or above shows the sprite facing left, below 0 facing right.
void TurnSpriteLeft(Transform& transform);
void TurnSpriteRight(Transform& transform);
// Turns the sprite and sets the player's facing: right (1) or left (0).
void Face(PlayerParts& parts, bool right);
// Air control by the stick: vx = stick x air speed, facing the way it points.
void SteerWithStick(PlayerParts& parts, float stick, float airSpeed);
// Posts the sound event on the universal emitter.
void PostSound(const char* event);
// The last map contacts of the collider hold this code.
bool HasContact(ColliderPlatforming& collider, int code);
// Both components of both vectors are 0: nothing was captured yet.
bool NothingSaved(const vector2D& scale, const vector2D& offset);
} // namespace PlayerMoves

// The parameters the two jumps share: take-off speed, air speed and their three cycles.
struct JumpLeaf : PlayerLeaf {
    float mJumpVelocity = 0.0f;
    float mAirSpeed = 0.0f;
    std::string mRisingAnim;
    std::string mFallingAnim;
    std::string mWindupAnim;
    std::string mSpriteSheet;

protected:
    // "jumpVelocity", "airSpeed", "risingAnim", "fallinAnim", "windupAnim", "spriteSheet".
    void ReadJump(const rapidjson::Value& value);
    void CopyJumpTo(JumpLeaf& copy) const;
};

// The leaves that shrink the platforming collider while they run (the dodge and the dash): the small
// shape, and the collider's own shape saved to be given back.
struct ShrinkLeaf : PlayerLeaf {
    std::string mSpriteSheet;
    vector2D mSmallScale{15.0f, 15.0f};
    vector2D mSmallOffset{0.0f, -17.5f};
    vector2D mSavedScale;
    vector2D mSavedOffset;
    // This leaf shrank the collider and has not given its shape back yet.
    bool mShrunk = false;

protected:
    // Saves the collider's shape when nothing is saved yet.
    void SaveShapeOnce(ColliderPlatforming& collider);
    void Shrink(ColliderPlatforming& collider);
    // Gives the collider the saved shape where it fits. After this leaf's own move a body whose shape
    // does not fit where the move ended steps back against the move's way, up to half its width, to
    // where it does; where it fits nowhere near, the small shape stays until it does.
    void Restore(ColliderPlatforming& collider);
    // Plays the cycle from its start with `length` seconds spread over `frames` frames and sends the
    // body `speed` the way the sprite faces (right when scale x is below 0); invulnerable at least as long.
    void Launch(PlayerParts& parts, const char* cycle, float frameDuration, float length, float speed) const;
};
