#include "editor/ImGuiKeyQueue.h"

#include <imgui.h>

#include <array>
#include <cstddef>

#include "core/Log.h"
#include "platform/WindowSystem.h"

namespace {

// A key change (`code` the window library's key code) or a character (`code` the code point).
struct Event {
    bool character;
    bool down;
    int code;
};

constexpr size_t kMostWaiting = 256;

struct Queue {
    GLFWwindow* window = nullptr;
    // The callbacks the ImGui back end found before it.
    WindowSystem::KeyCallback beforeKey = nullptr;
    WindowSystem::CharCallback beforeChar = nullptr;
    std::array<Event, kMostWaiting> events{};
    size_t first = 0;
    size_t count = 0;
    bool overflowTold = false;
};

Queue& Waiting() {
    static Queue queue;
    return queue;
}

void Push(Queue& queue, Event event) {
    if (queue.count == kMostWaiting) {
        if (!queue.overflowTold)
            Log::Line() << "Editor: more than " << kMostWaiting
                        << " key events wait for a frame; later ones are dropped";
        queue.overflowTold = true;
        return;
    }
    queue.events[(queue.first + queue.count) % kMostWaiting] = event;
    ++queue.count;
}

void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    Queue& queue = Waiting();
    if (queue.beforeKey != nullptr)
        queue.beforeKey(window, key, scancode, action, mods);
    if (queue.window == nullptr || window != queue.window || action == WindowSystem::kRepeat || key < 0 ||
        key >= static_cast<int>(IM_ARRAYSIZE(ImGuiIO::KeysDown)))
        return;
    Push(queue, Event{false, action == WindowSystem::kPress, key});
}

void OnChar(GLFWwindow* window, unsigned int character) {
    Queue& queue = Waiting();
    if (queue.beforeChar != nullptr)
        queue.beforeChar(window, character);
    if (queue.window == nullptr || window != queue.window)
        return;
    Push(queue, Event{true, true, static_cast<int>(character)});
}

void SetModifiers(ImGuiIO& io) {
    using namespace WindowSystem;
    io.KeyCtrl = io.KeysDown[kKeyLeftControl] || io.KeysDown[kKeyRightControl];
    io.KeyShift = io.KeysDown[kKeyLeftShift] || io.KeysDown[kKeyRightShift];
    io.KeyAlt = io.KeysDown[kKeyLeftAlt] || io.KeysDown[kKeyRightAlt];
    io.KeySuper = io.KeysDown[kKeyLeftSuper] || io.KeysDown[kKeyRightSuper];
}

} // namespace

namespace ImGuiKeyQueue {

bool Attach(GLFWwindow* window, bool (*installBackend)(GLFWwindow*)) {
    Queue& queue = Waiting();
    const WindowSystem::KeyCallback beforeKey = WindowSystem::SetKeyCallback(window, nullptr);
    WindowSystem::SetKeyCallback(window, beforeKey);
    const WindowSystem::CharCallback beforeChar = WindowSystem::SetCharCallback(window, nullptr);
    WindowSystem::SetCharCallback(window, beforeChar);
    if (!installBackend(window))
        return false;
    queue = Queue{};
    queue.window = window;
    queue.beforeKey = beforeKey == &OnKey ? nullptr : beforeKey;
    queue.beforeChar = beforeChar == &OnChar ? nullptr : beforeChar;
    // ImGui's own key and character callbacks are left out: Feed writes what they would.
    WindowSystem::SetKeyCallback(window, &OnKey);
    WindowSystem::SetCharCallback(window, &OnChar);
    return true;
}

void Detach() {
    // The back end's shutdown puts back the callbacks it found; a callback above ours that still passes
    // events down to us has them passed on to the ones before.
    Queue& queue = Waiting();
    queue.window = nullptr;
    queue.count = 0;
}

void Feed() {
    Queue& queue = Waiting();
    if (queue.window == nullptr || ImGui::GetCurrentContext() == nullptr)
        return;
    ImGuiIO& io = ImGui::GetIO();
    // Keys changed this frame, and whether a key or a character was given.
    std::array<bool, IM_ARRAYSIZE(ImGuiIO::KeysDown)> changed{};
    bool keyGiven = false;
    bool textGiven = false;
    while (queue.count != 0) {
        const Event& event = queue.events[queue.first];
        if (event.character) {
            if (keyGiven)
                break;
            io.AddInputCharacter(static_cast<unsigned int>(event.code));
            textGiven = true;
        } else {
            const size_t key = static_cast<size_t>(event.code);
            if (textGiven || changed[key])
                break;
            io.KeysDown[key] = event.down;
            changed[key] = true;
            keyGiven = true;
        }
        queue.first = (queue.first + 1) % kMostWaiting;
        --queue.count;
    }
    if (keyGiven)
        SetModifiers(io);
}

} // namespace ImGuiKeyQueue
