#include "graphics/QWMeshManager.h"

void QWMeshManager::Init() {}

void QWMeshManager::Update() {}

void QWMeshManager::Shutdown() {}
