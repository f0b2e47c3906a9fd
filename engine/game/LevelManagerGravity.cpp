/*
 * Copies the running level's gravity pair to the caller; without a level module both stay
 * untouched and the result is false.
 */
#include "game/LevelManagerGravity.h"

#include "core/QWEngine.h"
#include "game/QWLevelManager.h"

bool LevelManagerGravity::Read(vector2D& gravity, vector2D& damped) const {
    const QWLevelManager* level = QWEngine::Instance().Get<QWLevelManager>();
    if (level == nullptr)
        return false;
    gravity = level->GetGravity();
    damped = level->DampedGravity();
    return true;
}
