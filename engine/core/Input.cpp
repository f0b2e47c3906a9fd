/*
 * Answers keyboard, mouse and bound-action queries by comparing the backend's live state with the
 * record that Update took. Live but not recorded is a press, recorded but no longer live is a
 * release, and a held time kept beside the record decides when a key counts as down. Update has to
 * run once a frame, because a second call would wipe out the edges of that frame. Action queries
 * go through the controls manager to the device of each binding, and pointer queries turn the
 * cursor into centred, then world, coordinates.
 */
#include "core/Input.h"

#include "core/EditorView.h"
#include "core/InputBackend.h"
#include "core/QWControllerInput.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "core/WindowPort.h"

std::bitset<Input::KeyCount> Input::keyStates;
std::bitset<Input::MouseCount> Input::mouseStates;
std::array<float, Input::KeyCount> Input::keyDownTimes{};
std::array<float, Input::MouseCount> Input::mouseDownTimes{};
constinit Slot<bool(float&, float&)> Input::mainCameraTranslation{"main camera translation"};

namespace {
constexpr int kFirstKey = 32;

bool ValidKey(int key) { return key >= kFirstKey && key < Input::KeyCount; }
bool ValidMouse(int button) { return button >= 0 && button < Input::MouseButtonsUsed; }

// The range check comes first, so a code outside the range does not reach the backend, and a
// caller that tests KeyNow before it indexes the record stays within the arrays.
bool KeyNow(int key) { return ValidKey(key) && InputBackend::slot.Get()->KeyDown(key); }
bool MouseNow(int button) { return ValidMouse(button) && InputBackend::slot.Get()->MouseButtonDown(button); }

// The window's size in the cursor's units: the size the engine's frame shares while a frame runs
// (asked of the window once a frame), otherwise the backend's.
void CursorSpaceSize(int& width, int& height) {
    if (!WindowPort::FrameWindowSize(width, height))
        InputBackend::slot.Get()->WindowSize(width, height);
}

// The pointer from the middle of the game's frame as it is shown, y up, and the size it is shown at: the
// window, or the game's image in the editor's view while the view does not fill the window.
glm::vec2 PointerInFrame(glm::vec2& shown) {
    double dx = 0.0, dy = 0.0;
    InputBackend::slot.Get()->CursorPosition(dx, dy);
    const float x = static_cast<float>(dx);
    const float y = static_cast<float>(dy);

    EditorView* view = EditorView::slot.Get();
    if (EditorLayerRef layer = view ? view->Attached(QWEngine::Instance()) : nullptr;
        layer && !view->MaximizedOnPlay(layer)) {
        const glm::vec2 center = view->ViewCenter(layer);
        shown = view->ViewSize(layer);
        return {x - center.x, center.y - y};
    }
    int w = 0, h = 0;
    CursorSpaceSize(w, h);
    shown = glm::vec2(static_cast<float>(w), static_cast<float>(h));
    // In a 1280 x 720 window the cursor at (960, 180) gives (960 - 640, 360 - 180) = (320, 180).
    return {x - w / 2.0f, -(y - h / 2.0f)};
}

// The time stops growing once it reaches the threshold. With frames of 0.005 s it takes two
// updates, 0.005 and then 0.010, to pass 0.0075; with frames of 0.016 s one is enough.
void AddHeldTime(float& held, bool down) {
    if (!down)
        held = 0.0f;
    else if (held < Input::HoldThreshold)
        held += Time::DeltaTime();
}

// ControlBind hands these to ForcedAnswer as 0, 1 and 2, so reordering them changes what it is
// asked.
enum class Query { Pressed, Down, Released };

bool TestBinding(const QWControlsManager::ControlInfo& bind, Query query) {
    const int code = bind.code;
    switch (bind.device) {
    case 0:
        if (query == Query::Pressed)
            return Input::KeyPressed(code);
        return query == Query::Down ? Input::KeyDown(code) : Input::KeyReleased(code);
    case 1:
        if (query == Query::Pressed)
            return Input::MouseTriggered(code);
        // MouseNow checks the button first, so the held times are indexed within range. Unlike
        // Input::MousePressed, a bound button counts as down only after the threshold.
        if (query == Query::Down)
            return MouseNow(code) && Input::mouseDownTimes[code] >= Input::HoldThreshold;
        return Input::MouseReleased(code);
    case 2:
        if (query == Query::Pressed)
            return QWControllerInput::ButtonPressed(code);
        return query == Query::Down ? QWControllerInput::ButtonDown(code) : QWControllerInput::ButtonReleased(code);
    case 3:
        if (query == Query::Pressed)
            return QWControllerInput::TriggerPressed(code);
        return query == Query::Down ? QWControllerInput::TriggerDown(code) : QWControllerInput::TriggerReleased(code);
    default:
        return false;
    }
}

bool ControlBind(QWControlsManager::InputAction action, Query query) {
    auto* controls = QWEngine::Instance().Get<QWControlsManager>();
    if (!controls)
        return false;
    bool forced = false;
    // A forced answer, true or false, replaces the devices' answer; otherwise one matching binding
    // is enough.
    if (controls->ForcedAnswer(action, static_cast<int>(query), forced))
        return forced;
    for (const auto& bind : controls->GetActionControls(action))
        if (TestBinding(bind, query))
            return true;
    return false;
}
} // namespace

