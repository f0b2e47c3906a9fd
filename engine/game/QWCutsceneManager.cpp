#include "game/QWCutsceneManager.h"

void QWCutsceneManager::Init() {}

void QWCutsceneManager::Update() {}

void QWCutsceneManager::Shutdown() {}
