#include "ui/QWMenuManager.h"

void QWMenuManager::Init() {}

void QWMenuManager::Update() {}

void QWMenuManager::Shutdown() {}
