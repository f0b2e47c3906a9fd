#include "graphics/QWSpriteSourceManager.h"

void QWSpriteSourceManager::Init() {}

void QWSpriteSourceManager::Update() {}

void QWSpriteSourceManager::Shutdown() {}
