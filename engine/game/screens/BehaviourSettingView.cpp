/*
 * Turns a setting's name into an enum value when the behaviour is read, then on each update copies
 * the matching live value into the entity's sprite or text component. Read stores the name and
 * derives mShown through Lookup, and onUpdate switches on mShown alone, so no names are compared
 * per frame. Texts pass through helpers that write only on a difference, while frame indices are
 * simply assigned. When the options, controls or menu module is missing, the element keeps what it
 * last showed.
 */
#include "game/screens/BehaviourSettingView.h"

#include <cmath>
#include <cstdio>

#include "core/QWControllerInput.h"
#include "core/QWControlsManager.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "ecs/ECS.h"
#include "game/BehaviourSupport.h"
#include "graphics/QWGfx.h"
#include "graphics/Sprite.h"
#include "ui/QWMenuManager.h"
#include "ui/TextManager.h"

namespace {

// The volume's decimal text, cut to an integer, in the sprite's text when it differs.
void ShowVolume(Sprite& sprite, float volume) {
    char text[16];
    // Truncation is towards zero, so 79.9 shows as 79. An infinite or NaN volume shows as 0.
    const double whole = std::isfinite(volume) ? std::trunc(static_cast<double>(volume)) : 0.0;
    // The comparison also catches negative zero: -0.4 truncates to -0.0, which would otherwise
    // print as "-0".
    std::snprintf(text, sizeof text, "%.0f", whole == 0.0 ? 0.0 : whole);
    if (sprite.Text() != text)
        sprite.Text() = text;
}

// Accepts a null component, so callers can pass the result of FindComponent directly. UpdateText
// runs only when the text really changes.
void ShowText(TextManager* text, std::string_view value) {
    if (text != nullptr && text->Text() != value)
        text->UpdateText(value);
}

// A missing graphics module counts as lighting on.
bool LightingOff() {
    auto* graphics = QWEngine::Instance().Get<QWGfx>();
    return graphics != nullptr && graphics->LightingOff();
}

} // namespace

// The match is exact and case-sensitive. The plain names "Lighting" and "ScreenShake" are aliases
// of their On forms, and an unknown name gives Nothing, which makes onUpdate return early.
BehaviourSettingView::Shown BehaviourSettingView::Lookup(std::string_view name) {
    static const struct {
        std::string_view name;
        Shown shown;
    } kNames[] = {
        {"SFXVolume", Shown::SFXVolume},
        {"MusicVolume", Shown::MusicVolume},
        {"AmbienceVolume", Shown::AmbienceVolume},
        {"LightingToggleOff", Shown::LightingOffFrame},
        {"LightingToggleOn", Shown::LightingOnFrame},
        {"Lighting", Shown::LightingOnFrame},
        {"ScreenShakeOff", Shown::ScreenShakeOffFrame},
        {"ScreenShakeOn", Shown::ScreenShakeOnFrame},
        {"ScreenShake", Shown::ScreenShakeOnFrame},
        {"Controls", Shown::Controls},
        {"RightSettingsArrow", Shown::RightArrow},
        {"LeftSettingsArrow", Shown::LeftArrow},
        {"ControllerStatus", Shown::ControllerStatus},
    };
    for (const auto& entry : kNames)
        if (entry.name == name)
            return entry.shown;
    return Shown::Nothing;
}

void BehaviourSettingView::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadString(*this, object, "SettingName", mSettingName);
    // Must come after the name is read, since mShown is derived from it. Code that changes
    // mSettingName elsewhere has to repeat this lookup.
    mShown = Lookup(mSettingName);
}

void BehaviourSettingView::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, TypeName());
    BehaviourSupport::WriteString(writer, "SettingName", mSettingName);
    writer.EndObject();
}

void BehaviourSettingView::onUpdate(float) {
    auto* sprite = FindComponent<Sprite>();
    // The sprite is required for the arrow and status texts too, although those are written to the
    // TextManager.
    if (sprite == nullptr || mShown == Shown::Nothing)
        return;
    auto* options = QWEngine::Instance().Get<QWOptions>();
    switch (mShown) {
    case Shown::SFXVolume:
        if (options != nullptr)
            ShowVolume(*sprite, options->volumeSFX);
        break;
    case Shown::MusicVolume:
        if (options != nullptr)
            ShowVolume(*sprite, options->volumeMusic);
        break;
    case Shown::AmbienceVolume:
        if (options != nullptr)
            ShowVolume(*sprite, options->volumeAmbience);
        break;
    case Shown::LightingOffFrame:
        // The Off and On elements are complements: with the lighting off this one shows frame 1
        // and its On partner frame 0. The screen shake pair works the same way.
        sprite->FrameIndex() = LightingOff() ? 1 : 0;
        break;
    case Shown::LightingOnFrame:
        sprite->FrameIndex() = LightingOff() ? 0 : 1;
        break;
    case Shown::ScreenShakeOffFrame:
        if (options != nullptr)
            sprite->FrameIndex() = options->screenShake ? 0 : 1;
        break;
    case Shown::ScreenShakeOnFrame:
        if (options != nullptr)
            sprite->FrameIndex() = options->screenShake ? 1 : 0;
        break;
    case Shown::Controls:
        // Without a gamepad the frame is left as it was, not reset to 0.
        if (QWControllerInput::GamepadConnected())
            if (auto* controls = QWEngine::Instance().Get<QWControlsManager>())
                sprite->FrameIndex() = controls->GetUseController() ? 1 : 0;
        break;
    case Shown::RightArrow:
    case Shown::LeftArrow:
        if (auto* menus = QWEngine::Instance().Get<QWMenuManager>())
            ShowText(
                FindComponent<TextManager>(),
                menus->GetArrowButtonText(mShown == Shown::RightArrow ? QWMenuManager::Right : QWMenuManager::Left));
        break;
    case Shown::ControllerStatus:
        ShowText(FindComponent<TextManager>(),
                 QWControllerInput::GamepadConnected() ? "GamePad Connected" : "No Gamepad Detected");
        break;
    case Shown::Nothing:
        break;
    }
}
