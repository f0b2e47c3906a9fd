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

    // Answers the control queries in place of the bindings while a cut-scene plays.
    class ForcedControls {
    public:
        // True when it decides the query, with its answer in `forced`. `query` is 0 pressed, 1 down,
        // 2 released.
        virtual bool Decides(InputAction action, int query, bool& forced) const = 0;

    protected:
        ~ForcedControls() = default;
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

    // Set while a cut-scene plays, null otherwise; the caller keeps it alive while it is set.
    void SetForcedControls(const ForcedControls* forced) { mForced = forced; }
    const ForcedControls* GetForcedControls() const { return mForced; }

private:
    const ForcedControls* mForced = nullptr;
    std::map<std::string, ControlSet> mControlSets;
    std::string mCurrentSet;
    bool mUseController = true;
};
