// Button functions that move between menu nodes, switch scene packages, and pause or resume.
#include <string>

#include "core/EventList.h"
#include "core/QWControllerInput.h"
#include "core/QWEngine.h"
#include "scene/QWSceneManager.h"
#include "ui/Button.h"
#include "ui/ButtonFunctionList.h"
#include "ui/MenuPackages.h"
#include "ui/QWMenuManager.h"

namespace buttonfn {

Button* AsButton(Component& component) { return dynamic_cast<Button*>(&component); }

QWMenuManager* Menus() { return QWEngine::Instance().Get<QWMenuManager>(); }

QWSceneManager* Scenes() { return QWEngine::Instance().Get<QWSceneManager>(); }

namespace {

void GoTo(std::string_view node) {
    if (QWMenuManager* menus = Menus())
        menus->GoToNode(node);
}

void SetPauseMenuFlag(bool active) {
    if (QWMenuManager* menus = Menus())
        menus->SetPauseMenuActiveFlag(active);
}

void GoToArrowNeighbour(QWMenuManager::ArrowNums direction) {
    // The node name is built from the arrow's label: "Audio" leads to "Audio Menu". A label
    // therefore has to be the target node's name without " Menu".
    if (QWMenuManager* menus = Menus())
        menus->GoToNode(std::string(menus->GetArrowButtonText(direction)) + " Menu");
}

} // namespace

void SwitchPackage(const char* package) {
    if (QWSceneManager* scenes = Scenes())
        scenes->SwitchScene(package, false, -1.0f);
}

void OpenMenu(std::string_view menu, bool toRoot) {
    if (QWMenuManager* menus = Menus())
        menus->OpenMenu(menu, toRoot);
}

void ResetPausedOnLoad() {
    if (QWSceneManager* scenes = Scenes())
        scenes->ResetGamePausedOnSceneSwitch();
}

void RestartGame(Collider*, Component&) { SwitchPackage(kSandboxPackage); }

void StartGame(Collider*, Component&) {
    // Names no package: the scene manager decides which scene comes next.
    if (QWSceneManager* scenes = Scenes())
        scenes->NextScene();
}

void StopGame(Collider*, Component&) {
    if (QWSceneManager* scenes = Scenes()) {
        // Both flags are raised through the returned references; this function does no shutting
        // down itself.
        scenes->Restart() = true;
        scenes->Stop() = true;
    }
}

void PauseGame(Collider*, Component&) {
    // The event goes out first and without any condition, so the game is told to pause even when
    // there is no menu manager. OpenMenu has to come before the step to the default next node,
    // which is meant to be taken inside the pause menu.
    EventList::PauseGameEvent().Invoke(1);
    if (QWMenuManager* menus = Menus()) {
        menus->OpenMenu("Pause Menu", false);
        menus->GoToDefaultNextNode();
    }
}

void ResumeGame(Collider*, Component&) {
    QWMenuManager* menus = Menus();
    if (menus != nullptr) {
        // During the cooldown the whole request is dropped: the menu stays open and the resume
        // event is not sent, so the two stay in step. Without a menu manager there is no cooldown
        // to wait for and the event is sent at once.
        if (!menus->MenuSwitchCooldownFinished())
            return;
        menus->CloseCurrentMenu();
        menus->SetPauseMenuActiveFlag(false);
    }
    EventList::ResumeGameEvent().Invoke(1);
}

void SwitchToAudioMenu(Collider*, Component&) { GoTo("Audio Menu"); }
void SwitchToGraphicsMenu(Collider*, Component&) { GoTo("Graphics Menu"); }
void SwitchToSettingsMenu(Collider*, Component&) { GoTo("Settings Menu"); }
void SwitchToInputMenu(Collider*, Component&) { GoTo("Input Menu"); }
void SwitchToCODAQuitMenu(Collider*, Component&) { GoTo("CODA Quit"); }
void SwitchToCODAQuitMenu2(Collider*, Component&) { GoTo("CODA Quit 2"); }

void SwitchToPauseMenu(Collider*, Component&) {
    if (QWMenuManager* menus = Menus()) {
        menus->CloseCurrentMenu();
        menus->GoToNode("Pause Menu");
    }
}

void SwitchToControls(Collider*, Component&) {
    // The gamepad flag is read at each call, so the choice follows the state at that moment.
    GoTo(QWControllerInput::mGamepadConnected ? "Controller Menu" : "Keyboard Menu");
}

void SwitchToDefaultNext(Collider*, Component&) {
    if (QWMenuManager* menus = Menus())
        menus->GoToDefaultNextNode();
}

void Switch_HowToPlayAmmoTypes(Collider*, Component&) { GoTo("How To Play (Ammo Types)"); }
void Switch_HowToPlayCombat(Collider*, Component&) { GoTo("How To Play (Combat)"); }
void Switch_HowToPlayReload(Collider*, Component&) { GoTo("How To Play (Reload)"); }
void Switch_HowToPlayMovement(Collider*, Component&) { GoTo("How To Play (Movement)"); }

void SwitchToSettingsRight(Collider*, Component&) { GoToArrowNeighbour(QWMenuManager::Right); }
void SwitchToSettingsLeft(Collider*, Component&) { GoToArrowNeighbour(QWMenuManager::Left); }

void ToMainMenu(Collider*, Component&) {
    // The unpause request concerns the next package load, so it must come before SwitchPackage.
    // The menu is reopened at its root and the pause flag cleared before the switch as well.
    ResetPausedOnLoad();
    OpenMenu("Settings Menu", true);
    SetPauseMenuFlag(false);
    SwitchPackage(kMainMenuPackage);
}

void GoBackInMenu(Collider*, Component&) {
    if (QWMenuManager* menus = Menus())
        menus->GoBackFromCurrentNode();
}

void GoToMainMenu(Collider*, Component&) {
    // Shorter than ToMainMenu: it neither asks for an unpaused load nor opens the Settings Menu.
    SwitchPackage(kMainMenuPackage);
    SetPauseMenuFlag(false);
}

void GoToCredits(Collider*, Component&) { SwitchPackage(kCreditsPackage); }

// Lists the packages that functions in this namespace block pass to SwitchPackage, each with the
// button that needs it. A function that switches to another package needs an entry here as well.
// The array is static, so the returned span stays valid after the call.
std::span<const CodePackage> MenuCodePackages() {
    static constexpr CodePackage kPackages[] = {
        {kCreditsPackage, "the menu's CREDITS button (GoToCredits)"},
        {kMainMenuPackage, "the main-menu buttons (ToMainMenu, GoToMainMenu)"},
        {kSandboxPackage, "the restart button (RestartGame)"},
    };
    return kPackages;
}

} // namespace buttonfn
