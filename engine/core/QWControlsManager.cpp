#include "core/QWControlsManager.h"

void QWControlsManager::Init() {}

void QWControlsManager::Update() {}

void QWControlsManager::Shutdown() {}
