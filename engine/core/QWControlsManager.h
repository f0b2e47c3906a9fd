#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Module.h"

// Maps the game's numbered input actions to keys, mouse buttons and gamepad controls through named
// control sets; one set is current. Each frame the gamepad set is chosen while a gamepad is
// connected and useController is set, the keyboard-and-mouse set otherwise.
class QWControlsManager : public Module {
public:
    enum InputAction : int {
        Dash = 0,
        Attack = 1,
        MoveLeft = 2,
        MoveRight = 3,
        Jump = 4,
        FireElement = 5,
        EarthElement = 6,
        LightningElement = 7,
        FlareElement = 8,
    };

    // One binding. device: 0 key, 1 mouse button, 2 gamepad button, 3 gamepad trigger (axis 4 or 5).
    struct ControlInfo {
        int code = 0;
        int device = 0;
    };

    using ControlList = std::vector<ControlInfo>;
    using ControlSet = std::map<InputAction, ControlList>;

    // The answers that stand in for the bindings while a cut-scene plays: a forced action answers true
    // to its one kind of query (0 pressed, 1 down, 2 released); every other query answers false.
    class ForcedControls {
    public:
        ForcedControls() { Clear(); }
        // The first forcing of an action stays until it is released.
        void Force(InputAction action, int query);
        // Removes the forcing only when it is of that kind.
        void Release(InputAction action, int query);
        bool IsForced(InputAction action, int query) const;
        void Clear();

    private:
        static constexpr int kActions = FlareElement + 1;
        static constexpr signed char kNone = -1;
        signed char mQuery[kActions];
    };

    QWControlsManager() = default;

    static std::string Name() { return "QWControlsManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // The bindings of the action in the current set; an unknown set or action yields an empty list.
    const ControlList& GetActionControls(InputAction action);
    // Makes the named set current when it exists; otherwise nothing changes.
    void SwitchCurrentControlSet(std::string_view name);

    bool GetUseController() const { return mUseController; }
    void SetUseController(float value);

    // From a cut-scene's start to its end the control queries answer from `forced` alone; the
    // cut-scene manager hands it over when the scene starts or its forcing changes.
    void ForceControls(const ForcedControls& forced) {
        mForced = forced;
        mForcing = true;
    }
    void ReleaseControls() { mForcing = false; }
    bool ControlsForced() const { return mForcing; }
    // True while the controls are forced, with the forced answer in `answer`.
    bool ForcedAnswer(InputAction action, int query, bool& answer) const;

private:
    ForcedControls mForced;
    bool mForcing = false;
    std::map<std::string, ControlSet> mControlSets;
    std::string mCurrentSet;
    bool mUseController = true;
};
