#include "game/screens/BehaviourFade.h"

#include "core/Time.h"
#include "ecs/ECS.h"
#include "game/BehaviourSupport.h"
#include "game/screens/BehaviourSplashScreen.h"
#include "graphics/Sprite.h"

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

void BehaviourFade::Shutdown() {
    onExit();
    UnSubscribeEvent();
}

void BehaviourFade::Restart() {
    SubscribeEvent();
    mElapsed = 0.0f;
    mDone = false;
}

Sprite* BehaviourFade::RunningSprite() {
    auto* sprite = FindComponent<Sprite>();
    if (!mActive || sprite == nullptr)
        return nullptr;
    if (Time::IsFrozen()) {
        sprite->Hide() = true;
        return nullptr;
    }
    return sprite;
}

void BehaviourFadeIn::Init() {
    Restart();
    if (auto* sprite = FindComponent<Sprite>()) {
        sprite->SetTint(glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
        sprite->Hide() = true;
    }
}

void BehaviourFadeIn::onUpdate(float dt) {
    Sprite* sprite = RunningSprite();
    if (sprite == nullptr)
        return;
    if (mFadeDuration > mElapsed) {
        sprite->Hide() = false;
        sprite->SetAlpha(mElapsed / mFadeDuration);
    }
    if (mElapsed > mFadeDuration) {
        sprite->SetAlpha(1.0f);
        mDone = true;
        mActive = false;
        auto* fadeOut = FindComponent<BehaviourFadeOut>();
        if (fadeOut != nullptr && FindComponent<BehaviourSplashScreen>() == nullptr)
            fadeOut->IsActive() = true;
    }
    mElapsed += dt;
}

void BehaviourFadeOut::Init() {
    Restart();
    auto* sprite = FindComponent<Sprite>();
    if (sprite != nullptr && FindComponent<BehaviourFadeIn>() == nullptr)
        sprite->SetTint(glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

void BehaviourFadeOut::onUpdate(float dt) {
    Sprite* sprite = RunningSprite();
    if (sprite == nullptr)
        return;
    if (mFadeDuration > mElapsed) {
        sprite->Hide() = false;
        sprite->SetAlpha(1.0f - mElapsed / mFadeDuration);
    }
    if (mElapsed > mFadeDuration)
        mDone = true;
    mElapsed += dt;
}
