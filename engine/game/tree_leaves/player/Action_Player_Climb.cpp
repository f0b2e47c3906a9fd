/*
 * Decides on each tick whether the player holds a wall, and if so slides them down it and looks
 * for a way off. Tick first waits out the regrab cooldown, then drops or takes the grip from the
 * collision record, and only with a grip moves the body and reads the controls. A jump is tested
 * first, then the time limit, then pressing away, then the ground. WallJump and EndClimb both
 * reset the climb, but only EndClimb starts the cooldown. StopSound acts only once mClimbing is
 * false, so that flag has to be cleared before it is called.
 */
#include "game/tree_leaves/player/Action_Player_Climb.h"

#include <algorithm>

#include "audio/Audio.h"
#include "core/Time.h"
#include "ecs/Transform.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_Climb::Read(rapidjson::Value& value) {
    ReadFloat(value, "ClimbSpeed", mClimbSpeed);
    ReadFloat(value, "ClimbDelay", mClimbDelay);
    ReadFloat(value, "ReleaseDelay", mReleaseDelay);
    ReadFloat(value, "JumpSpeed", mJumpSpeed);
    ReadString(value, "spriteSheet", mSpriteSheet);
    mSoundName = "PLAY_PLAYER_WALL_CLIMB";
    mClimbTime = 0.0f;
    mReleaseCountdown = mReleaseDelay;
}

BranchStatus Action_Player_Climb::Tick() {
    PlayerParts parts;
    if (!Resolve(kCollider | kAudio | kAnimator, parts))
        return mStatus = BranchStatus::Success;
    const float dt = Time::DeltaTime();
    BehaviourPlayer& player = *parts.player;
    ColliderPlatforming& collider = *parts.collider;
    Physics& body = *parts.body;
    Transform& transform = *parts.transform;
    const Collider::CollisionRecord& record = collider.GetCollisionRecord();
    // The facing the player had when the tick began; letting go below may change the player's own.
    const int facing = player.mFacing;

    if (NothingSaved(mSavedScale, mSavedOffset)) {
        mSavedScale = collider.Scale();
        mSavedOffset = collider.Offset();
    }
    // The upper bound caps a long delay: a "ClimbDelay" of 3 becomes 1 on the first tick after the
    // climb ends.
    mRegrabCooldown = std::clamp(mRegrabCooldown - dt, 0.0f, 1.0f);
    if (mRegrabCooldown > 0.0f) {
        mReleaseCountdown = mReleaseDelay;
        mClimbing = false;
        mHanging = false;
        StopSound(parts);
        return mStatus = BranchStatus::Success;
    }

    const int horizontal = record.horizontal;
    const int vertical = record.vertical;
    // Losing either contact drops the grip, but the test below can take it again within this same
    // tick if the player is still in the air against a climbable wall.
    if ((horizontal == 0 || vertical == 0) && mClimbing) {
        body.Velocity().x = 0.0f;
        // The facing is read back from the way the sprite is turned, with a scale of zero counting
        // as 1.
        player.mFacing = transform.Scale().x >= 0.0f ? 1 : 0;
        mClimbing = false;
    }
    const bool climbable = record.tileType == 2 || record.tile.edge;
    const bool againstWall =
        horizontal == ColliderPlatforming::kWallLeft || horizontal == ColliderPlatforming::kWallRight;
    if (againstWall && !Grounded(body) && climbable)
        Grab(parts);
    if (!mClimbing) {
        mClimbTime = 0.0f;
        StopSound(parts);
        return mStatus = BranchStatus::Success;
    }

    collider.SetCollisionscale(player.mDefaultColliderScale);
    collider.SetCollisionOffset(player.mDefaultColliderOffset);
    if (climbable && horizontal == 0 && vertical != 0) {
        EndClimb(parts);
        return mStatus = BranchStatus::Success;
    }

    // Facing 0 pushes towards negative x and facing 1 towards positive x, into the wall, while the
    // sprite is turned the other way.
    if (facing == 0) {
        TurnSpriteRight(transform);
        body.Velocity().x = -mClimbSpeed;
    } else if (facing == 1) {
        TurnSpriteLeft(transform);
        body.Velocity().x = mClimbSpeed;
    }
    mClimbTime += dt;
    // An eighth of the climb speed, downwards: a speed of 8 slides at 1. Writing it on every tick
    // keeps falling speed from building up.
    body.Velocity().y = mClimbSpeed * -0.125f;

    const bool left = PlayerControls::LeftHeld(*parts.player);
    const bool right = PlayerControls::RightHeld(*parts.player);
    const float stick = PlayerControls::Stick(*parts.player);
    // The limits are strict here and in pressingAway, so a stick at exactly 0.75 counts neither as
    // neutral nor as pressing away.
    const bool noDirection = !left && !right && stick > -0.75f && stick < 0.75f;
    // Pressing a direction blocks the jump until mHanging is set, which a tick of pressing away
    // does. It then stays set when the player stops pressing, until the climb is reset.
    if (PlayerControls::JumpPressed() && (noDirection || mHanging))
        return WallJump(parts, facing);
    // Tested after the jump, so a jump pressed on the tick that passes the limit still counts.
    if (mClimbTime > kMaxClimbTime) {
        EndClimb(parts);
        return mStatus = BranchStatus::Success;
    }
    const bool pressingAway = ((left || stick < -0.75f) && facing == 1) || ((right || stick > 0.75f) && facing == 0);
    if (pressingAway) {
        // The countdown is not refilled when the player stops pressing away, so short presses add
        // up: with a delay of 0.3 s, three presses of 0.1 s use it up.
        if (mReleaseCountdown > 0.0f) {
            mHanging = true;
            mReleaseCountdown -= dt;
            return mStatus = BranchStatus::Running;
        }
        EndClimb(parts);
        return mStatus = BranchStatus::Success;
    }
    // The tick that ends the climb on the ground still reports Running.
    if (Grounded(body))
        EndClimb(parts);
    return mStatus = BranchStatus::Running;
}

