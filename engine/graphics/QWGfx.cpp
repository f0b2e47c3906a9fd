#include "graphics/QWGfx.h"

void QWGfx::Init() {}

void QWGfx::Update() {}

void QWGfx::Shutdown() {}
