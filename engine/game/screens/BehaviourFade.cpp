/*
 * Runs timed fades on a sprite's alpha. Init resets the clock through Restart and sets the
 * starting look; each onUpdate then draws from mElapsed before adding ClockStep, so the first
 * active update shows the very start of the fade. A finished fade-in switches itself off and wakes
 * the fade-out on the same entity, which should begin inactive because both write the same alpha.
 */
#include "game/screens/BehaviourFade.h"

#include <cmath>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "game/BehaviourSupport.h"
#include "game/screens/BehaviourSplashScreen.h"
#include "graphics/Sprite.h"

namespace {

// A sprite's tint is mixed into its colours by the tint's alpha, so the fades leave it at none and
// fade the sprite's own alpha: faded through the tint, a picture would turn white as it appears.
const glm::vec4 kNoTint(1.0f, 1.0f, 1.0f, 0.0f);

constexpr float kLongestStep = 0.25f;

} // namespace

void BehaviourFade::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadFloat(*this, object, "FadeDuration", mFadeDuration);
    BehaviourSupport::ReadBool(*this, object, "Active", mActive);
}

void BehaviourFade::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, Name());
    BehaviourSupport::WriteFloat(writer, "FadeDuration", mFadeDuration);
    BehaviourSupport::WriteBool(writer, "Active", mActive);
    writer.EndObject();
}

float BehaviourFade::ClockStep() {
    const float step = Time::UnscaledDt();
    // Written as a negation so that a step that is not a number also gives 0.
    if (Time::IsFrozen() || !(step > 0.0f))
        return 0.0f;
    // After a load of 3 seconds a 2-second fade advances by 0.25, an eighth of its length.
    return std::fmin(step, kLongestStep);
}

void BehaviourFade::Shutdown() {
    onExit();
    UnSubscribeEvent();
}

// Leaves mActive alone, so a fade that was switched off stays off until someone sets the flag.
void BehaviourFade::Restart() {
    SubscribeEvent();
    mElapsed = 0.0f;
    mDone = false;
    // The card would cover the level while the editor edits it.
    if (auto* sprite = FindComponent<Sprite>())
        sprite->SetHiddenWhileFrozen(true);
}

// Does not look at the clock: while it is frozen ClockStep gives 0, so the same alpha is written
// again and the fade holds its place.
Sprite* BehaviourFade::RunningSprite() {
    auto* sprite = FindComponent<Sprite>();
    if (!mActive || sprite == nullptr)
        return nullptr;
    return sprite;
}

void BehaviourFadeIn::Init() {
    Restart();
    if (auto* sprite = FindComponent<Sprite>()) {
        sprite->SetTint(kNoTint);
        sprite->Alpha() = 0.0f;
        sprite->Hide() = true;
    }
}

void BehaviourFadeIn::onUpdate(float) {
    Sprite* sprite = RunningSprite();
    if (sprite == nullptr)
        return;
    // mElapsed starts at 0 and only grows, so passing this test means the duration is above 0 and
    // the division is defined.
    if (mFadeDuration > mElapsed) {
        sprite->Hide() = false;
        sprite->Alpha() = mElapsed / mFadeDuration;
    }
    if (mElapsed > mFadeDuration) {
        sprite->Alpha() = 1.0f;
        mDone = true;
        mActive = false;
        auto* fadeOut = FindComponent<BehaviourFadeOut>();
        if (fadeOut != nullptr && FindComponent<BehaviourSplashScreen>() == nullptr)
            fadeOut->IsActive() = true;
    }
    mElapsed += ClockStep();
}

void BehaviourFadeOut::Init() {
    Restart();
    auto* sprite = FindComponent<Sprite>();
    // With a fade-in present, setting the alpha to 1 here could undo its transparent start,
    // depending on which Init runs last.
    if (sprite != nullptr && FindComponent<BehaviourFadeIn>() == nullptr) {
        sprite->SetTint(kNoTint);
        sprite->Alpha() = 1.0f;
    }
}

void BehaviourFadeOut::onUpdate(float) {
    Sprite* sprite = RunningSprite();
    if (sprite == nullptr)
        return;
    if (mFadeDuration > mElapsed) {
        sprite->Hide() = false;
        // With a duration of 2 and 0.5 elapsed, the alpha is 0.75.
        sprite->Alpha() = 1.0f - mElapsed / mFadeDuration;
    }
    if (mElapsed > mFadeDuration)
        mDone = true;
    mElapsed += ClockStep();
}
