/*
 * Measures the time between frames and ramps the time scale for slow motion. UpdateDeltaTime
 * derives dt from the current scale first and moves the ramp afterwards, so a change of scale
 * shows in the next frame. SlowDown arms a ramp that ApplySlowdown lowers until done is set;
 * ResetTimeScale then raises the scale back to 1 unless holdSlowdown keeps it down.
 */
#include "core/Time.h"

#include <cmath>

float Time::dt = 0.0f;
float Time::unscaledDt = 0.0f;
float Time::eDT = 0.0f;
float Time::runtime = 0.0f;
float Time::lastTime = 0.0f;
float Time::timeScale = 1.0f;
bool Time::frozen = false;
bool Time::slowed = false;
bool Time::done = true;
bool Time::holdSlowdown = false;
float Time::slowdownFactor = 0.0f;
float Time::mDuration = 0.0f;
Time::ClockSource Time::clockSource = nullptr;
// constinit makes the slot usable by initialisers that run at start-up in other source files.
constinit Slot<double()> Time::timeSource{"time source"};

namespace {
float ClampOrZero(float value, float high) {
    if (std::isnan(value) || value < 0.0f)
        return 0.0f;
    return value > high ? high : value;
}
} // namespace

float Time::Now() {
    if (clockSource != nullptr)
        return static_cast<float>(clockSource());
    const ClockSource source = timeSource.Get();
    return source != nullptr ? static_cast<float>(source()) : 0.0f;
}

void Time::SetClockSource(ClockSource source) { clockSource = source; }

void Time::ResetForTests() {
    dt = unscaledDt = eDT = runtime = lastTime = 0.0f;
    timeScale = 1.0f;
    frozen = slowed = holdSlowdown = false;
    done = true;
    slowdownFactor = mDuration = 0.0f;
}

void Time::UpdateDeltaTime() {
    const float now = Now();
    eDT = now - lastTime;
    runtime = now;
    // While frozen, dt keeps the 0 that Freeze gave it and unscaledDt its last value; eDT and
    // runtime go on.
    if (!frozen) {
        dt = eDT * timeScale;
        unscaledDt = eDT;
    }
    lastTime = now;

    if (slowed) {
        if (!done) {
            // The frames of a downward ramp keep their unclamped values.
            ApplySlowdown();
            // Never hand out a negative or NaN frame time, even mid-ramp.
            if (std::isnan(dt) || dt < 0.0f)
                dt = 0.0f;
            return;
        }
        if (!holdSlowdown)
            ResetTimeScale();
    }

    timeScale = ClampOrZero(timeScale, 1.0f);
    // After a stall of 0.3 seconds at full scale, the game still advances by just 0.05.
    dt = ClampOrZero(dt, 0.05f);
}

void Time::ApplySlowdown() {
    if (!(mDuration > 0.0f)) {
        // No ramp time: the scale goes straight to the target.
        timeScale = slowdownFactor;
        done = true;
    } else if (timeScale > slowdownFactor) {
        // SlowDown(0.5, 2, false) sets mDuration to 1, so the scale loses 1 per real second and
        // reaches 0.5 after half a second. The last step may land slightly below the target.
        timeScale -= unscaledDt / mDuration;
    } else {
        done = true;
    }
}

void Time::ResetTimeScale() {
    if (mDuration > 0.0f && !(timeScale >= 1.0f)) {
        // Twice as fast as the way down; a step past 1 is clamped by UpdateDeltaTime.
        timeScale += unscaledDt / (mDuration * 0.5f);
    } else {
        // Without ramp time the scale comes straight back.
        if (!(mDuration > 0.0f))
            timeScale = 1.0f;
        mDuration = 0.0f;
        slowed = false;
    }
}

void Time::Freeze() {
    dt = 0.0f;
    frozen = true;
}

void Time::Unfreeze() {
    // Measuring restarts here, so the next frame counts no time from before this call.
    lastTime = Now();
    frozen = false;
}

void Time::SlowDown(float factor, float duration, bool hold) {
    mDuration = duration * 0.5f;
    slowdownFactor = factor;
    slowed = true;
    done = false;
    holdSlowdown = hold;
}

void Time::ResetDeltaTime() {
    timeScale = 1.0f;
    slowed = false;
    done = true;
}

Time& Time::Instance() {
    static Time instance;
    frozen = false;
    return instance;
}
