#include "world/QWTilesetManager.h"

void QWTilesetManager::Init() {}

void QWTilesetManager::Update() {}

void QWTilesetManager::Shutdown() {}
