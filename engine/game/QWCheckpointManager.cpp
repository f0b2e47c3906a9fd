#include "game/QWCheckpointManager.h"

void QWCheckpointManager::Init() {}

void QWCheckpointManager::Update() {}

void QWCheckpointManager::Shutdown() {}
