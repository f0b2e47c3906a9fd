/*
 * Moves a package switch forward one frame at a time; all progress lives in the caller's counter
 * and alpha. An ordinary switch fades out, asks for the load screen, counts its frames and
 * completes, after which the idle calls fade the target in.
 */
#include "scene/SceneSwitch.h"

#include <algorithm>

#include "core/EventList.h"

namespace SceneSwitch {

namespace {
// A hitch of 2 s counts as 0.2 s and adds 0.1; zero or negative time adds nothing.
float FadeInStep(float eDT) { return eDT > 0.0f ? kFadeInRate * std::min(eDT, kFadeInStep) : 0.0f; }
} // namespace

void FadeIn(float& alpha, float eDT) {
    if (alpha >= 1.0f)
        alpha = 1.0f;
    else
        alpha += FadeInStep(eDT);
}

Step Advance(const Request& request, int& counter, float& alpha, float eDT) {
    if (!request.pending) {
        FadeIn(alpha, eDT);
        return Step::None;
    }
    // Tested for equality because the counter starts at 6: a restart before the first switch fades
    // out and counts from 0 first.
    if ((request.onLoadScreen || request.restarting) && counter == kLoadScreenFrames) {
        // Finish the fade-in that was running when the request came.
        if (alpha > 1.0f)
            alpha = 1.0f;
        else if (alpha < 1.0f)
            alpha = std::min(1.0f, alpha + FadeInStep(eDT));
        if (alpha != 1.0f)
            return Step::None;
        if (!request.restarting)
            alpha = 0.0f;
        return Step::Complete;
    }
    if (counter < kLoadScreenFrames) {
        ++counter;
        return Step::None;
    }
    if (alpha > 0.0f) {
        alpha -= kFadeOutRate * eDT;
        return Step::None;
    }
    alpha = 1.0f;
    counter = 0;
    return request.restarting ? Step::None : Step::LoadLoadScreen;
}

void CountDown(float& delay, float dt) {
    if (delay < 0.0f)
        return;
    delay -= dt;
    if (delay < 0.0f)
        delay = kNoDelay;
}

void RaiseRequests(bool& restart, bool& stop) {
    if (restart && !stop) {
        restart = false;
        // The flag is cleared before the event, so a handler's new restart request is not wiped by
        // this branch.
        EventList::RestartMainGameEvent().Invoke(1);
    }
    if (stop) {
        restart = false;
        stop = false;
        EventList::StopMainGameEvent().Invoke(1);
    }
}

} // namespace SceneSwitch
