/*
 * Keeps named tables from action to bindings and the name of the current one. Init fills the
 * tables and must run before lookups can find bindings; Update then picks a table each frame from
 * the gamepad's connection and the useController setting. Forced controls are a separate layer
 * that never alters the tables: ForcedAnswer reports whether they apply, and callers turn to the
 * bindings only when they don't.
 */
#include "core/QWControlsManager.h"

#include <cmath>

#include "core/QWControllerInput.h"

namespace {
constexpr int kKey = 0;
constexpr int kMouse = 1;
constexpr int kPadButton = 2;
constexpr int kPadTrigger = 3;

constexpr const char* kKeyboardSet = "TestControlsMultiBind";
constexpr const char* kGamepadSet = "ControllerControls";

QWControlsManager::ControlSet KeyboardSet() {
    using M = QWControlsManager;
    return {
        {M::Dash, {{1, kMouse}}},        {M::Attack, {{0, kMouse}}},
        {M::MoveLeft, {{65, kKey}}},     {M::MoveRight, {{68, kKey}}},
        {M::Jump, {{32, kKey}}},         {M::FireElement, {{81, kKey}}},
        {M::EarthElement, {{87, kKey}}}, {M::LightningElement, {{69, kKey}}},
        {M::FlareElement, {{82, kKey}}},
    };
}

// Dash and Attack have two bindings each. FlareElement has none, so looking it up in this set
// gives an empty list.
QWControlsManager::ControlSet GamepadSet() {
    using M = QWControlsManager;
    return {
        {M::Dash, {{5, kPadButton}, {4, kPadButton}}},
        {M::Attack, {{4, kPadTrigger}, {5, kPadTrigger}}},
        {M::MoveLeft, {{14, kPadButton}}},
        {M::MoveRight, {{12, kPadButton}}},
        {M::Jump, {{0, kPadButton}}},
        {M::FireElement, {{2, kPadButton}}},
        {M::EarthElement, {{3, kPadButton}}},
        {M::LightningElement, {{1, kPadButton}}},
    };
}
} // namespace

void QWControlsManager::Init() {
    // Running Init again replaces the sets, which invalidates list references handed out earlier
    // by GetActionControls.
    mControlSets["TestControls"] = KeyboardSet();
    mControlSets[kKeyboardSet] = KeyboardSet();
    mControlSets[kGamepadSet] = GamepadSet();
    mCurrentSet = kKeyboardSet;
}

void QWControlsManager::Update() {
    // A set chosen by calling SwitchCurrentControlSet directly lasts only until the next Update.
    if (QWControllerInput::GamepadConnected() && mUseController)
        SwitchCurrentControlSet(kGamepadSet);
    else
        SwitchCurrentControlSet(kKeyboardSet);
}

void QWControlsManager::Shutdown() {}

const QWControlsManager::ControlList& QWControlsManager::GetActionControls(InputAction action) {
    // Indexing inserts what is missing, which is why the method is not const and can always return
    // a reference.
    return mControlSets[mCurrentSet][action];
}

void QWControlsManager::SwitchCurrentControlSet(std::string_view name) {
    // Asked every frame: the set already current costs nothing.
    if (name == mCurrentSet)
        return;
    // Uses find because indexing would create an empty set under an unknown name.
    if (mControlSets.find(std::string(name)) != mControlSets.end())
        mCurrentSet = std::string(name);
}

// Any other number turns it on, 0.5 and -1 alike; the set follows at the next Update.
void QWControlsManager::SetUseController(float value) {
    // A NaN compares unequal to 0 but counts as off.
    mUseController = !std::isnan(value) && value != 0.0f;
}

void QWControlsManager::ForcedControls::Force(InputAction action, int query) {
    if (action >= 0 && action < kActions && mQuery[action] == kNone)
        mQuery[action] = static_cast<signed char>(query);
}

void QWControlsManager::ForcedControls::Release(InputAction action, int query) {
    if (IsForced(action, query))
        mQuery[action] = kNone;
}

bool QWControlsManager::ForcedControls::IsForced(InputAction action, int query) const {
    // Without the kNone test, a query of -1 would match every unforced action.
    return action >= 0 && action < kActions && mQuery[action] != kNone && mQuery[action] == query;
}

void QWControlsManager::ForcedControls::Clear() {
    for (signed char& query : mQuery)
        query = kNone;
}

bool QWControlsManager::ForcedAnswer(InputAction action, int query, bool& answer) const {
    // When nothing is forced, the answer is left unwritten, so callers must check the result
    // first.
    if (!mForcing)
        return false;
    answer = mForced.IsForced(action, query);
    return true;
}
