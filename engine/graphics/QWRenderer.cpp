#include "graphics/QWRenderer.h"

void QWRenderer::Init() {}

void QWRenderer::Update() {}

void QWRenderer::Shutdown() {}
