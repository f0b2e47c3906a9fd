#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Module.h"
#include "core/QWControlsManager.h"

// The registry of cut-scene names, the one current cut-scene and the input actions it forces. It runs
// nothing itself: trigger areas, tutorial triggers and behaviour-tree leaves start and end the scenes.
// While a cut-scene of the registered manager is current, the control queries of Input answer from the
// forced actions instead of the real controls: the manager hands them to the controls manager when
// the scene starts or its forcing changes, and takes them back when it ends.
class QWCutsceneManager : public Module {
public:
    // How a forced action answers: Pressed for ControlBindPressed, Down for ControlBindDown,
    // Released for ControlBindReleased.
    enum ForcedInputType : int { Pressed = 0, Down = 1, Released = 2 };

    // Registers "ViewHighGround" and "TestIt".
    QWCutsceneManager();

    static std::string Name() { return "QWCutsceneManager"; }

    void Init() override;
    void Update() override {}
    void Unload() override;
    // Back to no cut-scene ("None") with both flags cleared, as Reset, and every forced action is
    // released, so that a scene's forcing never reaches the next package. Run at every package load
    // and when play starts in the editor.
    void Shutdown() override;
    // No cut-scene, both flags cleared; the forced actions stay.
    void Reset(int);

    // Adds the name unless it is registered already.
    void AddCutscene(std::string_view name);
    // A registered name becomes the current cut-scene; any other is ignored.
    void ActivateCutscene(std::string_view name);
    // No cut-scene; it has played and nothing holds the game paused.
    void DeactivateCutscene();
    // No cut-scene; it has played. The pause flag stays as it is.
    void FinishCutscene();

    // False while the current name is "", " " or "None".
    bool CutsceneActive() const;
    bool CutsceneActive(std::string_view name) const { return mCurrent == name; }
    bool CutsceneHasPlayed() const { return mHasPlayed; }
    const std::vector<std::string>& Cutscenes() const { return mCutscenes; }

    bool ActionIsForced(QWControlsManager::InputAction action, ForcedInputType type) const;
    // The first forcing of an action stays until it is released.
    void ForceAction(QWControlsManager::InputAction action, ForcedInputType type);
    // Removes the forcing only when it is of that type.
    void ReleaseAction(QWControlsManager::InputAction action, ForcedInputType type);

    std::string_view CurrentCutsceneName() const { return mCurrent; }
    // Set while a cut-scene holds the game paused; the camera holds still meanwhile.
    bool PausedDuringCutscene() const { return mPausedDuringCutscene; }
    void PausedDuringCutscene(bool paused) { mPausedDuringCutscene = paused; }

    std::vector<std::string> mCutscenes;

private:
    // Gives the controls manager the forced actions while a cut-scene is current, takes them back
    // otherwise; only the registered manager does.
    void HandOverControls();

    std::string mCurrent = "None";
    QWControlsManager::ForcedControls mForced;
    bool mHasPlayed = false;
    bool mPausedDuringCutscene = true;
};
