// Button functions that change the options: window, lighting, screen shake, volumes, controller.
#include <algorithm>

#include <glm/vec2.hpp>

#include "core/QWControllerInput.h"
#include "core/QWControlsManager.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "graphics/QWGfx.h"
#include "ui/ButtonFunctionList.h"

namespace buttonfn {

namespace {

// On the 0..100 scale, ten steps cross the whole range.
constexpr float kVolumeStep = 10.0f;

QWOptions* Options() { return QWEngine::Instance().Get<QWOptions>(); }
QWGfx* Graphics() { return QWEngine::Instance().Get<QWGfx>(); }
QWSys* System() { return QWEngine::Instance().Get<QWSys>(); }

// The volume member of the options, moved by `step` and kept within 0..100.
void StepVolume(float QWOptions::*volume, float step) {
    // The member pointer lets one function serve the three volumes. The clamp makes steps near the
    // ends uneven: 95 goes up to 100, and the next step down gives 90, not 95.
    if (QWOptions* options = Options())
        options->*volume = std::clamp(options->*volume + step, 0.0f, 100.0f);
}

void SetResolution(float width, float height) {
    if (QWSys* sys = System())
        sys->setResolution(glm::vec2(width, height));
}

void SetLighting(bool off) {
    // The two settings have opposite senses: `off` = true sets the flag to true and passes false
    // to SetRunLighting. They are changed together here so that they cannot disagree.
    if (QWGfx* gfx = Graphics()) {
        gfx->LightingOff() = off;
        gfx->SetRunLighting(!off);
    }
}

void SetShake(bool on) {
    if (QWOptions* options = Options())
        options->screenShake = on;
}

// The chain sound of a setting switched on (forward) or off (back).
void ChainSoundFor(bool on, Collider* cursor, Component& button) {
    if (on)
        PlayChainSFXConfirm(cursor, button);
    else
        PlayChainSFXBack(cursor, button);
}

} // namespace

void SetFullscreen(Collider*, Component&) {
    // A toggle, despite the name: a second call goes back to windowed mode.
    if (QWSys* sys = System())
        sys->setFullscreen(!sys->IsFullscreen());
}

void SetResolution720(Collider*, Component&) { SetResolution(1280.0f, 720.0f); }
void SetResolution1080(Collider*, Component&) { SetResolution(1920.0f, 1080.0f); }
void SetResolution4k(Collider*, Component&) { SetResolution(3840.0f, 2160.0f); }

// The parameter of SetLighting means "off", so switching the light on passes false.
void LightingOn(Collider*, Component&) { SetLighting(false); }
void LightingOff(Collider*, Component&) { SetLighting(true); }

void ShakeOn(Collider*, Component&) { SetShake(true); }
void ShakeOff(Collider*, Component&) { SetShake(false); }

void MusicVolumeUp(Collider*, Component&) { StepVolume(&QWOptions::volumeMusic, kVolumeStep); }
void SFXVolumeUp(Collider*, Component&) { StepVolume(&QWOptions::volumeSFX, kVolumeStep); }
void AmbienceVolumeUp(Collider*, Component&) { StepVolume(&QWOptions::volumeAmbience, kVolumeStep); }
void MusicVolumeDown(Collider*, Component&) { StepVolume(&QWOptions::volumeMusic, -kVolumeStep); }
void SFXVolumeDown(Collider*, Component&) { StepVolume(&QWOptions::volumeSFX, -kVolumeStep); }
void AmbienceVolumeDown(Collider*, Component&) { StepVolume(&QWOptions::volumeAmbience, -kVolumeStep); }

void LockController(Collider* cursor, Component& button) {
    // Without a gamepad, neither the setting nor the sound changes.
    if (!QWControllerInput::mGamepadConnected)
        return;
    auto* controls = QWEngine::Instance().Get<QWControlsManager>();
    if (controls == nullptr)
        return;
    // The new state is worked out once and used for both the setting, which is passed as 1 or 0,
    // and the sound, so the two match.
    const bool on = !controls->GetUseController();
    controls->SetUseController(on ? 1.0f : 0.0f);
    ChainSoundFor(on, cursor, button);
}

void ToggleScreenShake(Collider* cursor, Component& button) {
    QWOptions* options = Options();
    if (options == nullptr)
        return;
    options->screenShake = !options->screenShake;
    // Read after the flip, so the sound belongs to the new state: shake just switched on plays the
    // forward sound.
    ChainSoundFor(options->screenShake, cursor, button);
}

void ToggleLighting(Collider* cursor, Component& button) {
    QWGfx* gfx = Graphics();
    if (gfx == nullptr)
        return;
    // The current "off" flag is inverted and then read again for the sound. With the light off,
    // the flag is true, SetLighting gets false, the flag becomes false, and ChainSoundFor gets
    // true: the forward sound.
    SetLighting(!gfx->LightingOff());
    ChainSoundFor(!gfx->LightingOff(), cursor, button);
}

} // namespace buttonfn
