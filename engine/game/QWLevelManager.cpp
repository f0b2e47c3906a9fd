/*
 * The overrides are empty because the gravity values come from member initialisers.
 */
#include "game/QWLevelManager.h"

void QWLevelManager::Init() {}

void QWLevelManager::Update() {}

void QWLevelManager::Shutdown() {}
