/*
 * Polls the completion checks of a fixed list of tutorial names and stops asking once a check has
 * returned true.
 */
#include "game/QWTutorialManager.h"

QWTutorialManager::QWTutorialManager() {
    mTutorials.max_load_factor(1.0f);
    mTutorials.rehash(8);
}

void QWTutorialManager::Update() {
    // An entry stored under a name outside mNames is not polled.
    for (const std::string& name : mNames) {
        auto found = mTutorials.find(name);
        if (found == mTutorials.end() || found->second.done || !found->second.check)
            continue;
        found->second.done = found->second.check();
    }
}
