#include "graphics/QWShaderManager.h"

void QWShaderManager::Init() {}

void QWShaderManager::Update() {}

void QWShaderManager::Shutdown() {}
