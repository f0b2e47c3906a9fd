#pragma once
#include <array>
#include <bitset>

#include <glm/vec2.hpp>

#include "core/QWControlsManager.h"
#include "core/Slot.h"

// Keyboard and mouse. Update records the state of every key and of mouse buttons 0..6 once a frame,
// before the window events are polled, and lets the backend move on to the frame's state; the queries
// compare that state with the record, so a press or release is reported during exactly one frame.
// The window's backend latches its events, so a press shorter than a frame is reported too: pressed
// in one frame, released in the next. Key codes outside 32..347 and mouse buttons
// outside 0..6 are not kept: queries about them answer false.
class Input {
public:
    static constexpr int KeyCount = 348;
    static constexpr int MouseCount = 20;
    static constexpr int MouseButtonsUsed = 7;
    static constexpr float HoldThreshold = 0.0075f;

    static Input& Instance();
    static void Update();

    // key2 = -1 for a single key; otherwise the two-key combination, in either order.
    static bool KeyPressed(int key, int key2 = -1);
    static bool KeyReleased(int key, int ignored = -1);
    static bool KeyDown(int key);

    static bool MousePressed(int button);
    static bool MouseTriggered(int button);
    static bool MouseReleased(int button);

    static float MouseX();
    static float MouseY();
    // Cursor relative to the window centre, y upwards; relative to the editor's game view centre
    // while the editor layer is attached and the game is not playing maximised.
    static glm::vec2 MouseTranslation();
    // MouseTranslation scaled from the size the game's frame is shown at (the window, or the image in
    // the editor's game view) to 1920 x 1080, and moved by the main camera's translation.
    static glm::vec2 MouseTranslationInWorld();

    static bool ControlBindPressed(QWControlsManager::InputAction action);
    static bool ControlBindReleased(QWControlsManager::InputAction action);
    static bool ControlBindDown(QWControlsManager::InputAction action);

    // Translation of the main camera; answers false without a main camera. The camera refreshes its
    // cached transform when asked. The cameras stand above and Wire installs it; with none installed
    // there is no main camera.
    static Slot<bool(float& x, float& y)> mainCameraTranslation;

    // Test support: clears the record and the held times.
    static void ResetForTests();

    static std::bitset<KeyCount> keyStates;
    static std::bitset<MouseCount> mouseStates;
    static std::array<float, KeyCount> keyDownTimes;
    static std::array<float, MouseCount> mouseDownTimes;
};
