#include "scene/QWComponentFactory.h"

void QWComponentFactory::Init() {}

void QWComponentFactory::Update() {}

void QWComponentFactory::Shutdown() {}
