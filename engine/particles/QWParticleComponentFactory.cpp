#include "particles/QWParticleComponentFactory.h"

void QWParticleComponentFactory::Init() {}

void QWParticleComponentFactory::Update() {}

void QWParticleComponentFactory::Shutdown() {}
