#pragma once
#include "core/Slot.h"

// The engine clock: scaled frame time, real frame time, freeze and slow-motion ramps.
class Time {
public:
    static void UpdateDeltaTime();

    static float DeltaTime() { return dt; }
    static float RunTime() { return runtime; }
    static float EditorDt() { return eDT; }

    static float& TimeScale() { return timeScale; }
    static float& UnscaledDt() { return unscaledDt; }
    static bool& Slowed() { return slowed; }
    static bool& HoldSlowdown() { return holdSlowdown; }

    static void Freeze();
    static void Unfreeze();
    static bool IsFrozen() { return frozen; }

    static void SlowDown(float factor, float duration, bool hold);
    static void ResetDeltaTime();

    static Time& Instance();

    // The time source the clock reads, in seconds: the window system's timer once wired. Empty, the
    // clock stands at 0.
    static Slot<double()> timeSource;
    // Test support: a source that stands in for the slot's (null gives the slot back).
    using ClockSource = double (*)();
    static void SetClockSource(ClockSource source);
    // Test support: every member back to its start value.
    static void ResetForTests();

private:
    static void ApplySlowdown();
    static void ResetTimeScale();
    static float Now();

    static float dt;
    static float unscaledDt;
    static float eDT;
    static float runtime;
    static float lastTime;
    static float timeScale;
    static bool frozen;
    static bool slowed;
    static bool done;
    static bool holdSlowdown;
    static float slowdownFactor;
    static float mDuration;
    static ClockSource clockSource;
};
