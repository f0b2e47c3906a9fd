#pragma once
#include <string_view>

class Button;
class Collider;
class Component;
class QWMenuManager;
class QWSceneManager;

// The menus' button functions, by theme: effects on the button itself (ButtonEffects.cpp), sounds
// (ButtonSounds.cpp), menus and packages (ButtonNavigation.cpp) and settings (ButtonSettings.cpp).
// The button function table registers them by name, with the game's own (those that act on game
// modules live with the game).
namespace buttonfn {

// The button that raised the event; null when the component is not a Button.
Button* AsButton(Component& component);
// The modules the functions work with; null when not registered.
QWMenuManager* Menus();
QWSceneManager* Scenes();
// Switches to the scene package, opens a menu, and has the next package load unpaused; each does
// nothing without its module.
void SwitchPackage(const char* package);
void OpenMenu(std::string_view menu, bool toRoot);
void ResetPausedOnLoad();
// Posts the sound event on the universal emitter on the first frame of a run of `state` events.
void FirstFrameSound(Component& button, std::string_view event, std::string_view state);

void TestGrow(Collider* cursor, Component& button);
void TestShrink(Collider* cursor, Component& button);
void RestartGame(Collider* cursor, Component& button);
void StartGame(Collider* cursor, Component& button);
void StopGame(Collider* cursor, Component& button);
void PauseGame(Collider* cursor, Component& button);
void ResumeGame(Collider* cursor, Component& button);
void Grow(Collider* cursor, Component& button);
void GrowText(Collider* cursor, Component& button);
void Shrink(Collider* cursor, Component& button);
void ShrinkText(Collider* cursor, Component& button);
void TintGrey(Collider* cursor, Component& button);
void ExtendRight(Collider* cursor, Component& button);
void SwitchToAudioMenu(Collider* cursor, Component& button);
void SwitchToGraphicsMenu(Collider* cursor, Component& button);
void SwitchToSettingsMenu(Collider* cursor, Component& button);
void SwitchToInputMenu(Collider* cursor, Component& button);
void SwitchToCODAQuitMenu(Collider* cursor, Component& button);
void SwitchToCODAQuitMenu2(Collider* cursor, Component& button);
void SwitchToPauseMenu(Collider* cursor, Component& button);
void SwitchToControls(Collider* cursor, Component& button);
void SwitchToDefaultNext(Collider* cursor, Component& button);
void Switch_HowToPlayAmmoTypes(Collider* cursor, Component& button);
void Switch_HowToPlayCombat(Collider* cursor, Component& button);
void Switch_HowToPlayReload(Collider* cursor, Component& button);
void Switch_HowToPlayMovement(Collider* cursor, Component& button);
void SwitchToSettingsRight(Collider* cursor, Component& button);
void SwitchToSettingsLeft(Collider* cursor, Component& button);
void ToMainMenu(Collider* cursor, Component& button);
void GoBackInMenu(Collider* cursor, Component& button);
void ToHoverFrame(Collider* cursor, Component& button);
void ToDownFrame(Collider* cursor, Component& button);
void ChainsToHoverFrame(Collider* cursor, Component& button);
void PlayChainSFXDown(Collider* cursor, Component& button);
void PlayChainSFXConfirm(Collider* cursor, Component& button);
void PlayChainSFXBack(Collider* cursor, Component& button);
void PlayStoneSFXConfirm(Collider* cursor, Component& button);
void PlayStoneSFXBack(Collider* cursor, Component& button);
void PlayWoodSFXHover(Collider* cursor, Component& button);
void PlayWoodSFXDown(Collider* cursor, Component& button);
void PlayWoodSFXConfirm(Collider* cursor, Component& button);
void PlayWoodSFXBack(Collider* cursor, Component& button);
void GoToMainMenu(Collider* cursor, Component& button);
void GoToCredits(Collider* cursor, Component& button);
void SetFullscreen(Collider* cursor, Component& button);
void SetResolution720(Collider* cursor, Component& button);
void SetResolution1080(Collider* cursor, Component& button);
void SetResolution4k(Collider* cursor, Component& button);
void LightingOn(Collider* cursor, Component& button);
void LightingOff(Collider* cursor, Component& button);
void ShakeOn(Collider* cursor, Component& button);
void ShakeOff(Collider* cursor, Component& button);
void MusicVolumeUp(Collider* cursor, Component& button);
void SFXVolumeUp(Collider* cursor, Component& button);
void AmbienceVolumeUp(Collider* cursor, Component& button);
void MusicVolumeDown(Collider* cursor, Component& button);
void SFXVolumeDown(Collider* cursor, Component& button);
void AmbienceVolumeDown(Collider* cursor, Component& button);
void LockController(Collider* cursor, Component& button);
void ToggleScreenShake(Collider* cursor, Component& button);
void ToggleLighting(Collider* cursor, Component& button);

} // namespace buttonfn
