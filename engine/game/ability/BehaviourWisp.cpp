/*
 * Makes a companion hover behind the player or glide to a set target, and shows the line it is
 * speaking for a limited time. Each update advances the bob, moves the Transform in place, settles
 * whether the line is still held or running out, and then refreshes the text. Speech works through
 * a shared timer and hold flag: Speak starts the timer and drops an earlier hold, so
 * HoldLineWithin has to be called after it. A dt of 0 suspends all of this.
 */
#include "game/ability/BehaviourWisp.h"

#include <cmath>

#include "core/QWControllerInput.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/ability/AbilityJson.h"
#include "game/hud/LinePlacement.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "ui/TextManager.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The bob: phase speed per second, height of the swing and its rest above the player's centre.
constexpr float kBobSpeed = 3.5f;
// The offset swings between 10 and 20 above the player. The sine takes the phase times pi, so one
// full swing is 2 units of phase, about 0.57 seconds at a speed of 3.5.
constexpr float kBobHeight = 5.0f;
constexpr float kBobRest = 15.0f;
// How far behind the player the wisp starts and how far it follows.
constexpr float kStartBehind = 20.0f;
// For a player at x 100 facing right, the wisp starts at 80 and then drifts towards 75.
constexpr float kFollowBehind = 25.0f;
// Share of the way to the target covered per frame, and the follow speed per second.
constexpr float kTargetShare = 0.25f;
constexpr float kFollowRate = 10.0f;

// Behind a player facing left (0) is to its right; facing right (1), to its left. Other facings give
// no side.
bool BehindSide(int facing, float& side) {
    // The side is left untouched when false is returned, so callers test the result before using
    // it.
    if (facing == 0)
        side = 1.0f;
    else if (facing == 1)
        side = -1.0f;
    else
        return false;
    return true;
}

} // namespace

BehaviourWisp::BehaviourWisp(const BehaviourWisp& other)
    : BehaviourAbility(other), mBobPhase(other.mBobPhase), mMovingToTarget(other.mMovingToTarget),
      mTargetCheckpoint(other.mTargetCheckpoint), mWispManaGain(other.mWispManaGain),
      mTutorialStep(other.mTutorialStep), mSize(other.mSize) {}

BehaviourWisp& BehaviourWisp::operator=(const BehaviourWisp& other) {
    BehaviourAbility::operator=(other);
    mBobPhase = other.mBobPhase;
    mMovingToTarget = other.mMovingToTarget;
    mTargetCheckpoint = other.mTargetCheckpoint;
    mWispManaGain = other.mWispManaGain;
    mTutorialStep = other.mTutorialStep;
    mSize = other.mSize;
    // The copy constructor gets these values from the member initializers, but an assigned-to wisp
    // may be in the middle of a line and has to be cleared by hand. The hold area can stay, as it
    // is read only while the hold flag is set.
    mSpeechTimer = 0.0f;
    mTargetPosition = vector2D();
    mLine.clear();
    mGamepadLine.clear();
    mSpokenLines.clear();
    mHolding = false;
    return *this;
}

void BehaviourWisp::Read(rapidjson::Value& object) {
    BehaviourAbility::Read(object);
    abilityjson::ReadNumber(*this, object, "ManaGain", mWispManaGain);
}

// The keys are written out here instead of through BeginWrite, so a key added there does not reach
// the wisp by itself.
void BehaviourWisp::Write(PrettyWriter& writer) const {
    writer.StartObject();
    abilityjson::WriteText(writer, "type", std::string(Name()));
    abilityjson::WriteNumber(*this, writer, "damage", mDamage);
    abilityjson::WriteNumber(*this, writer, "stagger", mStagger);
    writer.Key("element");
    writer.Int(mElement);
    abilityjson::WriteNumber(*this, writer, "ManaGain", mWispManaGain);
    writer.EndObject();
}

void BehaviourWisp::Init() {
    SubscribeEvent();
    // A copied phase is dropped here, so the bob starts at its rest offset of 15.
    mBobPhase = 0.0f;
    Transform* transform = FindComponent<Transform>();
    if (transform == nullptr) {
        Report(mBodyFault, "needs a Transform to hover");
        return;
    }
    // While the editor edits the level the wisp stays as the designer placed it; play moves it.
    const bool editing = Time::IsFrozen();
    if (!editing)
        transform->Scale() = mSize;
    BehaviourPlayer* player = FindPlayer();
    Transform* body = player != nullptr ? player->FindComponent<Transform>() : nullptr;
    if (body == nullptr)
        return;
    StateNext() = 0;
    mBobOffset = std::sin(mBobPhase * kPi) * kBobHeight + kBobRest;
    float side = 0.0f;
    if (!editing && BehindSide(player->Facing(), side))
        transform->Translation() =
            vector2D(body->Translation().x + side * kStartBehind, body->Translation().y + mBobOffset);
}

