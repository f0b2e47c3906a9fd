#include "scene/QWSceneManager.h"

void QWSceneManager::Init() {}

void QWSceneManager::Update() {}

void QWSceneManager::Shutdown() {}
