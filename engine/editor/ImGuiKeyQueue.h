#pragma once
#include "platform/WindowSystem.h"

// Hands ImGui every key press, key release and character the window received, in the order received,
// however slow the frames: ImGui reads a key as held or not once per frame, so a key pressed and let go
// between two frames would never show. Each frame takes the events in order up to the first that would
// hide an earlier one (a second change of the same key, or a key after a character or a character
// after a key); the rest wait for the next frame. The game's own input is passed on at once, as before.
namespace ImGuiKeyQueue {

// Installs the ImGui back end on the window with `installBackend`, then takes the key and character
// callbacks from it: the ones found before it are called at once, ImGui's input is fed by Feed. False
// when the back end did not install.
bool Attach(GLFWwindow* window, bool (*installBackend)(GLFWwindow*));
// Before the back end shuts down: nothing more is queued, what waits is dropped.
void Detach();
// Before ImGui::NewFrame: this frame's share of the waiting events, written into ImGui's input.
void Feed();

} // namespace ImGuiKeyQueue