Input& Input::Instance() {
    static Input instance;
    return instance;
}

void Input::ResetForTests() {
    keyStates.reset();
    mouseStates.reset();
    keyDownTimes.fill(0.0f);
    mouseDownTimes.fill(0.0f);
}

void Input::Update() {
    for (int key = 0; key < KeyCount; ++key)
        keyStates[key] = KeyNow(key);
    for (int button = 0; button < MouseButtonsUsed; ++button)
        mouseStates[button] = MouseNow(button);
    // The record must be complete before the backend moves on: from here the backend may show the
    // new frame's state, and the queries find presses and releases by comparing that with the
    // record.
    InputBackend::slot.Get()->NextFrame();
    for (int key = kFirstKey; key < KeyCount; ++key)
        AddHeldTime(keyDownTimes[key], keyStates[key]);
    for (int button = 0; button < MouseButtonsUsed; ++button)
        AddHeldTime(mouseDownTimes[button], mouseStates[button]);
}

bool Input::KeyPressed(int key, int key2) {
    if (key2 == -1)
        return KeyNow(key) && !keyStates[key];
    if (!KeyNow(key) || !KeyNow(key2))
        return false;
    // Both keys are down here, so the combination is reported in the frame where the later one
    // goes down, while at least one is not yet in the record.
    return !keyStates[key] || !keyStates[key2];
}

bool Input::KeyReleased(int key, int) { return ValidKey(key) && keyStates[key] && !KeyNow(key); }

bool Input::KeyDown(int key) { return KeyNow(key) && keyDownTimes[key] >= HoldThreshold; }

bool Input::MousePressed(int button) { return MouseNow(button); }

bool Input::MouseTriggered(int button) { return MouseNow(button) && !mouseStates[button]; }

bool Input::MouseReleased(int button) { return ValidMouse(button) && mouseStates[button] && !MouseNow(button); }

float Input::MouseX() {
    double x = 0.0, y = 0.0;
    InputBackend::slot.Get()->CursorPosition(x, y);
    return static_cast<float>(x);
}

float Input::MouseY() {
    double x = 0.0, y = 0.0;
    InputBackend::slot.Get()->CursorPosition(x, y);
    return static_cast<float>(y);
}

glm::vec2 Input::MouseTranslation() {
    glm::vec2 size;
    return PointerInFrame(size);
}

glm::vec2 Input::MouseTranslationInWorld() {
    // The game's frame fills the window, or the editor's view shows it scaled to the view's image: the
    // pointer is scaled by the size the frame is shown at, so the cursor is drawn under it.
    glm::vec2 shown;
    glm::vec2 v = PointerInFrame(shown);
    // A minimised window has no size: leave the position unscaled rather than divide by zero.
    if (shown.x > 0.0f)
        v.x = v.x * 1920.0f / shown.x;
    // In the 1280 x 720 window (320, 180) becomes (320 * 1920 / 1280, 180 * 1080 / 720) = (480,
    // 270), before the camera's translation is added.
    if (shown.y > 0.0f)
        v.y = v.y * 1080.0f / shown.y;
    float camX = 0.0f, camY = 0.0f;
    auto* translation = mainCameraTranslation.Get();
    if (translation != nullptr && translation(camX, camY)) {
        v.x += camX;
        v.y += camY;
    }
    return v;
}

bool Input::ControlBindPressed(QWControlsManager::InputAction action) { return ControlBind(action, Query::Pressed); }

bool Input::ControlBindReleased(QWControlsManager::InputAction action) { return ControlBind(action, Query::Released); }

bool Input::ControlBindDown(QWControlsManager::InputAction action) { return ControlBind(action, Query::Down); }
