#pragma once

// The package switch machine of the scene manager, apart from the layers it loads: the fade, the
// counted load-screen frames, the switch delay and the restart and stop requests. One Advance per
// frame; the caller loads what the result asks for.
namespace SceneSwitch {

constexpr float kFadeOutRate = 3.0f; // alpha per second of real frame time
constexpr float kFadeInRate = 0.5f;  // alpha per second of real frame time
constexpr float kFadeInStep = 0.2f;  // the most frame time one frame fades in by
constexpr int kLoadScreenFrames = 5; // counted frames on the load screen
constexpr int kInitialCounter = 6;   // the counter before the first switch
constexpr float kNoDelay = -1.0f;
constexpr const char* kLoadScreen = "Load Screen";

enum class Step {
    None,
    LoadLoadScreen, // replace the layers by the load screen package
    Complete,       // load the target; the switch is over
};

struct Request {
    bool pending = false;      // a switch waits
    bool restarting = false;   // it reloads the current package
    bool onLoadScreen = false; // the load screen package is current
};

// Raises the fade towards 1 by the frame time, at most kFadeInStep of it, so one long hitch does not
// jump the fade and a slow machine still fades in; capped to exactly 1 once there.
void FadeIn(float& alpha, float eDT);

// One step of the machine. `counter` is the shared frame counter, `alpha` the screen fade (1 fully
// visible), `eDT` the real frame time. On Complete the caller clears its pending and restarting
// flags.
//
// A restart (or a switch off the load screen) that finds the fade below 1 keeps fading in and
// completes once the fade is back at 1, so a restart asked for during a fade-in never hangs.
Step Advance(const Request& request, int& counter, float& alpha, float eDT);

// Counts the switch delay down by the scaled frame time; once below 0 it becomes kNoDelay.
void CountDown(float& delay, float dt);

// Raises restartMainGame when only a restart is asked, then stopMainGame when a stop is asked
// (also when a restart handler asked for it); each once, and both requests are cleared.
void RaiseRequests(bool& restart, bool& stop);

} // namespace SceneSwitch