void BehaviourWisp::onInit() {
    if (auto* animator = FindComponent<Animator>())
        animator->Play("Idle", false, "");
}

void BehaviourWisp::UpdateBob(float dt) {
    // During slow motion the unscaled time is used, so the bob keeps its normal pace while the
    // follow movement slows with dt.
    mBobPhase += kBobSpeed * (Time::Slowed() ? Time::UnscaledDt() : dt);
    mBobOffset = std::sin(mBobPhase * kPi) * kBobHeight + kBobRest;
}

void BehaviourWisp::onUpdate(float dt) {
    // Frozen time: the wisp waits, and so do its lines.
    if (dt == 0.0f)
        return;
    Transform* transform = FindComponent<Transform>();
    if (transform == nullptr) {
        Report(mBodyFault, "needs a Transform to hover");
        return;
    }
    UpdateBob(dt);
    vector2D& position = transform->Translation();

    // A set target takes precedence over following, and neither the bob nor the player's element
    // matters on the way.
    if (mMovingToTarget) {
        // Covers a quarter of the remaining way per update: a distance of 100 shrinks to 75, then
        // to 56.25.
        position = position + (mTargetPosition - position) * kTargetShare;
    } else if (BehaviourPlayer* player = FindPlayer()) {
        Transform* body = player->FindComponent<Transform>();
        if (body == nullptr) {
            Report(mBodyFault, "follows a \"Player\" without a Transform; it stays");
        } else {
            StateNext() = 0;
            if (auto* animator = FindComponent<Animator>()) {
                const char* idle = player->GetElement() == BehaviourUnit::Flare ? "Idle_Flare" : "Idle";
                // Play is called only on a change, so the running idle is not started over on
                // every update.
                if (!animator->IsCurrentAnim(idle))
                    animator->Play(idle, false, "");
            }
            // The goal defaults to the current position, so a facing without a side gives a step
            // of zero.
            vector2D goal = position;
            float side = 0.0f;
            if (BehindSide(player->Facing(), side))
                goal = vector2D(body->Translation().x + side * kFollowBehind, body->Translation().y + mBobOffset);
            // With a dt of 0.02 the share is 0.2, so a goal 50 away brings the wisp 10 closer.
            position = position + (goal - position) * (dt * kFollowRate);
        }
    }

    if (mHolding) {
        // The edges count as inside. While the wisp is inside, the timer is refilled on each
        // update, so the countdown really begins with the first update outside.
        mHolding = position.x >= mHoldArea.minX && position.x <= mHoldArea.maxX && position.y >= mHoldArea.minY &&
                   position.y <= mHoldArea.maxY;
        if (mHolding)
            mSpeechTimer = kSpeechSeconds;
    }
    if (mSpeechTimer > 0.0f)
        mSpeechTimer -= dt;
    if (!(mSpeechTimer > 0.0f)) {
        mLine.clear();
        mGamepadLine.clear();
    }
    ShowLine();
}

void BehaviourWisp::ShowLine() {
    const std::string& shown = ShownLine();
    if (auto* text = FindComponent<TextManager>()) {
        if (!mRestKnown) {
            // Taken once, before LinePlacement first handles the text; taken later, a shifted
            // offset could be mistaken for the resting one.
            mRestOffset = text->Offset();
            mRestKnown = true;
        }
        if (text->Text() != shown)
            text->UpdateText(shown);
        // Runs for an empty line too, so the text also returns to rest after the speech ends.
        LinePlacement::Keep(ParentECS(), ID(), *text, FindComponent<Transform>(), mRestOffset);
    } else if (!shown.empty()) {
        Report(mTextFault, "has no TextManager; its lines are not shown");
    }
}

const std::string& BehaviourWisp::ShownLine() const {
    return QWControllerInput::GamepadConnected() && !mGamepadLine.empty() ? mGamepadLine : mLine;
}

void BehaviourWisp::Speak(std::string line, std::string gamepadLine) {
    mSpeechTimer = kSpeechSeconds;
    mHolding = false;
    // The list is full at 64 lines, so the 65th pushes out the oldest.
    if (mSpokenLines.size() >= kMaxSpokenLines)
        mSpokenLines.erase(mSpokenLines.begin());
    // Stored as a copy before the move below, which would leave nothing dependable to remember.
    mSpokenLines.push_back(line);
    mLine = std::move(line);
    mGamepadLine = std::move(gamepadLine);
}

void BehaviourWisp::HoldLineWithin(const BoundingBox& area) {
    // An empty area or a wisp with nothing to say changes nothing, and a hold already running goes
    // on.
    if (area.Empty() || mLine.empty())
        return;
    mHoldArea = area;
    mHolding = true;
}
