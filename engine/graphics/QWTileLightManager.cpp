#include "graphics/QWTileLightManager.h"

void QWTileLightManager::Init() {}

void QWTileLightManager::Update() {}

void QWTileLightManager::Shutdown() {}
