// Button functions that play a sound on the first frame of a hover, hold or release.
#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "ecs/ECS.h"
#include "ui/Button.h"
#include "ui/ButtonFunctionList.h"

namespace buttonfn {

void FirstFrameSound(Component& component, std::string_view event, std::string_view state) {
    // The sound goes to the universal emitter rather than the button's own Audio, so a button
    // without that component can still play it.
    if (Button* button = AsButton(component))
        button->PlaySFXOnButton(event, state, QWSound::UniversalGOID());
}

void PlayChainSFXDown(Collider*, Component& component) {
    // Ends the swing that ChainsToHoverFrame started on this button's Audio before the halt sound
    // is requested. A button without Audio skips only this step and still asks for the halt sound.
    if (Button* button = AsButton(component))
        if (auto* audio = button->FindComponent<Audio>())
            audio->StopActiveSound("PLAY_HOVER_CHAIN_SWING");
    FirstFrameSound(component, "PLAY_HOLD_CHAIN_HALT", "Hold");
}

void PlayChainSFXConfirm(Collider*, Component& button) {
    FirstFrameSound(button, "PLAY_RELEASE_CHAIN_FORWARD", "Release");
}

void PlayChainSFXBack(Collider*, Component& button) { FirstFrameSound(button, "PLAY_RELEASE_CHAIN_BACK", "Release"); }

void PlayStoneSFXConfirm(Collider*, Component& button) {
    FirstFrameSound(button, "PLAY_RELEASE_STONE_RAISE", "Release");
}

void PlayStoneSFXBack(Collider*, Component& button) { FirstFrameSound(button, "PLAY_RELEASE_STONE_LOWER", "Release"); }

// The event name and the state are independent: this event is named RELEASE, but its first frame
// is judged by the "Hover" state.
void PlayWoodSFXHover(Collider*, Component& button) { FirstFrameSound(button, "PLAY_RELEASE_WOOD_RAISE", "Hover"); }

void PlayWoodSFXDown(Collider*, Component& button) { FirstFrameSound(button, "PLAY_RELEASE_WOOD_LOWER", "Hold"); }

void PlayWoodSFXConfirm(Collider*, Component& button) {
    FirstFrameSound(button, "PLAY_RELEASE_WOOD_FORWARD", "Release");
}

void PlayWoodSFXBack(Collider*, Component& button) { FirstFrameSound(button, "PLAY_RELEASE_WOOD_BACK", "Release"); }

} // namespace buttonfn