void Action_Player_Climb::Grab(PlayerParts& parts) {
    // While "Climb" is already showing, a grab only sets the flag, so repeated grabs do not stack
    // up sounds.
    if (!parts.animator->IsCurrentAnim("Climb")) {
        parts.audio->InterruptAudio();
        parts.audio->PlayActiveSound(mSoundName, true);
        ++mSoundsStarted;
        parts.animator->Play("Climb", false, mSpriteSheet);
    }
    mClimbing = true;
}

BranchStatus Action_Player_Climb::WallJump(PlayerParts& parts, int facing) {
    if (facing == 1) {
        // The jump leaves the wall at 1.75 times the climb speed: a speed of 4 gives 7, against
        // the direction faced.
        parts.body->Velocity().x = mClimbSpeed * -1.75f;
        Face(parts, false);
    } else if (facing == 0) {
        parts.body->Velocity().x = mClimbSpeed * 1.75f;
        Face(parts, true);
    }
    parts.body->Velocity().y = mJumpSpeed;
    // No regrab cooldown is set, so the next wall can be grabbed straight after a wall jump.
    mReleaseCountdown = mReleaseDelay;
    mClimbTime = 0.0f;
    mHanging = false;
    mClimbing = false;
    StopSound(parts);
    return mStatus = BranchStatus::Running;
}

void Action_Player_Climb::EndClimb(PlayerParts& parts) {
    mRegrabCooldown = mClimbDelay;
    mReleaseCountdown = mReleaseDelay;
    mClimbTime = 0.0f;
    mClimbing = false;
    mHanging = false;
    StopSound(parts);
}

void Action_Player_Climb::StopSound(PlayerParts& parts) {
    // One call stops at most one sound, and the count keeps it from stopping a sound this node did
    // not start.
    if (mSoundsStarted > 0 && !mClimbing) {
        parts.audio->StopActiveSound(mSoundName);
        --mSoundsStarted;
    }
}

Branch* Action_Player_Climb::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* climb = dynamic_cast<Action_Player_Climb*>(copy)) {
        climb->mClimbSpeed = mClimbSpeed;
        climb->mClimbDelay = mClimbDelay;
        climb->mJumpSpeed = mJumpSpeed;
        climb->mReleaseDelay = mReleaseDelay;
        climb->mClimbTime = mClimbTime;
        climb->mClimbing = mClimbing;
        climb->mHanging = mHanging;
        climb->mSoundsStarted = mSoundsStarted;
        climb->mSpriteSheet = mSpriteSheet;
        climb->mSoundName = mSoundName;
        // The copy starts with a full release countdown and no cooldown, even when this node is in
        // the middle of either.
        climb->mReleaseCountdown = mReleaseDelay;
        climb->mRegrabCooldown = 0.0f;
    }
    return copy;
}
