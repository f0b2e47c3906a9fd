// Button functions that change the button itself: scale, tint, sprite frame and animation. Each
// change registers its reversal with the button; the reversal finds the component again when it
// runs, so a component removed meanwhile is simply left alone.
#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Animation.h"
#include "graphics/Sprite.h"
#include "ui/Button.h"
#include "ui/ButtonFunctionList.h"
#include "ui/TextManager.h"

namespace buttonfn {

namespace {

// PlayActiveSound and StopActiveSound must be given the same name, or the swing plays on.
// PlayChainSFXDown in ButtonSounds.cpp spells this name out as its own literal, so a change here
// has to be made there too.
constexpr std::string_view kChainSwing = "PLAY_HOVER_CHAIN_SWING";
constexpr std::string_view kChainSwingStop = "STOP_HOVER_CHAIN_SWING";

// The button and its transform, or null when either is missing.
Transform* ButtonTransform(Component& component, Button*& button) {
    // `button` is set even when null is returned for a missing transform. A non-null result
    // therefore proves that both exist, which is why the callers test only the transform.
    button = AsButton(component);
    return button != nullptr ? button->FindComponent<Transform>() : nullptr;
}

// One-frame change of a value of one of the button's components, reached through its accessor
// (which returns a writable reference).
template <auto Accessor, class C, class V>
void ChangeForAFrame(Button& button, C& component, const V& value, std::string_view label) {
    // Taken as a copy before the write: the accessor returns a reference, so a reference kept here
    // would show the new value by the time the reversal runs. The reversal holds the button by raw
    // pointer and must run while the button still exists.
    const V old = (component.*Accessor)();
    button.AddModUndo(
        [self = &button, old] {
            if (auto* own = self->FindComponent<C>())
                (own->*Accessor)() = old;
        },
        label);
    (component.*Accessor)() = value;
}

// The button's scale, and the scale of its text when it has one, times `factor` for a frame.
void ScaleBy(Component& component, double factor, std::string_view label, std::string_view textLabel) {
    // The transform is required, the text optional: without a transform the text is not scaled
    // either. With a factor of 1.1, a button scale of (200, 50) becomes (220, 55), and a text
    // scale of (1, 1) becomes (1.1, 1.1).
    Button* button = nullptr;
    Transform* transform = ButtonTransform(component, button);
    if (transform == nullptr)
        return;
    const vector2D old = transform->Scale();
    ChangeForAFrame<&Transform::Scale>(
        *button, *transform, vector2D(static_cast<float>(old.x * factor), static_cast<float>(old.y * factor)), label);
    TextManager* text = button->FindComponent<TextManager>();
    if (text == nullptr)
        return;
    // The text's scale is set through a call that takes the new value, not by assigning through a
    // returned reference, so ChangeForAFrame does not fit and the reversal is written out here.
    const glm::vec2 oldText = text->Scale();
    button->AddModUndo(
        [self = button, oldText] {
            if (auto* own = self->FindComponent<TextManager>())
                own->Scale(oldText);
        },
        textLabel);
    text->Scale(glm::vec2(static_cast<float>(oldText.x * factor), static_cast<float>(oldText.y * factor)));
}

// Adds a fixed amount to each axis, whatever the current size, and leaves the text's scale alone.
// When two scale effects stack, the second saves the already changed value: 100 grown to 110 and
// then to 120 returns to 100 only if the reversals run newest first.
void AddToScale(Component& component, float dx, float dy, std::string_view label) {
    Button* button = nullptr;
    Transform* transform = ButtonTransform(component, button);
    if (transform == nullptr)
        return;
    const vector2D old = transform->Scale();
    ChangeForAFrame<&Transform::Scale>(*button, *transform, vector2D(old.x + dx, old.y + dy), label);
}

} // namespace

// Only the width changes, in proportion to the frame time: a DeltaTime of 0.02 adds 0.1 to x.
void TestGrow(Collider*, Component& button) { AddToScale(button, 5.0f * Time::DeltaTime(), 0.0f, "Undo growing size"); }

void TestShrink(Collider*, Component& button) {
    AddToScale(button, -5.0f * Time::DeltaTime(), 0.0f, "Undo shrinking size");
}

void Grow(Collider*, Component& button) { ScaleBy(button, 1.1, "Undo growing size", "Undo text growing size"); }

// Despite the name, this adds 10 to both axes of the button's own Transform; the TextManager is
// not touched.
void GrowText(Collider*, Component& button) { AddToScale(button, 10.0f, 10.0f, "Undo growing text size"); }

void Shrink(Collider*, Component& button) {
    // The factor is 1 / 1.1, the inverse of the one in Grow: a scale of 110 becomes 100.
    ScaleBy(button, 0.9090909090909091, "Undo shrinking size", "Undo text shrinking size");
}

void ShrinkText(Collider*, Component& button) { AddToScale(button, -5.0f, -5.0f, "Undo shrinking text size"); }

void TintGrey(Collider*, Component& component) {
    Button* button = AsButton(component);
    Sprite* sprite = button != nullptr ? button->FindComponent<Sprite>() : nullptr;
    if (sprite == nullptr)
        return;
    const glm::vec4 old = sprite->GetTint();
    button->AddModUndo(
        [self = button, old] {
            if (auto* own = self->FindComponent<Sprite>())
                own->SetTint(old);
        },
        "Undo shrinking size");
    // The tint is replaced, not multiplied, and that includes alpha: (1, 0, 0, 0.5) becomes (0.5,
    // 0.5, 0.5, 1) until the reversal puts the saved colour back.
    sprite->SetTint(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

// Wider by 100 and moved right by half that: the left edge stays where it was. Only the x values
// change, so only they are written back.
void ExtendRight(Collider*, Component& component) {
    Button* button = nullptr;
    Transform* transform = ButtonTransform(component, button);
    if (transform == nullptr)
        return;
    const float oldScaleX = transform->Scale().x;
    const float oldX = transform->Translation().x;
    // One reversal restores both values, so the width and the position cannot come back
    // separately.
    button->AddModUndo(
        [self = button, oldScaleX, oldX] {
            if (auto* own = self->FindComponent<Transform>()) {
                own->Scale().x = oldScaleX;
                own->Translation().x = oldX;
            }
        },
        "Undo Growing right");
    // A button of width 200 centred at x = 0 spans -100 to 100. With width 300 and x = 50 it spans
    // -100 to 200.
    transform->Scale().x = oldScaleX + 100.0f;
    transform->Translation().x = oldX + 50.0f;
}

void ToHoverFrame(Collider*, Component& component) {
    Button* button = AsButton(component);
    if (button == nullptr)
        return;
    Sprite* sprite = button->FindComponent<Sprite>();
    Animation* animation = button->FindComponent<Animation>();
    if (animation == nullptr) {
        // Without an animation the hover look is the still frame 1, and the reversal returns to
        // whichever frame was showing before.
        if (sprite != nullptr)
            ChangeForAFrame<&Sprite::FrameIndex>(*button, *sprite, 1u, "Undo hover frame setting");
        return;
    }
    // With an animation there is no single earlier frame to return to, so the reversal pauses it
    // and goes to frame 0. The sprite is optional here and is looked up only when the reversal
    // runs.
    button->AddDelayedModUndo(
        [self = button] {
            if (auto* own = self->FindComponent<Animation>())
                own->Pause();
            if (auto* ownSprite = self->FindComponent<Sprite>())
                ownSprite->FrameIndex() = 0;
        },
        "Undo Animation Start");
    animation->Start();
}

void ToDownFrame(Collider*, Component& component) {
    Button* button = AsButton(component);
    Sprite* sprite = button != nullptr ? button->FindComponent<Sprite>() : nullptr;
    if (sprite != nullptr)
        ChangeForAFrame<&Sprite::FrameIndex>(*button, *sprite, 2u, "Undo Hold frame setting");
}

void ChainsToHoverFrame(Collider*, Component& component) {
    Button* button = AsButton(component);
    if (button == nullptr)
        return;
    Animation* animation = button->FindComponent<Animation>();
    Audio* audio = button->FindComponent<Audio>();
    // Both components are needed: with either one missing, neither the animation nor the sound
    // starts and no reversal is registered.
    if (animation == nullptr || audio == nullptr)
        return;
    button->AddDelayedModUndo(
        [self = button] {
            if (auto* sprite = self->FindComponent<Sprite>())
                sprite->FrameIndex() = 0;
            if (auto* own = self->FindComponent<Animation>())
                own->Pause();
            if (auto* ownAudio = self->FindComponent<Audio>()) {
                // The swing is ended in two ways: by its name on the component, and by posting the
                // stop event on that same component's own id.
                ownAudio->StopActiveSound(kChainSwing);
                QWSound::PostEvent(kChainSwingStop, ownAudio->GO_ID());
            }
        },
        "Undo Animation Start");
    // Asked before Start, so that a repeated call while the animation is already running does not
    // start the swing sound again.
    if (!animation->IsRunning())
        audio->PlayActiveSound(kChainSwing, true);
    animation->Start();
}

} // namespace buttonfn
