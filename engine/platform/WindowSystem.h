#pragma once

// The window library's window; only this folder sees its definition.
struct GLFWwindow;

// What the launcher asks of the window: its client size. QWSys::InitWindow writes the window created.
struct QWSysInitInfo {
    int width = 0;
    int height = 0;
    GLFWwindow* window = nullptr;
};

// The window system as the layers above reach it: the window whose OpenGL context is current on
// this thread, its close flag, its drawable size, its key, character and scroll callbacks, and the
// window library's timer. No file outside engine/platform includes the window library's headers.
namespace WindowSystem {

// Key actions and key codes, numbered as the window library numbers them.
inline constexpr int kRelease = 0;
inline constexpr int kPress = 1;
inline constexpr int kRepeat = 2;
inline constexpr int kKeyF9 = 298;
inline constexpr int kKeyLeftShift = 340;
inline constexpr int kKeyLeftControl = 341;
inline constexpr int kKeyLeftAlt = 342;
inline constexpr int kKeyLeftSuper = 343;
inline constexpr int kKeyRightShift = 344;
inline constexpr int kKeyRightControl = 345;
inline constexpr int kKeyRightAlt = 346;
inline constexpr int kKeyRightSuper = 347;

// True while an OpenGL context is current on this thread.
bool HasCurrentContext();
// The window of the current context, or null.
GLFWwindow* CurrentWindow();
// Asks the current window to close; nothing without one.
void CloseCurrentWindow();
// The current window's drawable area in pixels; 0 x 0 without a window.
void FramebufferSize(int& width, int& height);
// Seconds since the window library started (0 before it did).
double Seconds();

// The window's life, for the system module: the library started and ended, a window with an
// OpenGL 4.4 core context made (null when it cannot be) and made current, and its frame.
bool Start();
void Terminate();
GLFWwindow* CreateWindow(int width, int height, const char* title);
void MakeCurrent(GLFWwindow* window);
void DestroyWindow(GLFWwindow* window);
void PollEvents();
void SwapBuffers(GLFWwindow* window);
bool ShouldClose(GLFWwindow* window);
void SetShouldClose(GLFWwindow* window, bool close);
void Maximize(GLFWwindow* window);
void WindowSize(GLFWwindow* window, int& width, int& height);
void WindowPosition(GLFWwindow* window, int& x, int& y);
// The primary monitor's video mode; false without one.
bool PrimaryMonitorMode(int& width, int& height);
// Full screen on the primary monitor at that size, or back in a window at that place and size.
void PlaceOnPrimaryMonitor(GLFWwindow* window, int width, int height);
void PlaceWindowed(GLFWwindow* window, int x, int y, int width, int height);
void ShowCursor(GLFWwindow* window, bool show);

using KeyCallback = void (*)(GLFWwindow* window, int key, int scancode, int action, int mods);
using CharCallback = void (*)(GLFWwindow* window, unsigned int codepoint);
using ScrollCallback = void (*)(GLFWwindow* window, double xoffset, double yoffset);
// Each installs a window's callback (null removes it) and answers the one installed before.
KeyCallback SetKeyCallback(GLFWwindow* window, KeyCallback callback);
CharCallback SetCharCallback(GLFWwindow* window, CharCallback callback);
ScrollCallback SetScrollCallback(GLFWwindow* window, ScrollCallback callback);
using FramebufferSizeCallback = void (*)(GLFWwindow* window, int width, int height);
FramebufferSizeCallback SetFramebufferSizeCallback(GLFWwindow* window, FramebufferSizeCallback callback);

} // namespace WindowSystem
