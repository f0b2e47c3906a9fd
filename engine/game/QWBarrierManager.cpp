#include "game/QWBarrierManager.h"

void QWBarrierManager::Init() {}

void QWBarrierManager::Update() {}

void QWBarrierManager::Shutdown() {}
