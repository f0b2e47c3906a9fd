#include "scene/QWEntityFactory.h"

void QWEntityFactory::Init() {}

void QWEntityFactory::Update() {}

void QWEntityFactory::Shutdown() {}
