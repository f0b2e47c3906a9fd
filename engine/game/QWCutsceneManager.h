#pragma once
#include <map>
#include <string>
#include <string_view>

#include "core/Module.h"
#include "core/QWControlsManager.h"

// The current cut-scene and the input actions it forces. While a cut-scene is current the control
// queries of Input answer from the forced actions instead of the real controls.
class QWCutsceneManager : public Module {
public:
    // How a forced action answers: Pressed for ControlBindPressed, Down for ControlBindDown,
    // Released for ControlBindReleased.
    enum ForcedInputType : int { Pressed = 0, Down = 1, Released = 2 };

    static std::string Name() { return "QWCutsceneManager"; }

    void Init() override;
    void Update() override;
    // Back to no cut-scene ("None"); the forced actions stay. Also run at every package load and when
    // play starts in the editor.
    void Shutdown() override;

    // False while the current name is "", " " or "None".
    bool CutsceneActive() const;
    bool ActionIsForced(QWControlsManager::InputAction action, ForcedInputType type) const;
    // The first forcing of an action stays until it is released.
    void ForceAction(QWControlsManager::InputAction action, ForcedInputType type);
    void ReleaseAction(QWControlsManager::InputAction action, ForcedInputType type);

    std::string_view CurrentCutsceneName() const { return mCurrent; }
    // Set while a cut-scene holds the game paused; the camera holds still meanwhile.
    bool PausedDuringCutscene() const { return mPausedDuringCutscene; }
    void PausedDuringCutscene(bool paused) { mPausedDuringCutscene = paused; }

    std::string mCurrent = "None";
    bool mPausedDuringCutscene = true;
    std::map<QWControlsManager::InputAction, ForcedInputType> mForcedActions;
};
